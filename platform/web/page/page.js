'use strict';
// The page around the program. It starts the program at once, so that the setup dialog comes
// while the show's files are still on their way, and holds the show's window until they are in.
// Each run is a new instance of the program over the same files and the same compiled code, so
// that "Start again" fetches nothing. The other scripts add the parts the program's platform
// layer calls to the same `Pelvaro` object.
const Pelvaro = {
    // Milliseconds of a steady clock: the program's timeGetTime and performance counter.
    clock: () => performance.now(),
    stage: document.getElementById('stage'),
    // The running instance of the program, or null between runs.
    program: null,
};

Pelvaro.say = (text) => {
    document.getElementById('status-text').textContent = text;
    document.getElementById('status').hidden = text === '';
};

// What this browser lacks of what the program needs to run at all, or null.
Pelvaro.lacking = () => {
    if (typeof WebAssembly !== 'object')
        return 'WebAssembly';
    const probe = document.createElement('canvas');
    const gl = probe.getContext('webgl') || probe.getContext('experimental-webgl');
    if (!gl)
        return 'WebGL';
    const loser = gl.getExtension('WEBGL_lose_context');
    if (loser)
        loser.loseContext();
    return null;
};

Pelvaro.files = (() => {
    // The show's files, relative to the page as they are to the working folder elsewhere.
    const names = [
        ...Array.from({length: 35}, (_, slot) => `gfx/pic${String(slot).padStart(2, '0')}.png`),
        'soundtrack.mp3',
    ];
    // Each file's bytes once in; null where the server has none; an Error where the fetch was
    // refused or failed, which the program meets as a file it cannot read.
    const arrived = new Map();
    // The sizes the page was built with, replaced by the server's as its answers come.
    const expected = new Map();
    let received = 0;
    let complete = null;
    const whenComplete = new Promise((resolve) => { complete = resolve; });
    const listeners = new Set();

    const megabytes = (bytes) => (bytes / 1e6).toFixed(1);

    function changed() {
        if (arrived.size === names.length)
            complete();
        for (const listener of listeners)
            listener();
    }

    function place(fs, name, content) {
        const path = `/${name}`;
        if (content instanceof Error)
            fs.createDevice(path.slice(0, path.lastIndexOf('/')) || '/', name.split('/').pop(),
                            () => { throw content; }, null);
        else if (content)
            fs.writeFile(path, content, {canOwn: true});
    }

    function settle(name, content) {
        arrived.set(name, content);
        if (name === 'soundtrack.mp3' && content instanceof Uint8Array)
            Pelvaro.audio.decodeAhead(content);
        if (Pelvaro.program)
            place(Pelvaro.program.FS, name, content);
        changed();
    }

    async function fetchOne(name) {
        try {
            const response = await fetch(name);
            if (!response.ok) {
                expected.set(name, 0);
                settle(name, response.status === 404 ? null
                                                     : new Error(`${name}: ${response.status}`));
                return;
            }
            const length = Number(response.headers.get('Content-Length'));
            if (length > 0)
                expected.set(name, length);
            const parts = [];
            let size = 0;
            for (const reader = response.body.getReader();;) {
                const {done, value} = await reader.read();
                if (done)
                    break;
                parts.push(value);
                size += value.length;
                received += value.length;
                changed();
            }
            const bytes = new Uint8Array(size);
            parts.reduce((at, part) => (bytes.set(part, at), at + part.length), 0);
            settle(name, bytes);
        } catch (error) {
            console.warn(`${name}: ${error.message}`);
            settle(name, error);
        }
    }

    return {
        names,
        started: false,
        // Fetches every file, with the sizes the build wrote beside the page for the progress.
        async fetchAll() {
            this.started = true;
            try {
                const response = await fetch('show.json');
                if (response.ok)
                    for (const [name, size] of Object.entries(await response.json()))
                        if (!expected.has(name))
                            expected.set(name, size);
            } catch (error) {
                console.warn(`show.json: ${error.message}`);
            }
            await Promise.all(names.map(fetchOne));
        },
        // The files in so far into a new instance's file system; the rest follow as they come.
        placeInto(fs) {
            fs.mkdir('/gfx');
            for (const [name, content] of arrived)
                place(fs, name, content);
        },
        get complete() { return arrived.size === names.length; },
        whenComplete,
        progress() {
            let total = 0;
            for (const name of names)
                total += expected.get(name) || 0;
            return {
                text: `Loading the show: ${arrived.size} of ${names.length} files, ` +
                      `${megabytes(received)} of ${megabytes(Math.max(total, received))} MB`,
                share: total > 0 ? Math.min(1, received / total) : arrived.size / names.length,
            };
        },
        onChange(listener) {
            listeners.add(listener);
            return () => listeners.delete(listener);
        },
    };
})();

