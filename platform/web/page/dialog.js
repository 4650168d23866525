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

    // A picture as an image of its pixels, a 24-bit bitmap file: the browser decodes and draws
    // an image off the page's thread, where a canvas would wait there for the GPU side to start.
    function picture(bitmap) {
        const {width, height, rgb} = bitmap;
        const stride = (width * 3 + 3) & ~3;
        const headerBytes = 54;
        const file = new Uint8Array(headerBytes + stride * height);
        const header = new DataView(file.buffer);
        file.set([0x42, 0x4D]);
        header.setUint32(2, file.length, true);
        header.setUint32(10, headerBytes, true);
        header.setUint32(14, 40, true);
        header.setInt32(18, width, true);
        // Negative: the top row first, as the rows come.
        header.setInt32(22, -height, true);
        header.setUint16(26, 1, true);
        header.setUint16(28, 24, true);
        for (let row = 0; row < height; ++row)
            for (let x = 0, from = row * width * 3, to = headerBytes + row * stride; x < width;
                 ++x, from += 3, to += 3) {
                // Blue, green, red.
                file[to] = rgb[from + 2];
                file[to + 1] = rgb[from + 1];
                file[to + 2] = rgb[from];
            }
        const image = new Image(width, height);
        image.alt = '';
        if (width > 0 && height > 0)
            image.src = URL.createObjectURL(new Blob([file], {type: 'image/bmp'}));
        return image;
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

    // A dialog wider than the window, as on a phone, has its controls one under another in their
    // template's order, in letters large enough to read and controls large enough to tap; one
    // still taller than the window is shown smaller, its layout kept.
    function fit({frame}) {
        const viewport = document.documentElement;
        frame.style.transform = '';
        frame.classList.remove('narrow');
        if (frame.offsetWidth > viewport.clientWidth)
            frame.classList.add('narrow');
        const scale = Math.min(1, viewport.clientWidth / frame.offsetWidth,
                               viewport.clientHeight / frame.offsetHeight);
        frame.style.transform = scale < 1 ? `scale(${scale})` : '';
    }
    window.addEventListener('resize', () => open.forEach(fit));

    return {
        create(id, layout) {
            const pixels = fontPixels(layout.pointSize);
            const font = `${pixels}px ${family(layout.typeface)}`;
            const units = baseUnits(layout.typeface, pixels);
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
        },
        show(id) {
            const dialog = open.get(id);
            dialog.layer.hidden = false;
            fit(dialog);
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
