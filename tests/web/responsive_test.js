// The setup dialog answers at once while the show's files come at full speed over the loopback:
// after the dialog is painted, no task holds the page's thread over 50 ms (chromium's trace, by the
// thread's own time, which a busy machine does not stretch), and a click on a resolution at a
// quarter, a half and three quarters of the show's bytes is shown within 100 ms.
// Usage: node responsive_test.js PAGE_DIR DATA_DIR OUTPUT_DIR
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { performance } = require('perf_hooks');
const { test, before, after } = require('node:test');
const show = require('./show_page');
const timing = require('./page_timing');

const [pageDir, dataDir, outputDir] = process.argv.slice(2);
let program;
before(() => ({ program } = show.testFolders(pageDir, outputDir)));

const longestTaskMs = 50;
const clickEffectMs = 100;

// The tasks of the page's own thread (the renderer's main thread whose events name the page's
// address) from the moment on, each {at, wallMs, threadMs}, on the trace's clock.
function pageTasks(trace, url, fromTs, untilTs) {
    const events = trace.traceEvents;
    const mains = events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain');
    const naming = (main) => events.filter((e) => e.pid === main.pid && e.tid === main.tid &&
                                                  JSON.stringify(e.args ?? {}).includes(url)).length;
    const main = mains.reduce((best, next) => (naming(next) > naming(best) ? next : best));
    const own = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X');
    // What took most of a task, for a failure's message.
    const inside = (task) => own.filter((e) => e !== task && e.ts >= task.ts && e.ts < task.ts + task.dur)
        .sort((a, b) => b.dur - a.dur).slice(0, 4)
        .map((e) => `${e.name} ${(e.dur / 1000).toFixed(1)} ms`).join(', ');
    return own.filter((e) => e.name === 'ThreadControllerImpl::RunTask' && e.ts >= fromTs && e.ts <= untilTs)
        .map((e) => ({ at: e.ts, wallMs: e.dur / 1000, threadMs: (e.tdur ?? e.dur) / 1000,
                       inside: e.tdur > longestTaskMs * 1000 ? inside(e) : '' }));
}

test('the dialog answers at once while the show loads', { timeout: 180000 }, async () => {
    const tracePath = path.join(outputDir, 'responsive-trace.json');
    // The show's files are served at full speed, except that at each share of their bytes that
    // a press waits for, the next request is held until the press has been shown: however slow
    // the test's own look at the page, it presses while the show loads, at that share.
    const isShowFile = (name) => /^(gfx\/pic\d\d\.png|soundtrack\.mp3)$/.test(name);
    const total = fs.readdirSync(path.join(dataDir, 'gfx')).filter((name) => name.endsWith('.png'))
        .map((name) => `gfx/${name}`).concat('soundtrack.mp3')
        .reduce((sum, name) => sum + fs.statSync(path.join(dataDir, name)).size, 0);
    let servedBytes = 0;
    let gate = null;
    const gateAt = (share) => {
        let open;
        let reach;
        const opened = new Promise((resolve) => { open = resolve; });
        const reached = new Promise((resolve) => { reach = resolve; });
        return { share, opened, open, reached, reach };
    };
    const session = await timing.openOnLink({
        pageDir: program, dataDir, link: null,
        served: ({ relative, status, bytes }) => {
            if (isShowFile(relative) && status === 200) servedBytes += bytes;
        },
        intercept: (relative) => {
            if (!gate || !isShowFile(relative) || servedBytes < gate.share * total) return undefined;
            gate.reach();
            return gate.opened;
        },
        beforeLoad: async (page) => {
            await page.tracing.start({ path: tracePath, categories: ['toplevel', 'blink.user_timing', 'devtools.timeline', 'v8'] });
            await page.evaluateOnNewDocument(() => {
                // When each radio button showed its check, by the machine's clock, which the
                // test's own shares.
                window.checkedAt = new Map();
                new MutationObserver((changes) => {
                    for (const { target } of changes)
                        if (target.classList?.contains('radio') && target.classList.contains('checked'))
                            checkedAt.set(target.textContent, performance.timeOrigin + performance.now());
                }).observe(document, { subtree: true, attributes: true, attributeFilter: ['class'] });
            });
        },
    });
    const { page } = session;
    try {
        await page.waitForSelector('.layer:not([hidden]) .dialog', { timeout: 60000 });
        // At each share of the bytes, a press on a radio button that is not checked: 1024x768
        // at the quarters, another between them.
        const presses = [[0.25, '1024x768'], [0.375, '640x480'], [0.5, '1024x768'],
                         [0.625, '640x480'], [0.75, '1024x768']];
        const delays = [];
        for (const [share, caption] of presses) {
            gate = gateAt(share);
            await gate.reached;
            const [radio] = await page.$$(`xpath/.//div[@role="radio"][normalize-space()="${caption}"]`);
            const pressedShare = await page.evaluate(() => Pelvaro.files.progress().share);
            const box = await radio.boundingBox();
            const pressedAt = performance.timeOrigin + performance.now();
            await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
            await page.waitForFunction((name) => checkedAt.has(name), { timeout: 10000 }, caption);
            const delay = await page.evaluate((name) => checkedAt.get(name), caption) - pressedAt;
            await page.evaluate((name) => checkedAt.delete(name), caption);
            delays.push({ share: pressedShare, caption, delay });
            gate.open();
        }
        gate = null;
        const loadingAtLastPress = await page.evaluate(() => !Pelvaro.files.complete);
        await page.waitForFunction(() => Pelvaro.files.complete, { timeout: 60000, polling: 100 });
        await page.tracing.stop();

        for (const { share, caption, delay } of delays)
            console.log(`${caption} pressed at ${(share * 100).toFixed(0)} % of the bytes: checked ` +
                        `${delay.toFixed(1)} ms later`);
        const off = delays.filter(({ share }, i) => share < presses[i][0] - 0.05 || share > presses[i][0] + 0.2);
        assert.deepEqual(off, [], 'presses not at the shares wanted');
        const slow = delays.filter(({ delay }) => delay > clickEffectMs);
        assert.deepEqual(slow, [], `presses shown later than ${clickEffectMs} ms`);
        assert.ok(loadingAtLastPress, 'the show was all in before the last press was shown');

        const trace = JSON.parse(fs.readFileSync(tracePath));
        const painted = trace.traceEvents.find((e) => e.name === 'dialog-painted');
        assert.ok(painted, 'the trace has no mark of the dialog painted');
        const tasks = pageTasks(trace, new URL(page.url()).host, painted.ts, Infinity);
        const longest = tasks.reduce((most, task) => (task.threadMs > most.threadMs ? task : most));
        console.log(`${tasks.length} tasks of the page's thread after the dialog was painted; the ` +
                    `longest ${longest.threadMs.toFixed(1)} ms of the thread's time ` +
                    `(${longest.wallMs.toFixed(1)} ms on the clock), ` +
                    `${((longest.at - painted.ts) / 1000).toFixed(0)} ms after the paint`);
        const long = tasks.filter((task) => task.threadMs > longestTaskMs);
        assert.deepEqual(long, [], `tasks longer than ${longestTaskMs} ms after the dialog was painted`);
    } finally {
        await session.close();
    }
});