// Resolves once every file is in, showing how far the download has come meanwhile.
Pelvaro.showFilesIn = async () => {
    if (Pelvaro.files.complete)
        return;
    const bar = document.getElementById('progress');
    const show = () => {
        const {text, share} = Pelvaro.files.progress();
        Pelvaro.say(text);
        bar.value = share;
    };
    bar.hidden = false;
    show();
    const stop = Pelvaro.files.onChange(show);
    await Pelvaro.files.whenComplete;
    stop();
    bar.hidden = true;
    Pelvaro.say('');
};

Pelvaro.finish = (text) => {
    Pelvaro.program = null;
    Pelvaro.input.listening = false;
    Pelvaro.audio.close();
    Pelvaro.display.leaveFullscreen();
    Pelvaro.display.showCanvas(0, 0, false);
    Pelvaro.say(text);
    const again = document.getElementById('again');
    again.hidden = false;
    again.focus();
};

// The program's end, with WinMain's result.
Pelvaro.ended = () => {
    Pelvaro.finish(Pelvaro.display.framesShown > 0 ? 'The show has ended.'
                                                   : 'The show ended before it started.');
};

// The program's code, fetched and compiled once for every run, from the page's first moment on:
// compiled as it arrives where the server says it is WebAssembly.
Pelvaro.code = typeof WebAssembly !== 'object' ? null : (async () => {
    const response = await fetch('pelvaro.wasm');
    if (!response.ok)
        throw new Error(`pelvaro.wasm: ${response.status}`);
    if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(response.headers.get('Content-Type')))
        return WebAssembly.compileStreaming(response);
    return WebAssembly.compile(await response.arrayBuffer());
})();
// A page that cannot run it says so itself.
Pelvaro.code?.catch(() => {});

Pelvaro.run = async () => {
    document.getElementById('again').hidden = true;
    Pelvaro.say('');
    Pelvaro.display.renew();
    Pelvaro.input.clear();
    try {
        await createPelvaro({
            canvas: document.getElementById('canvas'),
            instantiateWasm: (imports, receive) => {
                Pelvaro.code.then((code) => WebAssembly.instantiate(code, imports)).then(
                    (instance) => receive(instance),
                    (error) => Pelvaro.finish(`The show could not start: ${error.message}`));
                return {};
            },
            print: (text) => console.log(text),
            printErr: (text) => console.warn(text),
            preRun: [(program) => {
                Pelvaro.program = program;
                Pelvaro.files.placeInto(program.FS);
            }],
            onRuntimeInitialized: () => {
                Pelvaro.input.listening = true;
                // Once the program has put up its dialog and given the browser its turn: until
                // then the download would only slow it down.
                if (!Pelvaro.files.started)
                    setTimeout(() => Pelvaro.files.fetchAll());
            },
            onAbort: (what) => Pelvaro.finish(`The show stopped on an error: ${what}`),
        });
    } catch (error) {
        Pelvaro.finish(`The show could not start: ${error.message}`);
    }
};

document.getElementById('again').addEventListener('click', () => Pelvaro.run());

document.addEventListener('DOMContentLoaded', () => {
    const missing = Pelvaro.lacking();
    if (missing) {
        Pelvaro.say(`This browser has no ${missing}, which the show needs: open the page in ` +
                    'another browser, or watch the show as a video or download the program instead.');
        return;
    }
    if (typeof AudioContext !== 'function')
        document.getElementById('notice').hidden = false;
    Pelvaro.run();
});
