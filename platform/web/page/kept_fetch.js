'use strict';
// Responses kept in the browser's cache storage and asked for again at each use: the server
// answers "not modified" for what has not changed, so that a visit fetches only what changed, and
// the kept copy stands in for the server when it cannot be reached. Where the page has no cache
// storage (plain http from another machine, some private windows) it is a plain fetch.
// Loaded by the page, its service worker and its fetching worker alike.
const kept = (() => {
    const storage = typeof caches === 'object' ? caches.open('pelvaro').catch(() => null)
                                               : Promise.resolve(null);
    // A request that carries these is already someone's keeping; a service worker lets it pass.
    const conditions = ['If-None-Match', 'If-Modified-Since'];

    async function fetchKept(url) {
        const cache = await storage;
        const copy = cache && (await cache.match(url).catch(() => undefined));
        const headers = {};
        if (copy) {
            const tag = copy.headers.get('ETag');
            const modified = copy.headers.get('Last-Modified');
            if (tag)
                headers['If-None-Match'] = tag;
            if (modified)
                headers['If-Modified-Since'] = modified;
        }
        let response;
        try {
            // Asked of the server itself, not of the browser's own cache, where there is a copy.
            response = await fetch(url, copy ? {headers, cache: 'no-store'} : {});
        } catch (error) {
            if (copy)
                return copy;
            throw error;
        }
        if (response.status === 304 && copy)
            return copy;
        // Kept as it is read; a cache full or refused leaves the response as it came.
        if (cache && response.status === 200)
            cache.put(url, response.clone()).catch(() => {});
        return response;
    }

    return {
        fetch: fetchKept,
        // Keeps what the browser's own cache has of url, without asking the server where it can.
        keep: async (url) => {
            const cache = await storage;
            const response = await fetch(url, {cache: 'force-cache'});
            if (cache && response.status === 200)
                await cache.put(url, response);
        },
        isConditional: (request) => conditions.some((name) => request.headers.has(name)),
    };
})();
