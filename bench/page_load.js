// What a viewer of the page waits for, on the loopback as it is and on a 25 Mbit/s link with
// 40 ms of latency, with no cache, on the show's own data: medians of a few runs, each in a new
// browser. Times are from the navigation on, by the browser's clock.
// Usage: NODE_PATH=build-web/npm/node_modules node bench/page_load.js PAGE_DIR DATA_DIR [ROUNDS]
'use strict';
const fs = require('fs');
const show = require('../tests/web/show_page');
const timing = require('../tests/web/page_timing');

const [pageDir, dataDir, rounds = '3'] = process.argv.slice(2);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function leave(page) {
    await page.keyboard.press('Escape');
    await show.waitForStatus(page, 'The show has ended.', 30000);
}

// A start click as soon as the dialog is there; then "Start again" with the files in.
async function round(program, link) {
    const session = await timing.openOnLink({ pageDir: program, dataDir, link });
    const { page } = session;
    try {
        const dialog = await timing.startButtonShown(page);
        const beforeDialog = await timing.bytesBy(page, dialog);
        await page.click('.dialog button.default');
        const frame = await timing.firstFrameAt(page);
        const lastByte = await timing.lastByteAt(page);
        const firstRun = await timing.bytesBy(page, Infinity);
        await leave(page);
        await page.evaluate(() => { window.firstFrameAt = window.dialogShownAt = undefined; });
        await page.click('#again');
        await timing.startButtonShown(page);
        const click = await page.evaluate(() => performance.now());
        await page.click('.dialog button.default');
        const again = await timing.firstFrameAt(page);
        const secondRun = (await timing.bytesBy(page, Infinity)) - firstRun;
        await leave(page);
        return {
            'start button, ms': dialog,
            'MB before the start button': beforeDialog / 1e6,
            'last byte of the show, ms': lastByte,
            'first frame after the last byte, ms': frame - lastByte,
            'MB of the first run': firstRun / 1e6,
            'first frame after a start with the files in, ms': again - click,
            'MB of a second run': secondRun / 1e6,
        };
    } finally {
        await session.close();
    }
}

(async () => {
    const program = show.programFolder(pageDir);
    try {
        for (const [name, link] of [['loopback', null], ['25 Mbit/s, 40 ms', timing.slowLink]]) {
            const results = [];
            for (let i = 0; i < Number(rounds); ++i)
                results.push(await round(program, link));
            console.log(`${name}:`);
            for (const key of Object.keys(results[0]))
                console.log(`  ${key}: ${median(results.map((r) => r[key])).toFixed(key.startsWith('MB') ? 2 : 0)}`);
        }
    } finally {
        fs.rmSync(program, { recursive: true, force: true });
    }
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
