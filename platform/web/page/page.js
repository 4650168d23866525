'use strict';
// The page around the program. It starts the program once the page has painted, so that the setup
// dialog comes while the show's files are still on their way, and the program waits for a file where it opens
// it, with the download's progress over the stage.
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

// The browser's turn, between parts of the program's start, each then short enough for the page
// to answer between them.
Pelvaro.turn = () => new Promise((resolve) => setTimeout(resolve));

Pelvaro.say = (text) => {
    document.getElementById('status-text').textContent = text;
    document.getElementById('status').hidden = text === '';
};

// Whether the browser gives the page a WebGL context. A first context starts the browser's GPU
// side, which takes a second or more on a slow machine: the fetching worker's context starts it
// without holding the page's thread, whose own answer, the one that counts (a worker's may
// differ), then comes sooner.
Pelvaro.hasWebGL = async () => {
    if (typeof Worker === 'function' && typeof OffscreenCanvas === 'function')
        await Pelvaro.files.warmUp();
    // As small a context as there is, as its making holds the page's thread.
    const probe = Object.assign(document.createElement('canvas'), {width: 1, height: 1});
    const least = {alpha: false, antialias: false, depth: false, powerPreference: 'low-power'};
    const gl = probe.getContext('webgl', least) || probe.getContext('experimental-webgl', least);
    gl?.getExtension('WEBGL_lose_context')?.loseContext();
    return Boolean(gl);
};

// The video and the program are where the links below the stage say.
Pelvaro.sayLacking = (what) => {
    const link = (id, text) => Object.assign(document.createElement('a'),
                                             {href: document.getElementById(id).href, textContent: text});
    Pelvaro.say(`This browser has no ${what}, which the show needs: open the page in another ` +
                'browser, or ');
    document.getElementById('status-text').append(
        link('video', 'watch the show as a video'), ' or ',
        link('downloads', 'download the program'), ' instead.');
};

// Asked once the program's dialog is drawn, so that neither the question nor the show's files,
// fetched where the answer is yes, hold the dialog back.
Pelvaro.webgl = null;

Pelvaro.dialogUp = () => {
    Pelvaro.webgl ??= Pelvaro.hasWebGL();
    Pelvaro.webgl.then((yes) => yes && Pelvaro.files.fetchAll());
};

// The show's window needs WebGL. Without it the page says so, and the run goes no further.
Pelvaro.awaitWebGL = async () => {
    if (await (Pelvaro.webgl ??= Pelvaro.hasWebGL()))
        return;
    Pelvaro.sayLacking('WebGL');
    await new Promise(() => {});
};

