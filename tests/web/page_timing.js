// The page on a link of a given speed with no cache, as a viewer far from the server meets it,
// and the moments a viewer waits for, by the browser's own clock from the navigation on.
'use strict';
const show = require('./show_page');

// A link of 25 Mbit/s each way with 40 ms of latency; null is the loopback as it is.
const slowLink = { offline: false, latency: 40, downloadThroughput: 25e6 / 8,
                   uploadThroughput: 25e6 / 8 };

// A tab on the link, in which the times of the dialog's first paint (also a mark in chromium's
// trace, 'dialog-painted') and of the page's first frame are kept, and the share of the show's
// bytes in at that paint.
// beforeLoad(page), when given, prepares the tab further.
async function openOnLink({ pageDir, dataDir, link, beforeLoad, intercept, served }) {
    return show.openShow({
        pageDir, dataDir, waitForDialog: false, intercept, served,
        // The viewer's click, not chromium's test default, lets the audio play.
        flags: ['--autoplay-policy=user-gesture-required'],
        beforeLoad: async (page) => {
            const client = await page.target().createCDPSession();
            await client.send('Network.enable');
            await client.send('Network.setCacheDisabled', { cacheDisabled: true });
            if (link) await client.send('Network.emulateNetworkConditions', link);
            await page.evaluateOnNewDocument(() => {
                // Before the page's own listener, which starts the program.
                document.addEventListener('DOMContentLoaded', () => {
                    const dialogs = Pelvaro.dialogs;
                    const showDialog = dialogs.show.bind(dialogs);
                    dialogs.show = (id) => {
                        showDialog(id);
                        requestAnimationFrame(() => {
                            if (window.dialogShownAt !== undefined)
                                return;
                            window.dialogShownAt = performance.now();
                            performance.mark('dialog-painted');
                            window.shareAtDialog = Pelvaro.files.progress().share;
                        });
                    };
                    const display = Pelvaro.display;
                    const next = display.nextFrame.bind(display);
                    display.nextFrame = () => {
                        window.firstFrameAt ??= performance.now();
                        return next();
                    };
                });
            });
            if (beforeLoad) await beforeLoad(page);
        },
    });
}

// When the setup dialog, with its start button, was first painted.
async function startButtonShown(page) {
    await page.waitForSelector('.layer:not([hidden]) .dialog button.default',
                               { visible: true, timeout: 60000 });
    await page.waitForFunction(() => window.dialogShownAt !== undefined, { polling: 50 });
    return page.evaluate(() => window.dialogShownAt);
}

// What the page and its workers fetched, each with its times on the page's clock.
async function resources(page) {
    const timeline = () => ({ origin: performance.timeOrigin,
                              entries: performance.getEntriesByType('resource').map((entry) => entry.toJSON()) });
    const own = await page.evaluate(timeline);
    const theirs = await Promise.all(page.workers().map((worker) => worker.evaluate(timeline).catch(() => null)));
    return [own, ...theirs.filter(Boolean)].flatMap(({ origin, entries }) => entries.map((entry) => ({
        ...entry, responseEnd: entry.responseEnd + origin - own.origin,
    })));
}

// When the last of the show's files was in.
async function lastByteAt(page) {
    return Math.max(...(await resources(page))
        .filter((entry) => /\/(gfx\/pic\d\d\.png|soundtrack\.mp3)$/.test(entry.name))
        .map((entry) => entry.responseEnd));
}

// The bytes that came over the link until the moment.
async function bytesBy(page, ms) {
    return (await resources(page)).filter((entry) => entry.responseEnd <= ms)
        .reduce((sum, entry) => sum + entry.transferSize, 0);
}

async function firstFrameAt(page) {
    await page.waitForFunction(() => window.firstFrameAt !== undefined,
                               { timeout: 120000, polling: 50 });
    return page.evaluate(() => window.firstFrameAt);
}

module.exports = { slowLink, openOnLink, startButtonShown, lastByteAt, bytesBy, firstFrameAt };
