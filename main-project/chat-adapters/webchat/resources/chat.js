// The web chat page: one socket to the server that served it, the visitor's token in
// this browser's storage, answers inserted as text only.
(function () {
    'use strict';

    var TEXTS = {
        es: {
            message: 'Mensaje', send: 'Enviar', forget: 'Olvídeme',
            connecting: 'Conectando...', offline: 'Sin conexión. Se reintentará en %s s; sus mensajes se enviarán entonces.',
            forgotten: 'Se ha olvidado todo lo que usted escribió.',
            'too-long': 'Su mensaje es demasiado largo: escriba como máximo %s caracteres.',
            'too-fast': 'Está escribiendo muy rápido: espere un momento, por favor.',
            'not-understood': 'No se pudo enviar el mensaje.',
            you: 'Usted', bot: 'Bot'
        },
        en: {
            message: 'Message', send: 'Send', forget: 'Forget me',
            connecting: 'Connecting...', offline: 'Offline. Retrying in %s s; your messages will be sent then.',
            forgotten: 'Everything you wrote has been forgotten.',
            'too-long': 'Your message is too long: write at most %s characters.',
            'too-fast': 'You are writing very fast: please wait a moment.',
            'not-understood': 'The message could not be sent.',
            you: 'You', bot: 'Bot'
        }
    };
    var MAX_CHARS = 2000;
    var TOKEN_KEY = 'chatbot-token';
    var FIRST_DELAY_MS = 1000;
    var LAST_DELAY_MS = 30000;

    var language = (navigator.language || 'es').slice(0, 2).toLowerCase() === 'es' ? 'es' : 'en';
    var texts = TEXTS[language];
    var log = document.getElementById('log');
    var input = document.getElementById('input');
    var status = document.getElementById('status');
    var socket = null;
    var ready = false;
    var delayMs = FIRST_DELAY_MS;
    var waiting = [];    // {text, item}: typed while offline, sent once welcomed
    var botName = texts.bot;

    function text(key, value) {
        return texts[key].replace('%s', value);
    }

    function storedToken() {
        try { return localStorage.getItem(TOKEN_KEY) || ''; } catch (e) { return ''; }
    }

    function storeToken(token) {
        try {
            if (token) localStorage.setItem(TOKEN_KEY, token);
            else localStorage.removeItem(TOKEN_KEY);
        } catch (e) { /* storage refused: the visitor is new at each visit */ }
    }

    function add(kind, words) {
        var item = document.createElement('li');
        item.className = kind;
        item.textContent = words;   // never markup
        log.appendChild(item);
        log.scrollTop = log.scrollHeight;
        return item;
    }

    function socketUrl() {
        return (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/chat';
    }

    function connect() {
        status.textContent = texts.connecting;
        socket = new WebSocket(socketUrl());
        socket.onopen = function () {
            socket.send(JSON.stringify({ type: 'hello', token: storedToken() }));
        };
        socket.onmessage = function (event) {
            var message;
            try { message = JSON.parse(event.data); } catch (e) { return; }
            receive(message);
        };
        socket.onclose = function () {
            ready = false;
            document.body.setAttribute('data-state', 'offline');
            socket = null;
            status.textContent = text('offline', Math.round(delayMs / 1000));
            setTimeout(connect, delayMs);
            delayMs = Math.min(delayMs * 2, LAST_DELAY_MS);
        };
    }

    function receive(message) {
        if (message.type === 'welcome') {
            storeToken(message.token);
            if (message.name) {
                botName = message.name;
                document.getElementById('name').textContent = message.name;
                document.title = message.name;
            }
            document.getElementById('greeting').textContent = message.greeting || '';
            ready = true;
            document.body.setAttribute('data-state', 'online');
            delayMs = FIRST_DELAY_MS;
            status.textContent = '';
            sendWaiting();
        } else if (message.type === 'answer') {
            add('bot', message.text);
        } else if (message.type === 'refused') {
            add('notice', text(message.reason in texts ? message.reason : 'not-understood', MAX_CHARS));
        } else if (message.type === 'forgotten') {
            storeToken(message.token);
            log.textContent = '';
            add('notice', texts.forgotten);
        }
    }

    function sendWaiting() {
        while (ready && waiting.length > 0) {
            var next = waiting.shift();
            next.item.classList.remove('pending');
            socket.send(JSON.stringify({ type: 'say', text: next.text }));
        }
    }

    function say() {
        var words = input.value;
        if (words.trim() === '') return;
        input.value = '';
        var item = add('visitor', words);
        item.classList.add('pending');
        waiting.push({ text: words, item: item });
        sendWaiting();
    }

    document.documentElement.lang = language;
    document.getElementById('input-label').textContent = texts.message;
    document.getElementById('send').textContent = texts.send;
    document.getElementById('forget').textContent = texts.forget;
    log.setAttribute('aria-label', texts.message);
    document.getElementById('form').addEventListener('submit', function (event) {
        event.preventDefault();
        say();
        input.focus();
    });
    // Enter sends, Shift+Enter starts a new line.
    input.addEventListener('keydown', function (event) {
        if (event.key === 'Enter' && !event.shiftKey) {
            event.preventDefault();
            say();
        }
    });
    // In a site's widget, Escape closes the frame and gives the focus back to its button.
    document.addEventListener('keydown', function (event) {
        if (event.key === 'Escape' && window.parent !== window) {
            window.parent.postMessage('chatbot-close', '*');
        }
    });
    document.getElementById('forget').addEventListener('click', function () {
        if (ready) socket.send(JSON.stringify({ type: 'forget' }));
    });
    connect();
    input.focus();
}());
