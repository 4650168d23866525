// The page with the show's own data as a viewer meets it on a 25 Mbit/s link with 40 ms of
// latency and no cache: the setup dialog comes before the show's files, a start click shows how
// far they have come and the show follows them on its own; and what a browser that lacks
// something the show needs says instead.
// Usage: node loading_test.js PAGE_DIR DATA_DIR OUTPUT_DIR
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { test, before, after } = require('node:test');
const show = require('./show_page');
const timing = require('./page_timing');

const [pageDir, dataDir, outputDir] = process.argv.slice(2);
let program;
before(() => ({ program } = show.testFolders(pageDir, outputDir)));

const openOnLink = () => timing.openOnLink({ pageDir: program, dataDir, link: timing.slowLink });
const { startButtonShown, lastByteAt, firstFrameAt } = timing;

function showBytes() {
    const names = [...Array.from({ length: 35 }, (_, slot) => `gfx/pic${String(slot).padStart(2, '0')}.png`),
                   'soundtrack.mp3'];
    return names.reduce((sum, name) => sum + fs.statSync(path.join(dataDir, name)).size, 0);
}

async function leave(page) {
    await page.keyboard.press('Escape');
    await show.waitForStatus(page, 'The show has ended.', 30000);
}

// Figures, not verdicts: how long a viewer waits depends on the machine, so the tests check the
// order of things and print the times; bench/page_load.js measures them.
test('a start click while the files come shows their progress, then the show', async () => {
    // The soundtrack is held back until the progress has been seen, however slow the machine.
    let releaseSoundtrack;
    const held = new Promise((resolve) => { releaseSoundtrack = resolve; });
    const session = await timing.openOnLink({
        pageDir: program, dataDir, link: timing.slowLink,
        intercept: (relative) => (relative === 'soundtrack.mp3' ? held : undefined),
    });
    const { page } = session;
    try {
        const dialogAt = await startButtonShown(page);
        const share = await page.evaluate(() => window.shareAtDialog);
        assert.ok(share < 0.5, `the dialog came when ${share} of the show's bytes were in`);
        await page.click('.dialog button.default');
        await page.waitForFunction(() => !document.getElementById('progress').hidden,
                                   { timeout: 30000, polling: 50 });
        assert.match(await show.statusText(page), /^Loading the show: \d+ of 36 files/);
        // The bytes as soon as the page has the sizes.
        const total = (showBytes() / 1e6).toFixed(1);
        await page.waitForFunction(() => / MB$/.test(document.getElementById('status-text').textContent),
                                   { timeout: 30000, polling: 50 });
        const text = await show.statusText(page);
        assert.match(text, /^Loading the show: \d+ of 36 files, \d+\.\d of \d+\.\d MB$/);
        assert.ok(text.endsWith(` of ${total} MB`), `${text}: the show's files hold ${total} MB`);
        await page.screenshot({ path: path.join(outputDir, 'loading.png') });
        releaseSoundtrack();
        // No second click: the show starts on its own, with the audio the first one unlocked.
        const frameAt = await firstFrameAt(page);
        const lastByte = await lastByteAt(page);
        assert.ok(frameAt > lastByte, 'the show started before its files were in');
        assert.equal(await page.evaluate(() => Pelvaro.audio.context.state), 'running');
        assert.ok(await page.$eval('#progress', (bar) => bar.hidden));
        console.log(`on the link: the start button ${dialogAt.toFixed(0)} ms after navigation, ` +
                    `the last byte at ${lastByte.toFixed(0)} ms, the first frame ` +
                    `${(frameAt - lastByte).toFixed(0)} ms after it`);
        await leave(page);
    } finally {
        releaseSoundtrack();
        await session.close();
    }
});

test('a start click after the files are in fetches nothing more', async () => {
    const served = [];
    const session = await timing.openOnLink({ pageDir: program, dataDir, link: timing.slowLink,
                                              intercept: (relative) => { served.push(relative); } });
    const { page } = session;
    try {
        await startButtonShown(page);
        await page.waitForFunction(() => Pelvaro.files.complete, { timeout: 120000, polling: 100 });
        const before = served.length;
        const clickAt = await page.evaluate(() => performance.now());
        await page.click('.dialog button.default');
        const frameAt = await firstFrameAt(page);
        assert.equal(await page.evaluate(() => document.getElementById('progress').hidden), true);
        // The page's own files may still be asked for, to keep them for the next visit: from the
        // browser's cache where it has them, which this test turns off.
        assert.deepEqual(served.slice(before).filter((name) => /^(gfx\/|soundtrack)/.test(name)), []);
        console.log(`on the link: the first frame ${(frameAt - clickAt).toFixed(0)} ms after a ` +
                    'start click with the files in');
        await leave(page);
    } finally {
        await session.close();
    }
});

// Each case: chromium's flag or a script run before the page's, and the words the page must say.
// Without WebGL the dialog comes as always, as the question is asked once it is up, and the start
// click is told; without WebAssembly there is no program to put it up.
const lacks = [
    { what: 'WebGL', flags: ['--disable-webgl'], dialog: true,
      says: /has no WebGL, which the show needs/ },
    // Chromium has no switch that takes WebAssembly away.
    { what: 'WebAssembly', takeAway: () => { delete window.WebAssembly; }, dialog: false,
      says: /has no WebAssembly, which the show needs/ },
];

for (const { what, flags, takeAway, dialog, says } of lacks) {
    test(`a browser with no ${what} is told so, and fetches none of the show`, async () => {
        const requested = [];
        const session = await show.openShow({
            pageDir: program, dataDir, flags, waitForDialog: dialog,
            intercept: (relative) => { requested.push(relative); },
            beforeLoad: async (page) => {
                if (takeAway) await page.evaluateOnNewDocument(takeAway);
            },
        });
        const { page, pageErrors } = session;
        try {
            if (dialog)
                await page.click('.dialog button.default');
            await page.waitForFunction(() => !document.getElementById('status').hidden &&
                                             document.getElementById('status-text').textContent,
                                       { timeout: 30000 });
            const text = await show.statusText(page);
            assert.match(text, says);
            assert.match(text, /another browser/);
            assert.deepEqual(pageErrors, []);
            assert.equal(await page.$('.layer:not([hidden]) .dialog'), null);
            assert.ok(requested.includes('index.html'), `the server was asked for ${requested}`);
            assert.deepEqual(requested.filter((name) => /^(gfx\/|soundtrack)/.test(name)), []);
        } finally {
            await session.close();
        }
    });
}
