// The chat on any site: a button in a corner that opens the bot's own chat page in a
// frame, inside a shadow root so that the site's styles reach neither. Styles
// are set through the DOM, which a site's Content-Security-Policy does not forbid.
(function () {
    'use strict';

    var script = document.currentScript;
    var origin = new URL(script ? script.src : location.href).origin;
    var english = (navigator.language || 'es').slice(0, 2).toLowerCase() !== 'es';
    var OPEN = english ? 'Chat' : 'Chat';
    var CLOSE = english ? 'Close the chat' : 'Cerrar el chat';
    var OPEN_LABEL = english ? 'Open the chat' : 'Abrir el chat';

    function styled(element, style) {
        for (var name in style) element.style[name] = style[name];
        return element;
    }

    function build() {
        var host = styled(document.createElement('div'),
            { position: 'fixed', right: '16px', bottom: '16px', zIndex: '2147483647' });
        host.id = 'chatbot-widget';
        var root = host.attachShadow({ mode: 'open' });
        var frame = styled(document.createElement('iframe'), {
            display: 'none', width: 'min(380px, calc(100vw - 32px))',
            height: 'min(560px, calc(100vh - 96px))', border: '1px solid #c5c9ce',
            borderRadius: '12px', background: '#fff', marginBottom: '8px',
            boxShadow: '0 4px 16px rgba(0,0,0,0.2)'
        });
        frame.title = OPEN;
        var button = styled(document.createElement('button'), {
            display: 'block', marginLeft: 'auto', font: '16px system-ui, sans-serif',
            padding: '12px 18px', borderRadius: '24px', border: 'none', color: '#fff',
            background: '#1f5fa8', cursor: 'pointer', boxShadow: '0 2px 8px rgba(0,0,0,0.25)'
        });
        button.type = 'button';
        button.textContent = OPEN;
        button.setAttribute('aria-label', OPEN_LABEL);
        button.setAttribute('aria-expanded', 'false');

        function toggle(open) {
            if (open && !frame.src) frame.src = origin + '/';
            frame.style.display = open ? 'block' : 'none';
            button.setAttribute('aria-expanded', String(open));
            button.setAttribute('aria-label', open ? CLOSE : OPEN_LABEL);
            button.textContent = open ? '×' : OPEN;
            if (open) frame.focus();
        }
        button.addEventListener('click', function () {
            toggle(frame.style.display === 'none');
        });
        root.addEventListener('keydown', function (event) {
            if (event.key === 'Escape' && frame.style.display !== 'none') {
                toggle(false);
                button.focus();
            }
        });
        window.addEventListener('message', function (event) {
            if (event.origin === origin && event.data === 'chatbot-close') {
                toggle(false);
                button.focus();
            }
        });
        root.appendChild(frame);
        root.appendChild(button);
        document.body.appendChild(host);
    }

    if (document.body) build();
    else document.addEventListener('DOMContentLoaded', build);
}());
