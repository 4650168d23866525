// Checks the tools the browser tests stand on: the static server, chromium's WebGL and user
// gestures, the page's console record, and the solid stand-in pictures.
// Run: NODE_PATH=FOLDER/node_modules node tests/web/infrastructure_test.js
'use strict';
const { after, before, describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const serveWeb = require('../../scripts/serve-web.js');
const { launch, openPage } = require('./browser.js');
const { writeSolidPictures } = require('./solid_pictures.js');

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'pelvaro-web-infrastructure-'));
const pageDir = path.join(root, 'page');
const dataDir = path.join(root, 'data');
const secret = 'outside both folders';

function write(folder, name, text) {
    fs.mkdirSync(path.join(folder, path.dirname(name)), { recursive: true });
    fs.writeFileSync(path.join(folder, name), text);
}

write(pageDir, 'index.html', fs.readFileSync(path.join(__dirname, 'fixture_page.html')));
write(pageDir, 'both.txt', 'from the page');
write(pageDir, 'page-only.txt', 'page only');
write(pageDir, 'two words.txt', 'decoded');
write(dataDir, 'both.txt', 'from the data');
write(dataDir, 'data-only.txt', 'data only');
write(root, 'secret.txt', secret);
const colours = writeSolidPictures(dataDir);
const smallColours = writeSolidPictures(path.join(pageDir, 'small'), { width: 5, height: 3 });

// A raw request, so that the path reaches the server exactly as written.
function get(url, rawPath, headers = {}) {
    return new Promise((resolve, reject) => {
        http.get(new URL(url), { path: rawPath, headers }, (response) => {
            let body = '';
            response.on('data', (part) => { body += part; });
            response.on('end', () => resolve({
                status: response.statusCode, type: response.headers['content-type'],
                tag: response.headers.etag, body,
            }));
        }).on('error', reject);
    });
}

describe('serve-web.js', () => {
    let server;
    before(async () => { server = await serveWeb.start({ pageDir, dataDir }); });
    after(() => server.close());

    it('serves index.html for /, decoded paths, and data files ahead of page files', async () => {
        assert.match((await get(server.url, '/')).body, /Browser test fixture/);
        assert.equal((await get(server.url, '/both.txt')).body, 'from the data');
        assert.equal((await get(server.url, '/page-only.txt')).body, 'page only');
        assert.equal((await get(server.url, '/data-only.txt')).body, 'data only');
        assert.equal((await get(server.url, '/two%20words.txt')).body, 'decoded');
        assert.equal((await get(server.url, '/gfx/pic00.png?cache=1')).status, 200);
    });

    it('answers 404 for unknown files and for folders', async () => {
        for (const missing of ['/nothing.html', '/gfx/pic35.png', '/gfx', '/gfx/']) {
            assert.equal((await get(server.url, missing)).status, 404, missing);
        }
    });

    it('names the content type by extension', async () => {
        const types = {
            html: 'text/html', js: 'text/javascript', wasm: 'application/wasm', css: 'text/css',
            png: 'image/png', mp3: 'audio/mpeg', json: 'application/json',
            webmanifest: 'application/manifest+json', mp4: 'video/mp4',
        };
        for (const [extension, type] of Object.entries(types)) {
            write(pageDir, `kind.${extension}`, '');
            const response = await get(server.url, `/kind.${extension}`);
            assert.equal(response.type.split(';')[0], type, extension);
        }
    });

    it('answers "not modified" to the tag of the content it has, and the content to any other', async () => {
        write(pageDir, 'kept.txt', 'first');
        const first = await get(server.url, '/kept.txt');
        assert.equal((await get(server.url, '/kept.txt', { 'If-None-Match': first.tag })).status, 304);
        write(pageDir, 'kept.txt', 'other');
        const changed = await get(server.url, '/kept.txt', { 'If-None-Match': first.tag });
        assert.deepEqual([changed.status, changed.body], [200, 'other']);
        assert.notEqual(changed.tag, first.tag);
    });

    it('lets a test answer, hold or drop a request before it is served', async () => {
        let release;
        const held = new Promise((resolve) => { release = resolve; });
        const seen = [];
        const answers = { 'both.txt': { status: 503 }, 'page-only.txt': 'failed', 'data-only.txt': held };
        const own = await serveWeb.start({ pageDir, dataDir, intercept: (relative) => {
            seen.push(relative);
            return answers[relative];
        } });
        try {
            assert.equal((await get(own.url, '/both.txt')).status, 503);
            await assert.rejects(get(own.url, '/page-only.txt'));
            let served = false;
            const later = get(own.url, '/data-only.txt').then((response) => { served = true; return response; });
            assert.equal((await get(own.url, '/two%20words.txt')).body, 'decoded');
            assert.equal(served, false);
            release();
            assert.equal((await later).body, 'data only');
            assert.deepEqual(seen, ['both.txt', 'page-only.txt', 'data-only.txt', 'two words.txt']);
        } finally {
            await own.close();
        }
    });

    it('refuses paths that climb out of its folders, however encoded', async () => {
        const tricks = [
            '/../secret.txt', '/gfx/../../secret.txt', '/%2e%2e/secret.txt', '/%2E%2E%2Fsecret.txt',
            '/..%2fsecret.txt', '/gfx%2f..%2f..%2fsecret.txt', '/.%2e/secret.txt',
            '/%2fetc%2fpasswd', '/%00/secret.txt', '/%zz', 'secret.txt',
        ];
        for (const trick of tricks) {
            const response = await get(server.url, trick);
            assert.ok([400, 404].includes(response.status), `${trick}: ${response.status}`);
            assert.ok(!response.body.includes(secret) && !response.body.includes('root:'), trick);
        }
    });

    it('runs as a command on the port it prints, until killed', async () => {
        const script = path.join(__dirname, '..', '..', 'scripts', 'serve-web.js');
        const child = spawn(process.execPath, [script, pageDir, '--data', dataDir, '--port', '0']);
        const exited = new Promise((resolve) => child.once('exit', resolve));
        try {
            const url = await new Promise((resolve, reject) => {
                let printed = '';
                child.stdout.on('data', (part) => {
                    printed += part;
                    const match = printed.match(/^Serving (http:\/\/127\.0\.0\.1:\d+\/)$/m);
                    if (match) resolve(match[1]);
                });
                child.once('exit', () => reject(new Error(`exited having printed: ${printed}`)));
            });
            assert.equal((await get(url, '/both.txt')).body, 'from the data');
        } finally {
            child.kill();
            await exited;
        }
    });
});

