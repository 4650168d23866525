// The page on a phone, 390x844 with touch: the dialog's texts at least 12 px, each control inside
// the screen and at least 24 px tall, and a tap on start starts the show; no accessibility rule of
// axe-core broken there or at 1280x1024. And a browser without WebGL: its sentence links to the
// show's video, which plays.
// Usage: node phone_test.js PAGE_DIR DATA_DIR OUTPUT_DIR CAPTURE
'use strict';
const assert = require('assert/strict');
const { execFileSync } = require('child_process');
const path = require('path');
const { test, before } = require('node:test');
const show = require('./show_page');

const [pageDir, dataDir, outputDir, capture] = process.argv.slice(2);
let program;
before(() => ({ program } = show.testFolders(pageDir, outputDir)));

const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const smallestText = 12;
const smallestControl = 24;

async function axeViolations(page) {
    await page.addScriptTag({ path: require.resolve('axe-core') });
    const { violations } = await page.evaluate(() => axe.run(document));
    return violations.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target).join(', ')}`);
}

test('on a phone the dialog can be read and tapped, and starts the show', { timeout: 120000 }, async () => {
    const session = await show.openShow({ pageDir: program, dataDir, viewport: phone });
    const { page, pageErrors } = session;
    try {
        const { texts, controls } = await page.evaluate(() => {
            const frame = document.querySelector('.layer:not([hidden]) .dialog');
            const scale = frame.getBoundingClientRect().width / frame.offsetWidth;
            const walker = document.createTreeWalker(frame, NodeFilter.SHOW_TEXT);
            const texts = [];
            for (let node; (node = walker.nextNode());)
                if (node.textContent.trim())
                    texts.push({ text: node.textContent,
                                 px: parseFloat(getComputedStyle(node.parentElement).fontSize) * scale });
            const controls = [...frame.querySelectorAll('button, [role=radio], [role=checkbox]')]
                .map((element) => ({ text: element.textContent, ...element.getBoundingClientRect().toJSON() }));
            return { texts, controls };
        });
        const small = texts.filter(({ px }) => px < smallestText);
        assert.deepEqual(small, [], `texts under ${smallestText} px`);
        assert.equal(controls.length, 11);
        // One under another in the template's order, which is the page's.
        controls.slice(1).forEach((control, i) =>
            assert.ok(control.top >= controls[i].bottom, `${control.text} is not under ${controls[i].text}`));
        for (const control of controls) {
            assert.ok(control.left >= 0 && control.right <= phone.width && control.top >= 0 &&
                      control.bottom <= phone.height, `${control.text} is outside the screen`);
            assert.ok(control.height >= smallestControl, `${control.text} is ${control.height} px tall`);
        }
        await page.screenshot({ path: path.join(outputDir, 'phone-dialog.png') });
        assert.deepEqual(await axeViolations(page), []);

        await page.tap('.dialog button.default');
        await page.waitForFunction(() => Pelvaro.display.framesShown > 240, { timeout: 60000, polling: 100 });
        await page.screenshot({ path: path.join(outputDir, 'phone-show.png') });
        assert.deepEqual(pageErrors, []);
    } finally {
        await session.close();
    }
});

test('at 1280x1024 the dialog breaks no accessibility rule', async () => {
    const session = await show.openShow({ pageDir: program, dataDir, viewport: { width: 1280, height: 1024 } });
    try {
        assert.deepEqual(await axeViolations(session.page), []);
    } finally {
        await session.close();
    }
});

test('a browser without WebGL links to the show as a video, which plays', { timeout: 180000 }, async () => {
    // A short capture of the show stands in for the release's.
    execFileSync(capture, ['--data', dataDir, '--size', '320x240', '--fps', '10',
                           '--out', path.join(program, 'pelvaro.mp4')], { stdio: 'ignore' });
    const session = await show.openShow({ pageDir: program, dataDir, flags: ['--disable-webgl'] });
    const { page } = session;
    try {
        await page.click('.dialog button.default');
        const link = await page.waitForSelector('#status-text a[href$="pelvaro.mp4"]', { timeout: 30000 });
        assert.match(await show.statusText(page), /has no WebGL, which the show needs: .*watch the show as a video/);
        await Promise.all([page.waitForNavigation(), link.click()]);
        const video = await page.waitForSelector('video', { timeout: 30000 });
        await video.evaluate((element) => { element.muted = true; return element.play(); });
        await page.waitForFunction(() => document.querySelector('video').currentTime > 0.5,
                                   { timeout: 30000, polling: 100 });
        assert.deepEqual(await video.evaluate((element) => [element.videoWidth, element.videoHeight]),
                         [320, 240]);
        await page.screenshot({ path: path.join(outputDir, 'no-webgl-video.png') });
    } finally {
        await session.close();
    }
});
