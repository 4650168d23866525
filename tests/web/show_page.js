// The page as a viewer meets it: served on loopback, opened in headless chromium, its setup
// dialog shown. And the probes the tests read the running program through.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, openPage } = require('./browser');
const { start } = require('../../scripts/serve-web');

// The built page without the show's data, so that a test decides what the server has.
function programFolder(pageDir) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pelvaro-page-'));
    for (const name of fs.readdirSync(pageDir))
        if (name !== 'gfx' && name !== 'soundtrack.mp3')
            fs.copyFileSync(path.join(pageDir, name), path.join(folder, name));
    return folder;
}

async function openShow({ pageDir, dataDir, viewport = { width: 1024, height: 768 } }) {
    const server = await start({ pageDir, dataDir });
    let session;
    try {
        session = await launch();
        const opened = await openPage(session.browser, server.url, { viewport });
        await opened.page.waitForSelector('.layer:not([hidden]) .dialog', { timeout: 60000 });
        return {
            ...opened,
            close: async () => {
                await session.close();
                await server.close();
            },
        };
    } catch (error) {
        if (session) await session.close();
        await server.close();
        throw error;
    }
}

// The program's clock held at a moment the test sets, as the other platforms' virtual clock.
async function holdClock(page, ms) {
    await page.evaluate((now) => {
        window.heldClock = now;
        Pelvaro.clock = () => window.heldClock;
    }, ms);
}

// From now on each frame, before it goes to the screen, answers the probes waiting for it.
async function probeFrames(page) {
    await page.evaluate(() => {
        const display = Pelvaro.display;
        const next = display.nextFrame.bind(display);
        window.frameProbes = [];
        window.frameTimes = [];
        display.nextFrame = () => {
            frameTimes.push(performance.now());
            const probes = frameProbes.splice(0);
            if (probes.length > 0) {
                const gl = document.getElementById('canvas').getContext('webgl');
                const pixel = new Uint8Array(4);
                gl.readPixels(gl.drawingBufferWidth >> 1, gl.drawingBufferHeight >> 1, 1, 1,
                              gl.RGBA, gl.UNSIGNED_BYTE, pixel);
                for (const probe of probes) probe([pixel[0], pixel[1], pixel[2]]);
            }
            return next();
        };
    });
}

// The centre pixel of the first frame drawn with the clock at this moment.
async function centreAt(page, ms) {
    return page.evaluate((now) => {
        window.heldClock = now;
        return new Promise((resolve) => frameProbes.push(resolve));
    }, ms);
}

async function statusText(page) {
    return page.$eval('#status-text', (element) => element.textContent);
}

async function waitForStatus(page, text, timeoutMs) {
    await page.waitForFunction(
        (expected) => document.getElementById('status-text').textContent === expected,
        { timeout: timeoutMs, polling: 200 }, text);
}

// What the program printed, a console message a frame: its log messages, in order.
function printed(consoleMessages) {
    return consoleMessages.filter(({ type }) => type === 'log').map(({ text }) => text);
}

// What the browser and the OpenGL emulation said of the drawing: a call WebGL refused, or one the
// emulation does not carry out. Its notices that it is in use are not complaints.
function drawingComplaints(consoleMessages) {
    return consoleMessages.filter(({ type }) => type !== 'log').map(({ text }) => text)
        .filter((text) => !text.startsWith('WARNING: using emscripten GL'))
        .filter((text) => /GL|shader|TODO|unhandled|not supported/i.test(text));
}

module.exports = {
    programFolder, openShow, holdClock, probeFrames, centreAt, statusText, waitForStatus, printed,
    drawingComplaints,
};
