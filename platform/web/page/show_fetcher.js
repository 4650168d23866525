'use strict';
// A worker that fetches the show's files, so that the page's thread, where the setup dialog
// answers the viewer, does none of the reading. Each file goes to the page whole once the show
// reads its files, its bytes handed over rather than copied; the bytes as they come go to the
// page at once, for the progress.
importScripts('kept_fetch.js');

// Each file's bytes, held until the page asks for them, when the show starts to read its files,
// and from then on sent as they come.
const held = new Map();
let sending = false;

function hand(name, bytes) {
    if (sending) {
        postMessage({name, bytes}, [bytes.buffer]);
    } else {
        held.set(name, bytes);
        postMessage({name, held: true});
    }
}

function sendHeld() {
    sending = true;
    for (const [name, bytes] of held)
        postMessage({name, bytes}, [bytes.buffer]);
    held.clear();
}

// Progress at most this often, and before each file.
const progressMs = 50;
let unreported = 0;
let reportedAt = 0;

function report(bytes) {
    unreported += bytes;
    const now = performance.now();
    if (bytes === 0 || now - reportedAt >= progressMs) {
        postMessage({received: unreported});
        unreported = 0;
        reportedAt = now;
    }
}

async function fetchOne(name) {
    try {
        const response = await kept.fetch(name);
        if (!response.ok) {
            postMessage({name, status: response.status});
            return;
        }
        const length = Number(response.headers.get('Content-Length'));
        if (length > 0)
            postMessage({name, size: length});
        const parts = [];
        let size = 0;
        for (const reader = response.body.getReader();;) {
            const {done, value} = await reader.read();
            if (done)
                break;
            parts.push(value);
            size += value.length;
            report(value.length);
        }
        report(0);
        const bytes = new Uint8Array(size);
        parts.reduce((at, part) => (bytes.set(part, at), at + part.length), 0);
        hand(name, bytes);
    } catch (error) {
        postMessage({name, error: error.message});
    }
}

// What the page asks: a WebGL context of the worker's own, which starts the browser's GPU side
// away from the page's thread; the bytes held, now and from now on; or the files of names in the
// order wanted, atOnce of them on their way at a time.
onmessage = async ({data: {warmUp, send, names, atOnce}}) => {
    if (warmUp) {
        warmUpWebGL();
        postMessage({warmed: true});
    } else if (send) {
        sendHeld();
    } else {
        await fetchAll(names, atOnce);
    }
};

function warmUpWebGL() {
    try {
        new OffscreenCanvas(1, 1).getContext('webgl');
    } catch {
        // The page asks for itself all the same.
    }
}

async function fetchAll(names, atOnce) {
    try {
        const response = await kept.fetch('show.json');
        if (response.ok)
            postMessage({sizes: await response.json()});
    } catch (error) {
        postMessage({warning: `show.json: ${error.message}`});
    }
    const queue = [...names];
    const fetchNext = async () => {
        for (let name; (name = queue.shift()) !== undefined;)
            await fetchOne(name);
    };
    await Promise.all(Array.from({length: atOnce}, fetchNext));
}
