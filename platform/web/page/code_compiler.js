'use strict';
// A worker that fetches and compiles the program's code, which would hold the page's thread for a
// while, and hands the page the compiled module; the page compiles it itself where this worker
// cannot hand it over.
importScripts('kept_fetch.js');

onmessage = async () => {
    try {
        const response = await kept.fetch('pelvaro.wasm');
        if (!response.ok)
            throw new Error(`pelvaro.wasm: ${response.status}`);
        // Compiled as it arrives where the server says it is WebAssembly.
        const module = WebAssembly.compileStreaming &&
                               /^application\/wasm\b/.test(response.headers.get('Content-Type'))
                           ? await WebAssembly.compileStreaming(response)
                           : await WebAssembly.compile(await response.arrayBuffer());
        try {
            postMessage({module});
        } catch {
            postMessage({refused: true});
        }
    } catch (error) {
        postMessage({error: error.message});
    }
};
