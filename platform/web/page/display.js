'use strict';
// The show's window: the canvas, at the window's size in a window, filling the screen with its
// shape kept in a display mode. Leaving the browser's fullscreen is the viewer's Escape, as the
// browser takes that key for itself there.
Pelvaro.display = (() => {
    let canvas = document.getElementById('canvas');
    let fullscreenWanted = false;

    document.addEventListener('fullscreenchange', () => {
        if (document.fullscreenElement || !fullscreenWanted)
            return;
        fullscreenWanted = false;
        Pelvaro.input.key('down', 0x1B);
        Pelvaro.input.key('up', 0x1B);
    });

    const isPowerOfTwo = (n) => n > 0 && (n & (n - 1)) === 0;

    return {
        framesShown: 0,
        // A canvas of its own for a new run: WebGL keeps one context a canvas, with all its state.
        renew() {
            const fresh = canvas.cloneNode(false);
            fresh.hidden = true;
            canvas.replaceWith(fresh);
            canvas = fresh;
            this.framesShown = 0;
        },
        showCanvas(width, height, visible) {
            if (width > 0 && height > 0) {
                canvas.width = width;
                canvas.height = height;
                canvas.style.setProperty('--width', `${width}px`);
                canvas.style.setProperty('--height', `${height}px`);
            }
            canvas.hidden = !visible;
        },
        // The frame drawn goes to the screen when the program gives the browser its turn.
        nextFrame() {
            ++this.framesShown;
            return new Promise((resolve) => requestAnimationFrame(() => resolve()));
        },
        enterFullscreen() {
            Pelvaro.stage.classList.add('fullscreen');
            // Refused without the viewer's recent click: the stage still fills the page.
            if (!document.fullscreenElement && Pelvaro.stage.requestFullscreen)
                Pelvaro.stage.requestFullscreen().then(() => { fullscreenWanted = true; }, () => {});
        },
        leaveFullscreen() {
            Pelvaro.stage.classList.remove('fullscreen');
            fullscreenWanted = false;
            if (document.fullscreenElement)
                document.exitFullscreen().catch(() => {});
        },
        showCursor(visible) {
            Pelvaro.stage.classList.toggle('no-cursor', !visible);
        },
        // Where WebGL 1 refuses what OpenGL takes. A texture whose sides are not both powers of two
        // draws black unless it is clamped to its edge and not mipmapped, so such a texture is kept
        // so. Hints are advice in OpenGL, and WebGL knows only the mipmap one; the rest are dropped
        // rather than raise an error.
        fillWebGLGaps(gl) {
            if (gl.pelvaroGapsFilled)
                return;
            gl.pelvaroGapsFilled = true;
            const hint = gl.hint.bind(gl);
            gl.hint = (target, mode) => {
                if (target === gl.GENERATE_MIPMAP_HINT)
                    hint(target, mode);
            };
            const anySize = new WeakSet();
            const upload = gl.texImage2D.bind(gl);
            const setParameter = gl.texParameteri.bind(gl);
            const bound = () => gl.getParameter(gl.TEXTURE_BINDING_2D);
            const allowed = (name, value) => {
                if (name === gl.TEXTURE_WRAP_S || name === gl.TEXTURE_WRAP_T)
                    return gl.CLAMP_TO_EDGE;
                if (name === gl.TEXTURE_MIN_FILTER && value !== gl.NEAREST)
                    return gl.LINEAR;
                return value;
            };
            gl.texImage2D = function(target, level, format, width, height) {
                upload(...arguments);
                if (target !== gl.TEXTURE_2D || arguments.length < 9 ||
                        (isPowerOfTwo(width) && isPowerOfTwo(height)))
                    return;
                anySize.add(bound());
                for (const name of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T, gl.TEXTURE_MIN_FILTER])
                    setParameter(target, name, allowed(name, gl.getTexParameter(target, name)));
            };
            gl.texParameteri = function(target, name, value) {
                const clamped = target === gl.TEXTURE_2D && anySize.has(bound());
                setParameter(target, name, clamped ? allowed(name, value) : value);
            };
        },
    };
})();
