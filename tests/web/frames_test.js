// The page draws what the Linux program draws: frames of the show's own pictures through a flip
// and a slide-in, with the page's clock held at each frame of a 60-frame video, compared pixel by
// pixel with the Linux capture's frames of that video.
// Usage: node frames_test.js PAGE_DIR DATA_DIR OUTPUT_DIR LINUX_CAPTURE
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

// Every frame at 60 a second from before the first flip into the slide-in that follows it, the
// page's clock held at each frame's own time, so that both effects move on by the same steps on
// both sides; the Linux capture is asked for the first whole millisecond of each.
const frameTimes = Array.from({ length: 330 }, (_, i) => 19300 + (i * 1000) / 60);
const times = [0, ...frameTimes.map(Math.ceil)];
const compared = [times[10], 20500, 21300, 22300, 23390, 23700, 24300].map((ms) =>
    times.reduce((best, t) => (Math.abs(t - ms) < Math.abs(best - ms) ? t : best)));

// In the page: the last frame probed against a PNG file's pixels.
async function difference(page, png) {
    return page.evaluate(async (base64) => {
        const canvas = document.getElementById('canvas');
        const width = canvas.width;
        const height = canvas.height;
        const drawn = lastFrame;
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        if (image.width !== width || image.height !== height)
            return { size: `${image.width}x${image.height} against ${width}x${height}` };
        const context = new OffscreenCanvas(width, height).getContext('2d');
        context.drawImage(image, 0, 0);
        const expected = context.getImageData(0, 0, width, height).data;
        let total = 0;
        let far = 0;
        for (let y = 0; y < height; ++y) {
            for (let x = 0; x < width; ++x) {
                const a = ((height - 1 - y) * width + x) * 4;
                const b = (y * width + x) * 4;
                let largest = 0;
                for (let c = 0; c < 3; ++c) {
                    const d = Math.abs(drawn[a + c] - expected[b + c]);
                    total += d;
                    largest = Math.max(largest, d);
                }
                if (largest > 48) ++far;
            }
        }
        return { mean: total / (width * height * 3), far: far / (width * height) };
    }, png.toString('base64'));
}

test('frames through a flip and a slide-in equal the Linux program\'s', { timeout: 300000 },
     async () => {
    assert.ok(linuxCapture, 'no Linux pelvaro-capture to compare with (PELVARO_LINUX_CAPTURE)');
    const frames = fs.mkdtempSync(path.join(os.tmpdir(), 'pelvaro-frames-'));
    const session = await show.openShow({ pageDir: show.programFolder(pageDir), dataDir });
    const { page, consoleMessages } = session;
    try {
        execFileSync(linuxCapture, ['--data', dataDir, '--size', '640x480', '--at', times.join(','),
                                    '--frames', frames], { stdio: ['ignore', 'ignore', 'inherit'] });
        await show.holdClock(page, 1000);
        await show.stepFrames(page);
        await page.click('.dialog button.default');
        // The first frame is the show's zero, as the Linux capture's first.
        await show.firstFrame(page);
        const results = [];
        for (const [index, ms] of times.slice(1).entries()) {
            await show.frameAt(page, 1000 + frameTimes[index]);
            if (!compared.includes(ms))
                continue;
            const result = await difference(page, fs.readFileSync(path.join(frames, `frame-${ms}.png`)));
            results.push({ ms, ...result });
            if (ms === compared[2])
                await page.screenshot({ path: path.join(outputDir, `flip-${ms}.png`) });
        }
        console.log(results.map(({ ms, mean, far, size }) =>
            size ? `${ms} ms: ${size}` : `${ms} ms: mean ${mean.toFixed(2)}, far ${(far * 100).toFixed(2)} %`)
            .join('\n'));
        for (const { ms, mean, far, size } of results) {
            assert.equal(size, undefined, `${ms} ms: ${size}`);
            assert.ok(mean < 1.5 && far < 0.005, `${ms} ms differs from Linux: mean ${mean}, far ${far}`);
        }
        assert.deepEqual(show.drawingComplaints(consoleMessages), []);
    } finally {
        await session.close();
        fs.rmSync(frames, { recursive: true, force: true });
    }
});