describe('chromium', () => {
    let chromium;
    let server;
    before(async () => {
        server = await serveWeb.start({ pageDir, dataDir });
        chromium = await launch();
    });
    after(async () => {
        await chromium?.close();
        await server.close();
    });

    it('draws with WebGL: the canvas reads back the colour it was cleared to', async () => {
        const { page } = await openPage(chromium.browser, `${server.url}?clear=32,160,224`);
        const pixel = await page.$eval('#gl', (canvas) => {
            const gl = canvas.getContext('webgl');
            const rgba = new Uint8Array(4);
            gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
            return [...rgba];
        });
        assert.deepEqual(pixel, [32, 160, 224, 255]);
        await page.close();
    });

    it('keeps audio from starting without a gesture, and takes a click as one', async () => {
        const { page, waitForConsole } = await openPage(chromium.browser, server.url);
        assert.equal(await page.$eval('#early', (element) => element.textContent), 'suspended');
        await page.click('#start');
        await waitForConsole(/^audio running$/, 5000);
        assert.equal(await page.$eval('#state', (element) => element.textContent), 'running');
        await page.close();
    });

    it('keeps console messages in order, uncaught errors, and says what it waited for', async () => {
        const opened = await openPage(chromium.browser, server.url);
        await opened.waitForConsole(/^after the error$/, 5000);
        assert.deepEqual(opened.consoleMessages, [
            { type: 'log', text: 'first' },
            { type: 'warn', text: 'second' },
            { type: 'error', text: 'third' },
            { type: 'info', text: 'fourth' },
            { type: 'log', text: 'after the error' },
        ]);
        assert.deepEqual(opened.pageErrors, ['thrown from a timer']);
        await assert.rejects(opened.waitForConsole(/never logged/, 100),
            /matched \/never logged\/ within 100 ms;.*\n  log: first\n  warn: second/s);
        await opened.page.close();
    });

    it('decodes each solid picture to its colour and size', async () => {
        const { page } = await openPage(chromium.browser, server.url);
        const sets = [['gfx', colours, 48, 36], ['small/gfx', smallColours, 5, 3]];
        for (const [folder, expected, width, height] of sets) {
            const decoded = await page.evaluate(async (folder, count) => {
                const canvas = document.createElement('canvas');
                const context = canvas.getContext('2d', { willReadFrequently: true });
                const pictures = [];
                for (let i = 0; i < count; i++) {
                    const image = new Image();
                    image.src = `${folder}/pic${String(i).padStart(2, '0')}.png`;
                    await image.decode();
                    [canvas.width, canvas.height] = [image.width, image.height];
                    context.drawImage(image, 0, 0);
                    const { data } = context.getImageData(0, 0, image.width, image.height);
                    const corners = [0, data.length - 4].map((at) => [...data.slice(at, at + 3)]);
                    pictures.push({ width: image.width, height: image.height, corners });
                }
                return pictures;
            }, folder, expected.length);
            decoded.forEach((picture, i) => assert.deepEqual(picture,
                { width, height, corners: [expected[i], expected[i]] }, `${folder} picture ${i}`));
        }
        await page.close();
    });
});

describe('launch', () => {
    const stops = { 'has died': 'SIGKILL', 'hangs': 'SIGSTOP' };
    for (const [what, signal] of Object.entries(stops)) {
        it(`closes and removes its profile when chromium ${what}`, { timeout: 30000 }, async () => {
            const { browser, close } = await launch();
            const profile = browser.process().spawnargs
                .find((arg) => arg.startsWith('--user-data-dir=')).split('=')[1];
            assert.ok(fs.existsSync(profile));
            browser.process().kill(signal);
            await close();
            assert.ok(!fs.existsSync(profile));
        });
    }
});

after(() => fs.rmSync(root, { recursive: true, force: true }));
