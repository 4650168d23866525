// The music starts with the pictures from the start click, whatever the viewer chose and however
// late the files come: with Fullscreen ticked, and windowed with a picture the server holds back
// until after the click. The audio context runs, the music's place keeps the pictures' time, and
// where the browser plays into a sound server of the test's, its sink hears the music. Where the
// browser holds the sound back (the start given by a script, not the viewer), a line says so and a
// click on the picture starts the music at the show's time, not from its beginning.
// Usage: node sound_start_test.js PAGE_DIR SOUNDTRACK_MP3 [RUNS]
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const { test, before } = require('node:test');
const { engine } = require('./browser');
const { loudestHeard } = require('./own_desktop');
const show = require('./show_page');

const [pageDir, mp3File, runs = '1'] = process.argv.slice(2);

let program;
let data;
before(() => {
    ({ program, data } = show.testFolders(pageDir, os.tmpdir(), { solid: true }));
    fs.copyFileSync(mp3File, `${data}/soundtrack.mp3`);
});

// Before the page's scripts: each buffer source's start, with the context's clock and the page's.
function watchStarts() {
    window.sourceStarts = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function(when = 0, offset = 0, ...rest) {
        sourceStarts.push({ context: this.context.currentTime, offset, clock: Pelvaro.clock() });
        return start.call(this, when, offset, ...rest);
    };
    document.addEventListener('DOMContentLoaded', () => {
        const { play } = Pelvaro.audio;
        // The show's time starts once the output has taken the music.
        Pelvaro.audio.play = (...args) => {
            play(...args);
            window.showZero = Pelvaro.clock();
        };
    });
}

// The context's clock and the page's, in seconds.
const clocks = (page) => page.evaluate(() => ({ music: Pelvaro.audio.context.currentTime,
                                                pictures: Pelvaro.clock() / 1000 }));

// The music runs from the pictures' time where it started, and its clock keeps theirs.
async function assertInStep(page, browser) {
    await page.waitForFunction(() => Pelvaro.audio.context?.state === 'running' &&
                                     window.sourceStarts?.length > 0,
                               { timeout: 60000, polling: 100 });
    const { started, zero } = await page.evaluate(() => ({
        started: sourceStarts[sourceStarts.length - 1], zero: showZero }));
    const showTime = Math.max(0, (started.clock - zero) / 1000);
    assert.ok(Math.abs(started.offset - showTime) < 0.1,
              `the music started at ${started.offset} s where the pictures were at ${showTime} s`);
    // The context's clock moves on with the show's. How evenly is the machine's: on a busy one,
    // Firefox's audio thread fell behind by a sixth, and WebKit's caught up by a quarter at once.
    const before = await clocks(page);
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const after = await clocks(page);
    const music = after.music - before.music;
    const pictures = after.pictures - before.pictures;
    assert.ok(pictures > 2.5 && music > pictures / 3,
              `the music went on ${music.toFixed(3)} s while the pictures went on ${pictures.toFixed(3)} s`);
    if (browser.sound) {
        const loudest = await loudestHeard(browser.sound, 1500);
        assert.ok(loudest > 0.01, `the sink heard nothing louder than ${loudest}`);
    }
}

async function checkboxPlace(page, caption) {
    return page.$$eval('.dialog .client > *', (items, wanted) =>
        items.findIndex((item) => item.textContent === wanted), caption);
}

// Each case: whether Fullscreen stays ticked, and whether a picture comes only after the click.
const cases = [
    { name: 'with Fullscreen ticked', fullscreen: true, late: false },
    { name: 'windowed, with a picture still on its way at the click', fullscreen: false, late: true },
];

for (const { name, fullscreen, late } of cases) {
    for (let run = 1; run <= Number(runs); run++) {
        test(`the music starts with the pictures ${name}${runs > 1 ? ` (run ${run})` : ''}`,
             { timeout: 180000 }, async () => {
            let release;
            const heldBack = new Promise((resolve) => { release = resolve; });
            const session = await show.openShow({
                pageDir: program, dataDir: data,
                intercept: late ? (relative) => (relative === 'gfx/pic34.png' ? heldBack : undefined)
                    : undefined,
                beforeLoad: (page) => page.evaluateOnNewDocument(watchStarts),
            });
            const { page, pageErrors } = session;
            try {
                const place = await checkboxPlace(page, 'Fullscreen');
                const ticked = await page.$eval(`.dialog [data-place="${place}"]`,
                                                (box) => box.getAttribute('aria-checked'));
                assert.equal(ticked, 'true', 'Fullscreen is the dialog\'s default');
                if (!fullscreen) {
                    await page.click(`.dialog [data-place="${place}"]`);
                    await page.waitForFunction((at) => document.querySelector(
                        `.dialog [data-place="${at}"]`).getAttribute('aria-checked') === 'false', {}, place);
                } else {
                    await page.waitForFunction(() => Pelvaro.files.complete, { timeout: 60000 });
                }
                await page.click('.dialog button.default');
                if (late) {
                    await page.waitForSelector('#progress:not([hidden])', { timeout: 30000 });
                    setTimeout(release, 1500);
                }
                await assertInStep(page, session.browser);
                assert.deepEqual(session.pageErrors, []);
                assert.ok(await page.$eval('#sound-off', (line) => line.hidden), 'the line shows');
                await page.keyboard.press('Escape');
                await show.waitForStatus(page, 'The show has ended.', 60000);
            } finally {
                release();
                await session.close();
            }
            assert.deepEqual(pageErrors, []);
        });
    }
}

// Puppeteer runs its scripts as the viewer's gestures.
const holdsBack = engine === 'webkit';
test('where the browser holds the sound back, a click starts it at the show\'s time',
     { timeout: 180000, skip: !holdsBack && `${engine} lets every script of the test start sound` }, async () => {
    const session = await show.openShow({
        pageDir: program, dataDir: data,
        beforeLoad: (page) => page.evaluateOnNewDocument(watchStarts),
    });
    const { page } = session;
    try {
        await page.waitForFunction(() => Pelvaro.files.complete, { timeout: 60000 });
        // A script's click is no gesture of the viewer's.
        await page.evaluate(() => document.querySelector('.dialog button.default').click());
        await page.waitForSelector('#sound-off:not([hidden])', { timeout: 60000 });
        assert.equal(await page.evaluate(() => Pelvaro.audio.context.state), 'suspended');
        await new Promise((resolve) => setTimeout(resolve, 2000));
        await page.click('#canvas');
        await assertInStep(page, session.browser);
        const [{ offset }] = await page.evaluate(() => sourceStarts);
        assert.ok(offset > 2, `the music started ${offset} s in`);
        assert.ok(await page.$eval('#sound-off', (line) => line.hidden), 'the line stays');
        await page.keyboard.press('Escape');
        await show.waitForStatus(page, 'The show has ended.', 60000);
        assert.deepEqual(session.pageErrors, []);
    } finally {
        await session.close();
    }
});