Pelvaro.files = (() => {
    // The show's files, relative to the page as they are to the working folder elsewhere. The
    // soundtrack first, so that the browser decodes it while the pictures come.
    const names = ['soundtrack.mp3', ...pictureFiles];
    // Each file's bytes once in; null where the server has none; an Error where the fetch was
    // refused or failed, which the program meets as a file it cannot read.
    const arrived = new Map();
    // The files fetched whose bytes the worker holds until the show reads its files: the bytes of
    // them all in the page's heap while its dialog is up would have it collect garbage there, in
    // pauses a tap waits behind.
    const held = new Set();
    const inCount = () => arrived.size + held.size;
    // The sizes the page was built with, replaced by the server's as its answers come.
    const expected = new Map();
    // Who waits for a file not yet in.
    const waiting = new Map();
    let received = 0;
    const listeners = new Set();

    const megabytes = (bytes) => (bytes / 1e6).toFixed(1);

    function changed() {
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

    // The browser hands a decoded sound to the page's thread in one piece of a quarter of a
    // second or more: the soundtrack is decoded ahead once the show starts to read its files,
    // while the pictures are read, not while the dialog must answer.
    let showReading = false;
    function decodeAhead() {
        const soundtrack = arrived.get('soundtrack.mp3');
        if (showReading && soundtrack instanceof Uint8Array)
            Pelvaro.audio.decodeAhead(soundtrack);
    }

    function allIn() {
        if (inCount() === names.length)
            Pelvaro.keepForNextVisit();
    }

    function settle(name, content) {
        held.delete(name);
        arrived.set(name, content);
        if (name === 'soundtrack.mp3')
            decodeAhead();
        allIn();
        if (Pelvaro.program)
            place(Pelvaro.program.FS, name, content);
        waiting.get(name)?.();
        waiting.delete(name);
        changed();
    }

    // What the fetching worker says: a file's size, its bytes, that it holds them, or why it has
    // none, bytes on their way, or the sizes the build wrote beside the page.
    function heard({data}) {
        if (data.warmed) {
            warmed();
        } else if (data.sizes) {
            for (const [name, size] of Object.entries(data.sizes))
                if (!expected.has(name))
                    expected.set(name, size);
        } else if (data.received) {
            received += data.received;
            changed();
        } else if (data.warning) {
            console.warn(data.warning);
        } else if (data.size) {
            expected.set(data.name, data.size);
        } else if (data.bytes) {
            settle(data.name, data.bytes);
        } else if (data.held) {
            held.add(data.name);
            allIn();
            changed();
        } else if (data.status) {
            expected.set(data.name, 0);
            settle(data.name, data.status === 404 ? null : new Error(`${data.name}: ${data.status}`));
        } else if (data.error) {
            console.warn(`${data.name}: ${data.error}`);
            settle(data.name, new Error(data.error));
        }
    }

    // Files at a time: few enough that they come one after another in the order the program
    // opens them, each then decoded while the next comes.
    const atOnce = 3;

    // The fetching worker, made once, as making one holds the page's thread for a while.
    let worker = null;
    let warmed = () => {};
    function fetcher() {
        if (worker)
            return worker;
        worker = new Worker('show_fetcher.js');
        worker.onmessage = heard;
        // A worker that cannot run leaves the files it had not sent unreadable.
        worker.onerror = (event) => {
            warmed();
            held.clear();
            for (const name of names)
                if (!arrived.has(name))
                    settle(name, new Error(`${name}: ${event.message || 'not fetched'}`));
        };
        return worker;
    }

    return {
        names,
        started: false,
        // Resolves once the fetching worker has made a WebGL context of its own.
        warmUp() {
            const done = new Promise((resolve) => { warmed = resolve; });
            fetcher().postMessage({warmUp: true});
            return done;
        },
        // Fetches every file, with the sizes the build wrote beside the page for the progress.
        fetchAll() {
            if (this.started)
                return;
            this.started = true;
            fetcher().postMessage({names, atOnce});
        },
        // The files in so far into a new instance's file system; the rest follow as they come.
        placeInto(fs) {
            fs.mkdir('/gfx');
            for (const [name, content] of arrived)
                place(fs, name, content);
        },
        // Every file fetched, or known to be missing.
        get complete() { return inCount() === names.length; },
        // The program opens its first file: its dialog is over.
        reading() {
            if (showReading)
                return;
            showReading = true;
            fetcher().postMessage({send: true});
            decodeAhead();
        },
        // A promise of the file of this name, or null where there is nothing to wait for: the
        // file is in, or is not the show's.
        arrival(name) {
            if (!names.includes(name) || arrived.has(name))
                return null;
            if (!waiting.has(name)) {
                let resolve;
                const promise = new Promise((done) => { resolve = done; });
                waiting.set(name, Object.assign(resolve, {promise}));
            }
            this.fetchAll();
            return waiting.get(name).promise;
        },
        progress() {
            let total = 0;
            for (const name of names)
                total += expected.get(name) || 0;
            const files = `Loading the show: ${inCount()} of ${names.length} files`;
            return {
                // The bytes once the sizes are known.
                text: total > 0 ? `${files}, ${megabytes(received)} of ${megabytes(total)} MB`
                                : files,
                share: total > 0 ? Math.min(1, received / total) : inCount() / names.length,
            };
        },
        onChange(listener) {
            listeners.add(listener);
            return () => listeners.delete(listener);
        },
    };
})();

// The download's progress over the stage, from the program's first wait for a file until every
// file is in.
Pelvaro.showProgress = (() => {
    let shown = false;
    return () => {
        if (shown || Pelvaro.files.complete)
            return;
        shown = true;
        const bar = document.getElementById('progress');
        const show = () => {
            if (Pelvaro.files.complete) {
                stop();
                shown = false;
                bar.hidden = true;
                Pelvaro.say('');
                return;
            }
            const {text, share} = Pelvaro.files.progress();
            Pelvaro.say(text);
            bar.value = share;
        };
        const stop = Pelvaro.files.onChange(show);
        bar.hidden = false;
        show();
    };
})();

// Resolves once the program's file of this name is in, showing the download meanwhile. The
// program opens its files by paths relative to the root, where the page places them.
Pelvaro.fileIn = async (path) => {
    Pelvaro.files.reading();
    const arrival = Pelvaro.files.arrival(path.replace(/^(\.?\/)+/, ''));
    if (!arrival)
        return;
    Pelvaro.showProgress();
    await arrival;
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

// The program's code as compiled here, as it arrives where the server says it is WebAssembly.
Pelvaro.compileHere = async () => {
    const response = await fetch('pelvaro.wasm');
    if (!response.ok)
        throw new Error(`pelvaro.wasm: ${response.status}`);
    if (WebAssembly.compileStreaming &&
        /^application\/wasm\b/.test(response.headers.get('Content-Type')))
        return WebAssembly.compileStreaming(response);
    return WebAssembly.compile(await response.arrayBuffer());
};

// The program's code as a worker compiled it, or compiled here where the worker cannot run or
// cannot hand it over.
Pelvaro.compileAside = () => {
    if (typeof Worker !== 'function')
        return Pelvaro.compileHere();
    return new Promise((resolve, reject) => {
        const worker = new Worker('code_compiler.js');
        const done = (result) => {
            worker.terminate();
            result.error ? reject(new Error(result.error)) : resolve(result.module ?? Pelvaro.compileHere());
        };
        worker.onmessage = ({data}) => done(data);
        worker.onerror = (event) => {
            event.preventDefault();
            done({});
        };
        worker.postMessage(null);
    });
};

// Resolves once the page has painted what it holds: the program comes after, so that a slow
// network shows the page at once rather than once the program is in.
Pelvaro.painted = new Promise((resolve) => {
    if (typeof PerformanceObserver !== 'function' ||
        !PerformanceObserver.supportedEntryTypes?.includes('paint')) {
        requestAnimationFrame(() => setTimeout(resolve));
        return;
    }
    new PerformanceObserver((list, observer) => {
        observer.disconnect();
        resolve();
    }).observe({type: 'paint', buffered: true});
});

// The program's code, compiled once for every run, and its script.
Pelvaro.load = () => {
    Pelvaro.code ??= Pelvaro.compileAside();
    Pelvaro.script ??= new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'pelvaro.js';
        script.onload = resolve;
        script.onerror = () => reject(new Error('pelvaro.js could not be loaded'));
        document.body.append(script);
    });
    return Promise.all([Pelvaro.code, Pelvaro.script]);
};

