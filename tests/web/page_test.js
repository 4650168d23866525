// The page with 35 pictures of distinct solid colours beside it and no soundtrack: its setup
// dialog, the box for the missing soundtrack, the pictures the timeline shows in the first
// seconds, the trace, and the ways a run ends.
// Usage: node page_test.js PAGE_DIR OUTPUT_DIR
'use strict';
const assert = require('assert/strict');
const path = require('path');
const { test, before } = require('node:test');
const show = require('./show_page');

const [pageDir, outputDir] = process.argv.slice(2);
let program;
let data;
let colours;
before(() => ({ program, data, colours } = show.testFolders(pageDir, outputDir, { solid: true })));

test('a run from the setup dialog to Escape', async () => {
    const session = await show.openShow({ pageDir: program, dataDir: data });
    const { page, consoleMessages } = session;
    try {
        await page.screenshot({ path: path.join(outputDir, 'dialog.png') });
        const captions = await page.$$eval('.dialog .client > *', (items) =>
            items.map((item) => item.textContent));
        assert.deepEqual(captions.filter(Boolean), [
            'start', 'abort', 'Options', 'Fullscreen', 'Sound', '640x480', '800x600', '1024x768',
            '1280x1024', '32bpp zbuffer', '32bpp mode', 'about',
        ]);
        assert.deepEqual(await page.$$eval('.dialog u', (marks) => marks.map((u) => u.textContent)),
                         ['s', 'a', 'o']);

        // The dialog has no cancel button: Escape leaves it open.
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => Pelvaro.input.pending === 0);
        assert.ok(await page.$('.layer:not([hidden]) .dialog'), 'Escape closed the dialog');

        await show.holdClock(page, 5000);
        await show.stepFrames(page);
        await page.evaluate(() => {
            const box = Pelvaro.messageBox;
            window.boxesShown = 0;
            Pelvaro.messageBox = (...args) => {
                ++boxesShown;
                return box(...args);
            };
        });
        await page.click('.dialog button.default');
        await page.waitForSelector('.message-box', { timeout: 30000 });
        assert.equal(await page.$eval('.message-box .title-bar', (bar) => bar.textContent),
                     'DUDIZA ZA ZUDOVOV');
        assert.equal(await page.$eval('.message-box .message', (text) => text.textContent),
                     'File not found');
        await page.screenshot({ path: path.join(outputDir, 'message-box.png') });
        await page.click('.message-box button');

        // The clock stood still from the start click: the show's zero is 5000.
        await show.firstFrame(page);
        for (const [ms, slot] of [[600, 0], [2600, 1], [8000, 3]])
            show.assertColour(await show.frameAt(page, 5000 + ms), colours[slot], `at ${ms} ms`);
        await show.runFreely(page);
        await page.screenshot({ path: path.join(outputDir, 'picture-3.png') });

        assert.match(show.printed(consoleMessages).join(''), /^defaultdefault/);
        assert.equal(await page.evaluate(() => boxesShown), 1);
        assert.deepEqual(show.drawingComplaints(consoleMessages), []);

        await page.keyboard.press('Escape');
        await show.waitForStatus(page, 'The show has ended.', 30000);
        assert.ok(await page.$eval('#canvas', (canvas) => canvas.hidden));
        assert.ok(await page.$eval('#again', (button) => !button.hidden));
    } finally {
        await session.close();
    }
});

// One run with the clock held: its box, its trace's labels and the colours at three moments, to
// Escape.
async function heldRun(page, consoleMessages) {
    await show.holdClock(page, 5000);
    await show.stepFrames(page);
    const printedBefore = show.printed(consoleMessages).length;
    await page.click('.dialog button.default');
    await page.waitForSelector('.message-box', { timeout: 30000 });
    const box = await page.$eval('.message-box .message', (text) => text.textContent);
    await page.click('.message-box button');
    await show.firstFrame(page);
    const centres = [];
    for (const ms of [600, 2600, 8000])
        centres.push(await show.frameAt(page, 5000 + ms));
    await show.runFreely(page);
    await page.keyboard.press('Escape');
    await show.waitForStatus(page, 'The show has ended.', 30000);
    // Each label once for each run of it: how many frames run freely before Escape varies.
    const labels = show.printed(consoleMessages).slice(printedBefore)
        .filter((label, i, all) => i === 0 || label !== all[i - 1]);
    return { box, centres, labels };
}

// "Start again" runs a new program on the files and code the page has: nothing is fetched anew.
test('"Start again" runs the show again without fetching it again', async () => {
    const served = [];
    const session = await show.openShow({ pageDir: program, dataDir: data,
                                          intercept: (relative) => { served.push(relative); } });
    const { page, consoleMessages, pageErrors } = session;
    try {
        await page.waitForFunction(() => Pelvaro.files.complete, { timeout: 60000 });
        const first = await heldRun(page, consoleMessages);
        const before = served.length;
        await page.click('#again');
        await page.waitForSelector('.layer:not([hidden]) .dialog', { timeout: 60000 });
        const second = await heldRun(page, consoleMessages);
        assert.deepEqual(second, first);
        assert.equal(first.box, 'File not found');
        assert.ok(first.labels.length > 0, 'the first run printed nothing');
        assert.deepEqual(served.slice(before), []);
        assert.deepEqual(pageErrors, []);
    } finally {
        await session.close();
    }
});

// The browser takes Escape for itself in its fullscreen and leaves it: that is the viewer's
// Escape to the show.
test('leaving the browser\'s fullscreen ends the show', async () => {
    const session = await show.openShow({ pageDir: program, dataDir: data });
    const { page } = session;
    try {
        await page.click('.dialog button.default');
        await page.waitForSelector('.message-box', { timeout: 30000 });
        await page.click('.message-box button');
        await page.waitForFunction(() => Pelvaro.display.framesShown > 0 && document.fullscreenElement);
        await page.evaluate(() => document.exitFullscreen());
        await show.waitForStatus(page, 'The show has ended.', 30000);
    } finally {
        await session.close();
    }
});

// The dialog answered with the mouse or with the keyboard, by the button's mnemonic.
const abortAnswers = {
    'a click': async (page) => {
        const place = await page.$$eval('.dialog .client > *', (items) =>
            items.findIndex((item) => item.textContent === 'abort'));
        await page.click(`.dialog [data-place="${place}"]`);
    },
    'Alt+A': async (page) => {
        await page.keyboard.down('Alt');
        await page.keyboard.press('KeyA');
        await page.keyboard.up('Alt');
    },
};

for (const [answer, give] of Object.entries(abortAnswers)) {
    test(`"&abort" by ${answer} ends the run before any frame`, async () => {
        const session = await show.openShow({ pageDir: program, dataDir: data });
        const { page } = session;
        try {
            await give(page);
            await show.waitForStatus(page, 'The show ended before it started.', 30000);
            assert.equal(await page.evaluate(() => Pelvaro.display.framesShown), 0);
            assert.ok(await page.$eval('#canvas', (canvas) => canvas.hidden));
            assert.deepEqual(show.printed(session.consoleMessages), []);
        } finally {
            await session.close();
        }
    });
}
