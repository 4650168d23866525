'use strict';
// Keeps the page's own files, so that a second visit fetches only what changed and one with the
// network off still shows the dialog and plays the show. The show's files the page keeps itself
// (show_fetcher.js), as it fetches them before this worker has started on a first visit.
importScripts('kept_fetch.js');

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
    const {request} = event;
    // A video asks for parts of itself, which the browser's own cache serves better.
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin ||
        request.headers.has('Range') || kept.isConditional(request))
        return;
    event.respondWith(kept.fetch(request.url));
});
