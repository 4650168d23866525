'use strict';
// A worker that fetches the show's files, so that the page's thread, where the setup dialog
// answers the viewer, does none of the reading. Each file goes to the page whole, its bytes
// handed over rather than copied, and the bytes as they come, for the progress.
importScripts('kept_fetch.js');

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
        postMessage({name, bytes}, [bytes.buffer]);
    } catch (error) {
        postMessage({name, error: error.message});
    }
}

// A WebGL context of the worker's own, which starts the browser's GPU side away from the page's
// thread; or names in the order wanted, atOnce of them on their way at a time.
onmessage = async ({data: {warmUp, names, atOnce}}) => {
    if (warmUp) {
        try {
            new OffscreenCanvas(1, 1).getContext('webgl');
        } catch {
            // The page asks for itself all the same.
        }
        postMessage({warmed: true});
        return;
    }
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
};
