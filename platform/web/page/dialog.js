'use strict';
// Modal dialogs laid out from their template: each control at its place in dialog units, turned
// into pixels by the dialog font's own metrics as the platform turns them. The page only shows the
// controls and passes clicks on; the program checks, focuses and answers keys.
Pelvaro.dialogs = (() => {
    const open = new Map();

    // "Microsoft Sans Serif" is not everywhere; Liberation Sans has Arial's metrics.
    const family = (typeface) => `"${typeface}", "Liberation Sans", Arial, sans-serif`;

    // A point size at the platform's 96 pixels per inch, rounded as it rounds a font's height.
    const fontPixels = (points) => Math.floor((points * 96 + 36) / 72);

    // The browser gives a font's ascent and descent rounded to whole pixels, where the platform
    // rounds each up; at the em of a TrueType font such as these, 2048 pixels, they are whole and
    // exact, and scaled down from there they round as the platform's.
    const emPixels = 2048;

    // As the platform measures them: the average width of the 52 letters, rounded, and the font's
    // height (ascent and descent).
    function baseUnits(typeface, pixels) {
        const context = document.createElement('canvas').getContext('2d');
        context.font = `${emPixels}px ${family(typeface)}`;
        const letters = context.measureText('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz');
        const scaled = (length) => length * pixels / emPixels;
        const width = Math.round(scaled(letters.width));
        return {
            x: Math.floor((Math.floor(width / 26) + 1) / 2),
            y: Math.ceil(scaled(letters.fontBoundingBoxAscent)) +
               Math.ceil(scaled(letters.fontBoundingBoxDescent)),
        };
    }

    // The caption with the letter after '&' underlined, as the platform always shows it; "&&" is
    // a plain '&'.
    function captionNodes(caption) {
        const nodes = [];
        let plain = '';
        for (let i = 0; i < caption.length; ++i) {
            const marked = caption[i] === '&' && i + 1 < caption.length && caption[i + 1] !== '&';
            if (caption[i] === '&')
                ++i;
            if (i === caption.length)
                break;
            if (marked) {
                nodes.push(document.createTextNode(plain));
                plain = '';
                const underlined = document.createElement('u');
                underlined.textContent = caption[i];
                nodes.push(underlined);
            } else {
                plain += caption[i];
            }
        }
        nodes.push(document.createTextNode(plain));
        return nodes;
    }

    // A picture on a canvas of its own, drawn from a bitmap the browser makes off the page's
    // thread: a canvas drawn on the page's thread would wait there for the GPU side to start.
    function picture({width, height, rgba}) {
        const canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        if (width === 0 || height === 0)
            return canvas;
        const image = new ImageData(new Uint8ClampedArray(rgba.buffer), width, height);
        createImageBitmap(image).then((bitmap) =>
            canvas.getContext('bitmaprenderer').transferFromImageBitmap(bitmap));
        return canvas;
    }

    function control(item) {
        if (item.kind === 'picture')
            return picture(item.bitmap);
        if (item.kind === 'group') {
            const group = document.createElement('fieldset');
            if (item.caption !== '') {
                const legend = document.createElement('legend');
                legend.textContent = item.caption;
                group.append(legend);
            }
            return group;
        }
        const text = document.createElement('span');
        text.className = 'text';
        text.append(...captionNodes(item.caption));
        if (item.kind === 'push' || item.kind === 'default') {
            const button = document.createElement('button');
            button.type = 'button';
            button.tabIndex = -1;
            button.append(text);
            return button;
        }
        const option = document.createElement('div');
        option.setAttribute('role', item.kind === 'check' ? 'checkbox' : 'radio');
        option.setAttribute('aria-checked', 'false');
        const box = document.createElement('span');
        box.className = 'box';
        option.append(box, text);
        return option;
    }

    // On a phone, or where the dialog is wider than the window, its controls stand one under
    // another in their template's order, in letters large enough to read and controls large enough
    // to tap, the page scrolling where they are taller than the window; elsewhere a dialog taller
    // than the window is shown smaller, its layout kept.
    function fit({frame}) {
        const viewport = document.documentElement;
        frame.style.transform = '';
        frame.classList.toggle('narrow', narrow.matches);
        if (frame.offsetWidth > viewport.clientWidth)
            frame.classList.add('narrow');
        if (frame.classList.contains('narrow'))
            return;
        const scale = Math.min(1, viewport.clientWidth / frame.offsetWidth,
                               viewport.clientHeight / frame.offsetHeight);
        frame.style.transform = scale < 1 ? `scale(${scale})` : '';
    }
    // A phone's screen, whichever way it is held, or any narrow window.
    const narrow = matchMedia('(max-width: 639px), (pointer: coarse)');
    window.addEventListener('resize', () => open.forEach(fit));

    return {
        // Made in parts, the browser having its turn between them and after.
        async create(id, layout) {
            await Pelvaro.turn();
            const pixels = fontPixels(layout.pointSize);
            const font = `${pixels}px ${family(layout.typeface)}`;
            const units = baseUnits(layout.typeface, pixels);
            await Pelvaro.turn();
            const toX = (dialogUnits) => `${Math.floor((dialogUnits * units.x + 2) / 4)}px`;
            const toY = (dialogUnits) => `${Math.floor((dialogUnits * units.y + 4) / 8)}px`;

            const frame = document.createElement('div');
            frame.className = 'window dialog';
            frame.setAttribute('role', 'dialog');
            frame.setAttribute('aria-label', layout.caption);
            frame.style.font = font;
            const title = document.createElement('div');
            title.className = 'title-bar';
            title.textContent = layout.caption;
            const client = document.createElement('div');
            client.className = 'client';
            client.style.width = toX(layout.width);
            client.style.height = toY(layout.height);
            const controls = layout.items.map((item, place) => {
                const element = control(item);
                element.classList.add(item.kind);
                element.dataset.place = place;
                element.style.left = toX(item.x);
                element.style.top = toY(item.y);
                if (item.kind !== 'picture') {
                    element.style.width = toX(item.width);
                    element.style.height = toY(item.height);
                    // The program decides what a click does and where the keyboard is.
                    element.addEventListener('mousedown', (event) => event.preventDefault());
                    element.addEventListener('click', () => Pelvaro.input.click(id, place));
                }
                client.append(element);
                return element;
            });
            frame.append(title, client);
            const layer = document.createElement('div');
            layer.className = layout.centred ? 'layer' : 'layer at-origin';
            layer.hidden = true;
            layer.append(frame);
            Pelvaro.stage.append(layer);
            open.set(id, {layer, frame, controls});
            await Pelvaro.turn();
        },
        // Shown at the next frame, fitted to the window there, so that laying the page out is not
        // part of the program's turn; the page learns of it once the frame is drawn.
        show(id) {
            const dialog = open.get(id);
            requestAnimationFrame(() => {
                dialog.layer.hidden = false;
                fit(dialog);
                setTimeout(Pelvaro.dialogUp);
            });
        },
        destroy(id) {
            open.get(id).layer.remove();
            open.delete(id);
        },
        showCheck(id, place, checked) {
            const element = open.get(id).controls[place];
            element.classList.toggle('checked', checked);
            if (element.hasAttribute('aria-checked'))
                element.setAttribute('aria-checked', String(checked));
        },
        showFocus(id, place) {
            open.get(id).controls.forEach((element, i) => element.classList.toggle('focused', i === place));
        },
    };
})();