Pelvaro.run = async () => {
    document.getElementById('again').hidden = true;
    Pelvaro.say('');
    Pelvaro.display.renew();
    Pelvaro.input.clear();
    try {
        await Pelvaro.load();
        await createPelvaro({
            canvas: document.getElementById('canvas'),
            // The runtime's setting up, the program's instantiation, its own setting up, and its
            // start, each in a task of its own.
            instantiateWasm: (imports, receive) => {
                Pelvaro.turn()
                    .then(() => Pelvaro.code)
                    .then((code) => WebAssembly.instantiate(code, imports))
                    .then((instance) => Pelvaro.turn().then(() => receive(instance)),
                          (error) => Pelvaro.finish(`The show could not start: ${error.message}`));
                return {};
            },
            print: (text) => console.log(text),
            printErr: (text) => console.warn(text),
            preRun: [(program) => {
                Pelvaro.program = program;
                Pelvaro.files.placeInto(program.FS);
            }],
            noInitialRun: true,
            onRuntimeInitialized: () => {
                Pelvaro.input.listening = true;
                Pelvaro.turn().then(() => Pelvaro.program?.callMain([]));
            },
            onAbort: (what) => Pelvaro.finish(`The show stopped on an error: ${what}`),
        });
    } catch (error) {
        Pelvaro.finish(`The show could not start: ${error.message}`);
    }
};

// Where the browser lets it, a service worker keeps the page for the next visit, with or without
// the network, from once the show is all in, so as not to compete with it; the files this visit
// fetched before the worker ran are kept by the page itself, from the browser's own cache. The
// page is the same without it.
Pelvaro.keepForNextVisit = async () => {
    // A page the worker already serves was kept as it was fetched.
    if (!('serviceWorker' in navigator) || navigator.serviceWorker.controller)
        return;
    try {
        await navigator.serviceWorker.register('service_worker.js');
        const own = performance.getEntriesByType('resource').map((entry) => entry.name)
            .filter((url) => new URL(url).origin === location.origin);
        // The program's code too, which a worker fetched: the page's entries do not have it.
        const code = new URL('pelvaro.wasm', location.href).href;
        await Promise.all([...new Set([location.href, code, ...own])].map((url) => kept.keep(url)));
    } catch (error) {
        console.warn(`Not kept for the next visit: ${error.message}`);
    }
};

document.getElementById('again').addEventListener('click', () => Pelvaro.run());

document.addEventListener('DOMContentLoaded', () => {
    if (typeof WebAssembly !== 'object') {
        Pelvaro.sayLacking('WebAssembly');
        return;
    }
    if (typeof AudioContext !== 'function')
        document.getElementById('notice').hidden = false;
    Pelvaro.painted.then(Pelvaro.run);
});
