'use strict';
// The keyboard and clicks, queued for the program, which takes them when it looks for messages:
// keys by the platform's virtual-key codes, letters and digits as the keyboard layout gives them,
// other keys by their place.
Pelvaro.input = (() => {
    const placed = {
        Escape: 0x1B, Enter: 0x0D, NumpadEnter: 0x0D, Space: 0x20, Tab: 0x09, Backspace: 0x08,
        ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
        ShiftLeft: 0x10, ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11,
        AltLeft: 0x12, AltRight: 0x12, Pause: 0x13, CapsLock: 0x14, PageUp: 0x21, PageDown: 0x22,
        End: 0x23, Home: 0x24, Insert: 0x2D, Delete: 0x2E,
    };
    // Keys whose own meaning in a page (moving focus, scrolling) the program replaces.
    const taken = new Set(['Tab', 'Space', 'Enter', 'Backspace', 'ArrowLeft', 'ArrowUp',
                                                  'ArrowRight', 'ArrowDown', 'PageUp', 'PageDown', 'Home', 'End']);
    const keyMessages = {down: 0x100, up: 0x101, systemDown: 0x104, systemUp: 0x105};
    const vkF10 = 0x79;
    const queue = [];
    let wake = null;

    function virtualKey(event) {
        const letter = event.key.length === 1 ? event.key.toUpperCase() : '';
        if (/^[A-Z0-9]$/.test(letter))
            return letter.charCodeAt(0);
        const match = /^(?:Key|Digit)([A-Z0-9])$/.exec(event.code);
        if (match)
            return match[1].charCodeAt(0);
        const functionKey = /^F([1-9]|1[0-9]|2[0-4])$/.exec(event.code);
        if (functionKey)
            return 0x6F + Number(functionKey[1]);
        return placed[event.code] || 0;
    }

    function push(event) {
        queue.push(event);
        if (wake)
            wake();
    }

    function keyEvent(event) {
        if (!input.listening || input.boxesOpen > 0)
            return;
        const key = virtualKey(event);
        if (key === 0)
            return;
        // As on the platform: Alt itself, keys held with Alt (but not with Ctrl too) and F10 are
        // system keys.
        const system = ((event.altKey || key === 0x12) && !event.ctrlKey) || key === vkF10;
        const down = event.type === 'keydown';
        input.key(system ? (down ? 'systemDown' : 'systemUp') : (down ? 'down' : 'up'), key);
        if (taken.has(event.code) || system)
            event.preventDefault();
    }

    const input = {
        listening: false,
        boxesOpen: 0,
        key: (message, virtualKeyCode) => push([1, keyMessages[message], virtualKeyCode]),
        click: (dialog, place) => push([2, dialog, place]),
        take: () => queue.shift(),
        // What the last run left unread is not the next one's.
        clear: () => { queue.length = 0; },
        get pending() { return queue.length; },
        // Resolves when something is queued.
        wait: () => queue.length > 0 ? Promise.resolve() : new Promise((resolve) => {
            wake = () => {
                wake = null;
                resolve();
            };
        }),
    };
    window.addEventListener('keydown', keyEvent);
    window.addEventListener('keyup', keyEvent);
    return input;
})();
