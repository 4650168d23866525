// The page as a viewer meets it: served on loopback, opened in headless chromium, its setup
// dialog shown. And the probes the tests read the running program through.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, openPage } = require('./browser');
const { start } = require('../../scripts/serve-web');
const { writeSolidPictures } = require('./solid_pictures');

// The built page without the show's data, so that a test decides what the server has.
function programFolder(pageDir) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pelvaro-page-'));
    process.on('exit', () => fs.rmSync(folder, { recursive: true, force: true }));
    for (const name of fs.readdirSync(pageDir))
        if (name !== 'gfx' && name !== 'soundtrack.mp3')
            fs.copyFileSync(path.join(pageDir, name), path.join(folder, name));
    return folder;
}

// The folders a test file of the page starts from, removed when it exits: the page's program in
// one of its own, the output folder, and with solid: true a show of solid pictures
// (solid_pictures.js) with their colours.
function testFolders(pageDir, outputDir, { solid = false } = {}) {
    fs.mkdirSync(outputDir, { recursive: true });
    const folders = { program: programFolder(pageDir) };
    if (solid) {
        folders.data = fs.mkdtempSync(path.join(os.tmpdir(), 'pelvaro-solid-'));
        process.on('exit', () => fs.rmSync(folders.data, { recursive: true, force: true }));
        folders.colours = writeSolidPictures(folders.data);
    }
    return folders;
}

// flags: chromium's own for this tab's browser; waitForDialog: false where none is to come;
// intercept and served: the server's look at each request and answer (scripts/serve-web.js),
// which sees the page's workers' requests too.
async function openShow({ pageDir, dataDir, viewport = { width: 1024, height: 768 }, beforeLoad,
                          flags, waitForDialog = true, intercept, served }) {
    let session;
    const server = await start({ pageDir, dataDir, intercept, served,
                                 pageScript: () => session?.browser.pageScript?.() });
    // The server too, whatever the browser's close does, or its socket keeps node running after
    // the last test.
    async function close() {
        try {
            if (session) await session.close();
        } finally {
            await server.close();
        }
    }
    try {
        session = await launch({ flags });
        const opened = await openPage(session.browser, server.url, { viewport, beforeLoad });
        if (waitForDialog)
            await opened.page.waitForSelector('.layer:not([hidden]) .dialog', { timeout: 60000 });
        return { ...opened, browser: session.browser, close };
    } catch (error) {
        await close();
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

// From now on the program's frames wait for the test: each is drawn when the test steps the clock
// to its time, and read back before it goes to the screen, as the other platforms' driver steps
// the show. The whole frame stays in the page as lastFrame, bottom row first.
async function stepFrames(page) {
    await page.evaluate(() => {
        const display = Pelvaro.display;
        const next = display.nextFrame.bind(display);
        window.runFreely = () => {
            display.nextFrame = next;
            release();
        };
        window.release = () => {
            const waiting = window.waitingFrame;
            window.waitingFrame = null;
            if (waiting) waiting();
        };
        display.nextFrame = () => {
            ++display.framesShown;
            const drawn = window.frameDrawn;
            window.frameDrawn = null;
            if (drawn) {
                const gl = document.getElementById('canvas').getContext('webgl');
                const width = gl.drawingBufferWidth;
                const height = gl.drawingBufferHeight;
                window.lastFrame = new Uint8Array(width * height * 4);
                gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, lastFrame);
                const centre = ((height >> 1) * width + (width >> 1)) * 4;
                drawn([...lastFrame.subarray(centre, centre + 3)]);
            }
            return new Promise((resolve) => { window.waitingFrame = resolve; });
        };
    });
}

// Waits for the program's first frame, drawn at the clock as it is held.
async function firstFrame(page, timeoutMs = 60000) {
    await page.waitForFunction(() => window.waitingFrame, { timeout: timeoutMs, polling: 50 });
}

// Draws the next frame with the clock at this moment; its centre pixel.
async function frameAt(page, ms) {
    return page.evaluate((now) => new Promise((resolve) => {
        window.heldClock = now;
        window.frameDrawn = resolve;
        release();
    }), ms);
}

// Lets the program draw as fast as the browser shows frames again.
async function runFreely(page) {
    await page.evaluate(() => runFreely());
}

// A frame's centre pixel is this colour, give or take what 8-bit rendering blurs.
function assertColour(actual, expected, what) {
    const near = actual.every((channel, i) => Math.abs(channel - expected[i]) <= 6);
    assert.ok(near, `${what}: the centre is ${actual}, not ${expected}`);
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
    programFolder, testFolders, openShow, holdClock, stepFrames, firstFrame, frameAt, assertColour, runFreely, statusText,
    waitForStatus, printed, drawingComplaints,
};
