'use strict';
// Message boxes: a caption, the text and one OK button, over whatever the page shows. Return,
// Space and Escape answer it as the button does. Resolves with the button's number (IDOK).
Pelvaro.messageBox = (text, caption) => new Promise((resolve) => {
    const box = document.createElement('div');
    box.className = 'window message-box';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-label', caption);
    const title = document.createElement('div');
    title.className = 'title-bar';
    title.textContent = caption;
    const message = document.createElement('p');
    message.className = 'message';
    message.textContent = text;
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.className = 'push default';
    ok.textContent = 'OK';
    box.append(title, message, ok);
    const layer = document.createElement('div');
    layer.className = 'layer';
    layer.append(box);
    Pelvaro.stage.append(layer);
    ++Pelvaro.input.boxesOpen;

    const keys = ['Enter', 'NumpadEnter', 'Space', 'Escape'];
    function onKey(event) {
        event.preventDefault();
        event.stopPropagation();
        if (event.type === 'keydown' && keys.includes(event.code))
            answer();
    }
    function answer() {
        window.removeEventListener('keydown', onKey, true);
        window.removeEventListener('keyup', onKey, true);
        layer.remove();
        --Pelvaro.input.boxesOpen;
        resolve(1);
    }
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('keyup', onKey, true);
    ok.addEventListener('click', answer);
    ok.focus();
});
