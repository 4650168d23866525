// A second visit to the page in the same browser: it fetches little more than the server's "not
// modified" for each file, a picture replaced on the server is fetched again, and with the server
// gone and the browser offline the dialog still comes and the show plays.
// Usage: node next_visit_test.js PAGE_DIR OUTPUT_DIR
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { test, before } = require('node:test');
const show = require('./show_page');
const { engine, launch, openPage } = require('./browser');
const { start } = require('../../scripts/serve-web');
const { writeSolidPictures } = require('./solid_pictures');

const [pageDir, outputDir] = process.argv.slice(2);
let program;
let data;
let colours;
before(() => ({ program, data, colours } = show.testFolders(pageDir, outputDir, { solid: true })));

const secondVisitBytes = 100 * 1024;

// A visit: the page opened in a new tab until the show's files are in; what the server sent.
async function visit(browser, url, answers) {
    const first = answers.length;
    const opened = await openPage(browser, url);
    await opened.page.waitForSelector('.layer:not([hidden]) .dialog', { timeout: 60000 });
    await opened.page.waitForFunction(() => Pelvaro.files.complete, { timeout: 60000, polling: 100 });
    return { ...opened, sent: () => answers.slice(first) };
}

test('a next visit fetches only what changed, and plays with the network off', { timeout: 240000 }, async () => {
    const answers = [];
    let browser;
    let server = await start({ pageDir: program, dataDir: data, served: (answer) => answers.push(answer),
                               pageScript: () => browser?.pageScript?.() });
    const launched = await launch();
    ({ browser } = launched);
    const { close } = launched;
    try {
        // The first visit, until the service worker has kept the page.
        const first = await visit(browser, server.url, answers);
        await first.page.waitForFunction(async () => {
            const keys = await (await caches.open('pelvaro')).keys();
            return navigator.serviceWorker.controller !== null &&
                   keys.some((request) => request.url.endsWith('/pelvaro.wasm'));
        }, { timeout: 30000, polling: 200 });
        assert.deepEqual(first.pageErrors, []);
        await first.page.close();

        const second = await visit(browser, server.url, answers);
        const bytes = second.sent().reduce((sum, { bytes }) => sum + bytes, 0);
        const full = second.sent().filter(({ status }) => status === 200).map(({ relative }) => relative);
        console.log(`the second visit: ${second.sent().length} answers, ${bytes} bytes; in full: ${full}`);
        assert.ok(bytes < secondVisitBytes, `the second visit took ${bytes} bytes`);
        assert.deepEqual(full.filter((name) => /^(gfx\/|soundtrack)/.test(name)), []);
        await second.page.close();

        // A picture of another colour in place of the first.
        writeSolidPictures(path.join(data, 'other'));
        fs.copyFileSync(path.join(data, 'other', 'gfx', 'pic01.png'), path.join(data, 'gfx', 'pic00.png'));
        const third = await visit(browser, server.url, answers);
        const picture = third.sent().filter(({ relative }) => relative === 'gfx/pic00.png');
        assert.deepEqual(picture.map(({ status }) => status), [200]);
        await third.page.close();

        // No server and no network.
        const address = server.url;
        await server.close();
        server = null;
        // Only chromium can be told it is offline; elsewhere the server alone is gone.
        const offline = await openPage(browser, address, {
            beforeLoad: async (page) => engine === 'chromium' && page.setOfflineMode(true),
        });
        const { page } = offline;
        await page.waitForSelector('.layer:not([hidden]) .dialog', { timeout: 60000 });
        await show.holdClock(page, 5000);
        await show.stepFrames(page);
        await page.click('.dialog button.default');
        // The folder has no soundtrack, which the show says in a box before it plays on.
        await page.waitForSelector('.message-box', { timeout: 30000 });
        await page.click('.message-box button');
        await show.firstFrame(page);
        // The show's first picture is the one the third visit kept.
        show.assertColour(await show.frameAt(page, 5600), colours[1], 'offline, at 600 ms');
        await show.runFreely(page);
        await page.screenshot({ path: path.join(outputDir, 'offline-first-picture.png') });
        assert.deepEqual(offline.pageErrors, []);
    } finally {
        await close();
        if (server) await server.close();
    }
});
