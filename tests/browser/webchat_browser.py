#!/usr/bin/python3
"""The web chat in a real browser: Debian's chromium, driven through chromium-driver by
python3-selenium, against the real program started as `chatbot --serve --web` without a
display, all on loopback.

Usage: webchat_browser.py CHATBOT WRITE_RULES
"""

import http.server
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

CHATBOT, WRITE_RULES = sys.argv[1], sys.argv[2]
WAIT_S = 20
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Program:
    """One run of `chatbot --serve --web` in the test's folder."""

    def __init__(self, folder, port, allowed):
        self.folder, self.port, self.allowed = folder, port, allowed
        self.process = None
        self.errors = b""

    def start(self):
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        environment["XDG_CONFIG_HOME"] = os.path.join(self.folder, "config")
        environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/bus"
        self.process = subprocess.Popen(
            [CHATBOT, "--serve", "--web", "127.0.0.1:%d" % self.port, "--web-origin", self.allowed],
            cwd=self.folder, env=environment, stderr=subprocess.PIPE)
        line = self.process.stderr.readline()
        while line and b"web chat: serving" not in line:
            self.errors += line
            line = self.process.stderr.readline()
        if not line:
            raise RuntimeError("the program did not serve: %r" % self.errors)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.errors += self.process.communicate(timeout=WAIT_S)[1]
        return self.errors


class Site(threading.Thread):
    """Another origin's page that embeds the widget with its one line."""

    def __init__(self, chat_port):
        super().__init__(daemon=True)
        page = ('<!DOCTYPE html><html><head><title>Tienda</title>'
                '<style>button, iframe { display: none !important; }</style></head>'
                '<body><h1>Tienda</h1>'
                '<script src="http://127.0.0.1:%d/widget.js" async></script>'
                '</body></html>' % chat_port).encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *arguments):
                pass

        self.server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://localhost:%d/" % self.server.server_port
        self.origin = self.url.rstrip("/")

    def run(self):
        self.server.serve_forever()


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--lang=es",
                     "--user-data-dir=" + profile, "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-default-apps"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": "es"})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


class WebChatInABrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="webchat-browser-")
        subprocess.run([WRITE_RULES], cwd=cls.folder, check=True)
        cls.port = free_port()
        cls.site = Site(cls.port)
        cls.site.start()
        cls.other_site = Site(cls.port)
        cls.other_site.start()
        cls.program = Program(cls.folder, cls.port, cls.site.origin)
        cls.program.start()
        cls.page = "http://127.0.0.1:%d/" % cls.port
        cls.drivers = []

    @classmethod
    def tearDownClass(cls):
        for driver in cls.drivers:
            driver.quit()
        errors = cls.program.stop()
        cls.site.server.shutdown()
        cls.other_site.server.shutdown()
        sys.stderr.write(errors.decode(errors="replace"))
        shutil.rmtree(cls.folder, ignore_errors=True)

    def new_browser(self):
        driver = browser(tempfile.mkdtemp(prefix="profile-", dir=self.folder))
        self.drivers.append(driver)
        return driver

    def setUp(self):
        if not hasattr(self.__class__, "driver"):
            self.__class__.driver = self.new_browser()

    def open_chat(self, driver=None):
        driver = driver or self.driver
        driver.get(self.page)
        self.wait_online(driver)

    def wait_online(self, driver=None):
        driver = driver or self.driver
        WebDriverWait(driver, WAIT_S).until(
            lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-state") == "online")

    def bot_lines(self, driver=None):
        driver = driver or self.driver
        return [item.text for item in driver.find_elements(By.CSS_SELECTOR, "#log li.bot")]

    def say(self, text, driver=None):
        driver = driver or self.driver
        before = len(self.bot_lines(driver))
        box = driver.find_element(By.ID, "input")
        box.send_keys(text)
        box.send_keys(Keys.ENTER)
        WebDriverWait(driver, WAIT_S).until(lambda d: len(self.bot_lines(d)) > before)
        return self.bot_lines(driver)[-1]

    def test_page_answers_with_the_rules_and_keeps_memory_over_a_reload(self):
        self.open_chat()
        self.assertEqual(self.say("Hola"), "Hola!")
        self.assertEqual(self.say("me llamo Ana"), "Encantado, Ana")
        self.driver.refresh()
        self.wait_online()
        self.assertEqual(self.say("¿cómo me llamo?"), "Usted se llama Ana")
        # Another browser profile is another visitor, with a memory of its own.
        other = self.new_browser()
        self.open_chat(other)
        self.assertNotIn("Ana", self.say("como me llamo", other))

    def test_answer_holding_markup_shows_as_text(self):
        self.open_chat()
        answer = self.say("muestra la imagen")
        self.assertIn("<img src=x onerror=", answer)
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#log img"), [])
        self.assertNotEqual(self.driver.title, "ejecutado")

    def test_over_long_message_gets_the_refusal(self):
        self.open_chat()
        self.driver.execute_script(
            "document.getElementById('input').value = 'a'.repeat(2001);")
        self.driver.find_element(By.ID, "input").send_keys(Keys.ENTER)
        WebDriverWait(self.driver, WAIT_S).until(
            lambda d: "demasiado largo" in d.find_element(By.ID, "log").text)

    def test_keyboard_alone(self):
        self.open_chat()
        chain = webdriver.ActionChains(self.driver)
        # The message box has the focus on arrival; Enter sends.
        chain.send_keys("Hola").send_keys(Keys.ENTER).perform()
        WebDriverWait(self.driver, WAIT_S).until(lambda d: "Hola!" in self.bot_lines(d))
        log = self.driver.find_element(By.ID, "log")
        self.assertEqual(log.get_attribute("aria-live"), "polite")
        # Tab past the send button to "Forget me", and Enter presses it.
        webdriver.ActionChains(self.driver).send_keys(Keys.TAB).send_keys(Keys.TAB) \
            .send_keys(Keys.ENTER).perform()
        WebDriverWait(self.driver, WAIT_S).until(lambda d: "olvidado" in log.text)

    def open_widget(self, site):
        self.driver.get(site.url)
        # The site's own styles hide every button and frame; the widget's are apart.
        webdriver.ActionChains(self.driver).send_keys(Keys.TAB).send_keys(Keys.ENTER).perform()
        host = WebDriverWait(self.driver, WAIT_S).until(
            lambda d: d.find_element(By.ID, "chatbot-widget"))
        frame = host.shadow_root.find_element(By.CSS_SELECTOR, "iframe")
        WebDriverWait(self.driver, WAIT_S).until(lambda d: frame.is_displayed())
        self.driver.switch_to.frame(frame)

    def test_widget_on_an_allowed_site_and_refused_on_another(self):
        self.open_widget(self.site)
        self.wait_online()
        self.assertEqual(self.say("Hola"), "Hola!")
        self.driver.switch_to.default_content()

        self.open_widget(self.other_site)
        time.sleep(2)
        self.assertEqual(self.driver.find_elements(By.ID, "input"), [])
        self.driver.switch_to.default_content()
        # Nor may its page open the socket itself.
        opened = self.driver.execute_async_script("""
            var done = arguments[arguments.length - 1];
            var socket = new WebSocket('ws://127.0.0.1:%d/chat');
            socket.onopen = function () { done('open'); };
            socket.onclose = function () { done('refused'); };
        """ % self.port)
        self.assertEqual(opened, "refused")

    def test_zz_offline_then_back_by_itself_without_losing_a_message(self):
        self.open_chat()
        self.program.stop()
        status = self.driver.find_element(By.ID, "status")
        WebDriverWait(self.driver, WAIT_S).until(lambda d: "Sin conexión" in status.text)
        box = self.driver.find_element(By.ID, "input")
        box.send_keys("Hola")
        box.send_keys(Keys.ENTER)
        self.program.start()
        WebDriverWait(self.driver, 60).until(lambda d: "Hola!" in self.bot_lines(d))
        self.assertEqual(status.text, "")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
