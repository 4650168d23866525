// The page with the show's own pictures and soundtrack, played in real time to its end: the
// distinct labels of its trace, in order, are the Linux program's, and its audio runs.
// Usage: node whole_show_test.js PAGE_DIR DATA_DIR OUTPUT_DIR LINUX_CAPTURE
'use strict';
const assert = require('assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test } = require('node:test');
const show = require('./show_page');

const [pageDir, dataDir, outputDir, linuxCapture] = process.argv.slice(2);
fs.mkdirSync(outputDir, { recursive: true });

// Each label once for each run of it.
const runs = (labels) => labels.filter((label, i) => i === 0 || label !== labels[i - 1]);

// The Linux program's trace is one unbroken run of labels; it is read back with the labels the
// page printed, longest first, and any text they do not account for is kept as it stands.
function linuxLabels(vocabulary) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pelvaro-linux-'));
    try {
        const trace = execFileSync(linuxCapture, ['--data', dataDir, '--size', '64x48', '--out',
                                                  path.join(folder, 'show.mp4')],
                                   { encoding: 'utf8', maxBuffer: 64 << 20, stdio: ['ignore', 'pipe', 'inherit'] });
        const known = [...vocabulary].sort((a, b) => b.length - a.length);
        const labels = [];
        for (let at = 0; at < trace.length;) {
            const label = known.find((candidate) => trace.startsWith(candidate, at));
            const next = label ?? trace.slice(at, at + 1);
            if (label || labels.length === 0 || known.includes(labels[labels.length - 1]))
                labels.push(next);
            else
                labels[labels.length - 1] += next;
            at += next.length;
        }
        return labels;
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// Whether the screenshot's columns at the sides (where 960 of 1280 leave bars) are all black, and
// whether the picture's are.
async function barColumns(page, png) {
    return page.evaluate(async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const context = new OffscreenCanvas(image.width, image.height).getContext('2d');
        context.drawImage(image, 0, 0);
        const black = (x0, x1) => {
            const pixels = context.getImageData(x0, 0, x1 - x0, image.height).data;
            return pixels.every((value, i) => i % 4 === 3 || value === 0);
        };
        return { left: black(0, 155), picture: black(165, 1115), right: black(1125, 1280) };
    }, png.toString('base64'));
}

async function audioNow(page) {
    return page.evaluate(() => ({
        state: Pelvaro.audio.context && Pelvaro.audio.context.state,
        time: Pelvaro.audio.context ? Pelvaro.audio.context.currentTime : 0,
    }));
}

test('the whole show in the page, beside the Linux program', { timeout: 400000 }, async () => {
    assert.ok(linuxCapture, 'no Linux pelvaro-capture to compare with (PELVARO_LINUX_CAPTURE)');
    assert.ok(fs.existsSync(path.join(dataDir, 'soundtrack.mp3')), `no show data in ${dataDir}`);
    // A wide screen: fullscreen, as ticked, keeps the picture's 4:3 shape between black bars.
    const session = await show.openShow({ pageDir: show.programFolder(pageDir), dataDir,
                                          viewport: { width: 1280, height: 720 } });
    const { page, consoleMessages, waitForConsole } = session;
    try {
        await page.evaluate(() => {
            const next = Pelvaro.display.nextFrame.bind(Pelvaro.display);
            window.frameTimes = [];
            Pelvaro.display.nextFrame = () => {
                frameTimes.push(performance.now());
                return next();
            };
            // The show takes its time zero just after the soundtrack starts, while its first
            // frame may come late on a busy machine.
            const play = Pelvaro.audio.play.bind(Pelvaro.audio);
            Pelvaro.audio.play = () => {
                play();
                window.showStartedAt = performance.now();
            };
        });
        await page.click('.dialog button.default');
        await waitForConsole(/^scene1$/, 60000);
        const early = await audioNow(page);
        await waitForConsole(/^scene2$/, 60000);
        const later = await audioNow(page);
        console.log(`audio context: ${early.state} at ${early.time.toFixed(2)} s at scene1, ` +
                    `${later.state} at ${later.time.toFixed(2)} s at scene2`);
        assert.equal(early.state, 'running');
        assert.equal(later.state, 'running');
        assert.ok(later.time - early.time > 5, `audio time went from ${early.time} to ${later.time} s`);
        const screen = await page.screenshot({ path: path.join(outputDir, 'whole-show-scene2.png') });
        assert.ok(await page.evaluate(() => document.fullscreenElement === Pelvaro.stage));
        assert.deepEqual(await barColumns(page, screen), { left: true, picture: false, right: true });

        await show.waitForStatus(page, 'The show has ended.', 300000);
        const { frames, startedAt } =
            await page.evaluate(() => ({ frames: frameTimes, startedAt: showStartedAt }));
        const seconds = (frames[frames.length - 1] - startedAt) / 1000;
        console.log(`${frames.length} frames in ${seconds.toFixed(1)} s: ` +
                    `${(frames.length / seconds).toFixed(1)} frames a second; ` +
                    `the first ${((frames[0] - startedAt) / 1000).toFixed(2)} s after time zero`);
        assert.ok(seconds > 131.5, `the show ran ${seconds} s`);

        const page_labels = runs(show.printed(consoleMessages));
        const linux = runs(linuxLabels(new Set(page_labels)));
        console.log(`labels: ${page_labels.join(' | ')}`);
        assert.deepEqual(page_labels, linux);
        assert.deepEqual(show.drawingComplaints(consoleMessages), []);
    } finally {
        await session.close();
    }
});
