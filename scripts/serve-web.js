#!/usr/bin/env node
// Serves the web build's page folder on loopback, each path looked up first in the show's data
// folder when one is given. As a command:
//   node scripts/serve-web.js PAGE_DIR [--data DIR] [--port N]    (port 0 takes any free one)
// Each file carries a tag of its content, so that a browser that kept it is told "not modified".
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');

const contentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.css': 'text/css; charset=utf-8',
    '.png': 'image/png',
    '.mp3': 'audio/mpeg',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.mp4': 'video/mp4',
};

// The request's path relative to a served folder, or null when it is malformed or climbs out.
function relativePath(url) {
    let decoded;
    try {
        decoded = decodeURIComponent(url.split(/[?#]/)[0]);
    } catch {
        return null;
    }
    if (!decoded.startsWith('/') || decoded.includes('\0')) return null;
    const segments = decoded.split('/');
    if (segments.includes('..')) return null;
    return decoded === '/' ? 'index.html' : segments.filter(Boolean).join('/');
}

function findFile(roots, relative) {
    for (const root of roots) {
        const file = path.join(root, relative);
        try {
            const stat = fs.statSync(file);
            if (stat.isFile()) return { file, size: stat.size };
        } catch {
            // not in this folder
        }
    }
    return null;
}

function contentTag(file) {
    return `"${crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex').slice(0, 32)}"`;
}

// script, when given, goes before the scripts of each HTML page served.
function serve(found, request, response, script) {
    const type = contentTypes[path.extname(found.file).toLowerCase()] || 'application/octet-stream';
    if (script && type.startsWith('text/html')) {
        const page = fs.readFileSync(found.file, 'utf8').replace('<head>', `<head><script>${script}</script>`);
        response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
        response.end(request.method === 'HEAD' ? undefined : page);
        return;
    }
    const tag = contentTag(found.file);
    if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, { ETag: tag });
        response.end();
        return;
    }
    response.writeHead(200, { 'Content-Type': type, 'Content-Length': found.size, ETag: tag });
    if (request.method === 'HEAD') response.end();
    else fs.createReadStream(found.file).pipe(response);
}

// intercept(relative path), when given, sees every request first and may answer it: undefined
// serves it, a promise holds it until it settles, {status} answers with that status and 'failed'
// drops the connection. served({relative, status, bytes}), when given, hears of each answer sent,
// with the bytes it took on the wire. pageScript(), when given, is what to put before each HTML
// page's own scripts.
async function handle(roots, { intercept, served, pageScript }, request, response) {
    const relative = relativePath(request.url);
    if (served) {
        const before = request.socket.bytesWritten;
        response.once('finish', () => served({
            relative, status: response.statusCode, bytes: request.socket.bytesWritten - before,
        }));
    }
    const answer = await (relative && intercept ? intercept(relative) : undefined);
    if (answer === 'failed') {
        request.socket.destroy();
        return;
    }
    if (answer?.status) {
        response.writeHead(answer.status, { 'Content-Type': 'text/plain' });
        response.end(`${answer.status}\n`);
        return;
    }
    const found = relative && findFile(roots, relative);
    if (!found) {
        response.writeHead(relative ? 404 : 400, { 'Content-Type': 'text/plain' });
        response.end(relative ? 'Not found\n' : 'Bad path\n');
        return;
    }
    serve(found, request, response, pageScript?.());
}

function requireFolder(folder) {
    if (!fs.statSync(folder, { throwIfNoEntry: false })?.isDirectory()) {
        throw new Error(`not a folder: ${folder}`);
    }
    return path.resolve(folder);
}

// Resolves once listening; close() ends open connections too, so a test never waits on them.
async function start({ pageDir, dataDir, port = 0, intercept, served, pageScript }) {
    const roots = [dataDir, pageDir].filter(Boolean).map(requireFolder);
    const server = http.createServer((request, response) =>
        handle(roots, { intercept, served, pageScript }, request, response));
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            resolve({
                url: `http://127.0.0.1:${server.address().port}/`,
                close: () => new Promise((done) => {
                    server.close(done);
                    server.closeAllConnections();
                }),
            });
        });
    });
}

function parseArguments(args) {
    const options = { port: 8080 };
    for (let i = 0; i < args.length; i++) {
        if (args[i] === '--data' && i + 1 < args.length) options.dataDir = args[++i];
        else if (args[i] === '--port' && /^\d+$/.test(args[i + 1] ?? '')) options.port = Number(args[++i]);
        else if (!args[i].startsWith('--') && !options.pageDir) options.pageDir = args[i];
        else return null;
    }
    return options.pageDir ? options : null;
}

if (require.main === module) {
    const options = parseArguments(process.argv.slice(2));
    if (!options) {
        console.error('usage: serve-web.js PAGE_DIR [--data DIR] [--port N]');
        process.exit(2);
    }
    start(options).then(
        ({ url }) => console.log(`Serving ${url}`),
        (error) => {
            console.error(`serve-web.js: ${error.message}`);
            process.exit(1);
        });
}

module.exports = { start };
