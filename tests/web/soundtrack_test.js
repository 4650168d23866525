// The page beside 35 solid pictures with its soundtrack missing, refused, unreachable, not audio
// or the show's own, and in a browser with no audio output or no Web Audio at all: each failure
// is told in a box with the sound library's text for it, after which the pictures show and Escape
// ends the run; the show's MP3 plays whole at the output's rate.
// Usage: node soundtrack_test.js PAGE_DIR SOUNDTRACK_MP3
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, before, after } = require('node:test');
const { writeSolidPictures } = require('./solid_pictures');
const show = require('./show_page');

const [pageDir, mp3File] = process.argv.slice(2);
const showMp3 = fs.readFileSync(mp3File);

// Each case: the soundtrack.mp3 the server holds (none: a 404), an answer the browser gets
// in place of the server's (a status, or a fetch that fails), what is left of Web Audio, and the
// boxes the viewer is shown, in order.
const cases = [
    { name: 'absent', boxes: ['File not found'] },
    { name: 'refused', soundtrack: showMp3, answer: 403, boxes: ['Error loading file'] },
    { name: 'unreachable', soundtrack: showMp3, answer: 'failed', boxes: ['Error loading file'] },
    { name: 'a text file', soundtrack: Buffer.from('Not a sound at all.\n'), boxes: ['Unknown file format'] },
    { name: 'the show\'s MP3', soundtrack: showMp3, boxes: [], plays: true },
    // The stream opens, as the desktop's does with no sound device, and the show is silent.
    { name: 'the show\'s MP3 with no audio output', soundtrack: showMp3, webAudio: 'no output',
      boxes: ['Error initializing output device.'] },
    // With no decoder and no output, the stream opens silent, as the desktop's does without a device.
    { name: 'the show\'s MP3 without Web Audio', soundtrack: showMp3, webAudio: 'none',
      boxes: ['Error initializing output device.'] },
];

// Run in the tab before the page's first script.
const webAudioTakers = {
    'no output': () => {
        window.AudioContext = class {
            constructor() { throw new DOMException('no device', 'NotSupportedError'); }
        };
    },
    none: () => {
        for (const name of ['AudioContext', 'webkitAudioContext', 'OfflineAudioContext',
                            'webkitOfflineAudioContext'])
            delete window[name];
    },
};

let program;

before(() => { program = show.programFolder(pageDir); });

// The server's answer for the soundtrack: a status or a dropped connection.
const soundtrackAnswer = (answer) => (relative) => {
    if (relative === 'soundtrack.mp3')
        return answer === 'failed' ? 'failed' : { status: answer };
    return undefined;
};

// Keeps the text of every box the program shows, and how long the play request took to pull the
// soundtrack, from its first read to the output's start.
async function watchProgram(page) {
    await page.evaluate(() => {
        window.boxes = [];
        const box = Pelvaro.messageBox;
        Pelvaro.messageBox = (text, ...rest) => {
            boxes.push(text);
            return box(text, ...rest);
        };
        const { read, play } = Pelvaro.audio;
        Pelvaro.audio.read = (...args) => {
            window.pullStarted ??= performance.now();
            return read(...args);
        };
        Pelvaro.audio.play = (...args) => {
            play(...args);
            window.pullTook = performance.now() - pullStarted;
        };
    });
}

// The sound the output plays against the browser's own decoding of the served file at the
// output's rate, as the 16-bit frames it went through hold it.
async function playedSound(page) {
    return page.evaluate(async () => {
        const { context, playing } = Pelvaro.audio;
        const response = await fetch('soundtrack.mp3');
        const decoder = new OfflineAudioContext(1, 1, context.sampleRate);
        const expected = await decoder.decodeAudioData(await response.arrayBuffer());
        const played = playing.buffer;
        let worst = 0;
        for (let channel = 0; channel < played.numberOfChannels; channel++) {
            const a = played.getChannelData(channel);
            const b = expected.getChannelData(Math.min(channel, expected.numberOfChannels - 1));
            for (let i = 0; i < Math.min(a.length, b.length); i++) {
                const clipped = Math.max(-1, Math.min(32767 / 32768, b[i]));
                worst = Math.max(worst, Math.abs(a[i] - clipped));
            }
        }
        return {
            output: { rate: context.sampleRate },
            played: { rate: played.sampleRate, frames: played.length, channels: played.numberOfChannels },
            decoded: { rate: expected.sampleRate, frames: expected.length, channels: 2 },
            worst,
        };
    });
}

// The source sounds in a running context: a tap beside the output hears it.
async function hearSound(page) {
    await page.evaluate(() => {
        const { context, playing } = Pelvaro.audio;
        window.tap = context.createAnalyser();
        playing.connect(tap);
    });
    await page.waitForFunction(() => {
        const samples = new Float32Array(tap.fftSize);
        tap.getFloatTimeDomainData(samples);
        return Pelvaro.audio.context.state === 'running' && samples.some((v) => Math.abs(v) > 0.01);
    }, { timeout: 60000, polling: 100 });
}

for (const { name, soundtrack, answer, webAudio, boxes, plays } of cases) {
    test(`the soundtrack ${name}`, { timeout: 240000 }, async () => {
        const data = fs.mkdtempSync(path.join(os.tmpdir(), 'pelvaro-soundtrack-'));
        const colours = writeSolidPictures(data);
        if (soundtrack) fs.writeFileSync(path.join(data, 'soundtrack.mp3'), soundtrack);
        const session = await show.openShow({
            pageDir: program, dataDir: data,
            intercept: answer ? soundtrackAnswer(answer) : undefined,
            beforeLoad: async (page) => {
                if (webAudio) await page.evaluateOnNewDocument(webAudioTakers[webAudio]);
            },
        });
        const { page } = session;
        try {
            await show.holdClock(page, 5000);
            await show.stepFrames(page);
            await watchProgram(page);
            await page.click('.dialog button.default');
            for (const text of boxes) {
                await page.waitForSelector('.message-box', { timeout: 60000 });
                assert.equal(await page.$eval('.message-box .message', (m) => m.textContent), text);
                await page.click('.message-box button');
            }
            await show.firstFrame(page);
            assert.deepEqual(await page.evaluate(() => boxes), boxes);
            for (const [ms, slot] of [[600, 0], [2600, 1]])
                show.assertColour(await show.frameAt(page, 5000 + ms), colours[slot], `at ${ms} ms`);

            if (plays) {
                const { output, played, decoded, worst } = await playedSound(page);
                console.log(`the play request pulled ${played.frames} frames in ` +
                            `${(await page.evaluate(() => pullTook)).toFixed(0)} ms`);
                assert.deepEqual(output, { rate: 44100 });
                assert.deepEqual(played, decoded);
                assert.ok(played.frames > 130 * 44100, `${played.frames} frames`);
                // 16 bits round each sample by at most half a step.
                assert.ok(worst <= 0.5 / 32768 + 1e-7, `off by ${worst * 32768} steps`);
                await hearSound(page);
            } else {
                assert.equal(await page.evaluate(() => Pelvaro.audio.playing), null);
            }

            await show.runFreely(page);
            await page.keyboard.press('Escape');
            await show.waitForStatus(page, 'The show has ended.', 60000);
            assert.deepEqual(session.pageErrors, []);
        } finally {
            await session.close();
            fs.rmSync(data, { recursive: true, force: true });
        }
    });
}
