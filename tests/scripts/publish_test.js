// scripts/publish.sh as a maker runs it, on a folder of 35 solid-colour pictures and a soundtrack
// of its own: the video, the page served and played in chromium, and the Windows program under
// Wine each show that folder's pictures; the zips hold its files byte for byte; two runs give the
// same bytes; a folder with a file the show cannot use gets nothing written.
// Usage: node publish_test.js SOURCE_DIR PREVIEW WINE_PREFIX
'use strict';
const assert = require('assert/strict');
const { execFileSync, spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, after } = require('node:test');
const show = require('../web/show_page');
const { writeSolidPictures } = require('../web/solid_pictures');

const [sourceDir, preview, winePrefix] = process.argv.slice(2);
const publish = path.join(sourceDir, 'scripts/publish.sh');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pelvaro-publish-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

// The maker's folder: a picture a slot, and 132 s of a tone as its soundtrack.
const folder = path.join(work, 'my show');
const colours = writeSolidPictures(folder, { width: 64, height: 64 });
execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'sine=frequency=330:duration=132',
                        '-ac', '2', '-ar', '44100', '-b:a', '128k', path.join(folder, 'soundtrack.mp3')]);
const showFiles = [...colours.map((_, slot) => `gfx/pic${String(slot).padStart(2, '0')}.png`),
                   'soundtrack.mp3'];

// The slot on screen at a time, from the preview's cue sheet of the schedule.
const cues = (() => {
    const dir = path.join(work, 'cues');
    execFileSync(preview, ['--cues', dir], { stdio: 'ignore' });
    return fs.readFileSync(path.join(dir, 'cues.txt'), 'utf8').trim().split('\n').map((line) => {
        const [start, end, name] = line.split('\t');
        return { start: Number(start) * 1000, end: Number(end) * 1000, slot: name.match(/slot (\d+)$/)?.[1] };
    });
})();
function slotAt(ms) {
    const cue = cues.find(({ start, end }) => start <= ms && ms < end);
    assert.ok(cue?.slot !== undefined, `no whole picture on screen at ${ms} ms`);
    return Number(cue.slot);
}
const times = [2500, 8000, 45500];

function near(actual, expected, tolerance) {
    return actual.every((channel, i) => Math.abs(channel - expected[i]) <= tolerance);
}

// A draft's video, small and at 10 frames a second, to keep the test short.
function runPublish(from, out) {
    return spawnSync('bash', [publish, from, 'myshow', '--out', out, '--size', '320x240', '--fps', '10'],
                     { encoding: 'utf8' });
}

function unzip(zip, into) {
    execFileSync('python3', ['-m', 'zipfile', '-e', zip, into]);
}

test('a folder with a text file for a picture is refused, by that file\'s name, and nothing is written', () => {
    const bad = path.join(work, 'bad');
    fs.cpSync(folder, bad, { recursive: true });
    fs.writeFileSync(path.join(bad, 'gfx/pic12.png'), 'a note, not a picture\n');
    const out = path.join(work, 'bad-out');
    fs.mkdirSync(out);
    const run = runPublish(bad, out);
    assert.equal(run.status, 1, run.stderr);
    assert.match(run.stderr, /^gfx\/pic12\.png: /m);
    assert.deepEqual(fs.readdirSync(out), []);
});

const out = path.join(work, 'first');
const opened = path.join(work, 'opened');

test('two runs write the video, the page\'s zip, the Windows zip and the same SHA256SUMS', { timeout: 900000 }, () => {
    const again = path.join(work, 'second');
    for (const into of [out, again]) {
        const run = runPublish(folder, into);
        assert.equal(run.status, 0, run.stdout + run.stderr);
    }
    assert.deepEqual(fs.readdirSync(out).sort(),
                     ['SHA256SUMS', 'myshow-web.zip', 'myshow-windows-x64.zip', 'myshow.mp4']);
    assert.equal(fs.readFileSync(path.join(again, 'SHA256SUMS'), 'utf8'),
                 fs.readFileSync(path.join(out, 'SHA256SUMS'), 'utf8'));
    execFileSync('sha256sum', ['--check', '--quiet', 'SHA256SUMS'], { cwd: out });
    unzip(path.join(out, 'myshow-web.zip'), opened);
    unzip(path.join(out, 'myshow-windows-x64.zip'), opened);
});

test('the zips hold the folder\'s files byte for byte, the page its sizes, the READMEs its name', () => {
    for (const zip of ['myshow-web', 'myshow-windows-x64']) {
        for (const name of showFiles)
            assert.ok(fs.readFileSync(path.join(opened, zip, name)).equals(fs.readFileSync(path.join(folder, name))),
                      `${zip}/${name} is not the folder's`);
        const readme = fs.readFileSync(path.join(opened, zip, 'README.txt'), 'utf8');
        assert.match(readme.split('\n')[0], /^myshow, a show played by Pelvaro$/);
        assert.match(readme, /myshow is a show of its maker's own/);
    }
    const sizes = JSON.parse(fs.readFileSync(path.join(opened, 'myshow-web/show.json'), 'utf8'));
    assert.deepEqual(sizes, Object.fromEntries(showFiles.map((name) =>
        [name, fs.statSync(path.join(folder, name)).size])));
    assert.ok(fs.readFileSync(path.join(opened, 'myshow-web/pelvaro.mp4')).equals(
        fs.readFileSync(path.join(out, 'myshow.mp4'))), 'the page\'s video is not the release\'s');
    assert.ok(fs.existsSync(path.join(opened, 'myshow-windows-x64/pelvaro.exe')));
});

test('the video shows the folder\'s picture of each time', () => {
    for (const ms of times) {
        // A frame that repeats the one before is not stored: the video is made whole at its rate
        // first, as a seek alone gives the next frame stored.
        const frame = execFileSync('ffmpeg', ['-v', 'error', '-i', path.join(out, 'myshow.mp4'),
                                              '-vf', 'fps=10', '-ss', String(ms / 1000),
                                              '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-']);
        const centre = (120 * 320 + 160) * 3;
        const pixel = [...frame.subarray(centre, centre + 3)];
        assert.ok(near(pixel, colours[slotAt(ms)], 12),
                  `at ${ms} ms the video shows ${pixel}, not slot ${slotAt(ms)}'s ${colours[slotAt(ms)]}`);
    }
});

test('the page, served as it was zipped, plays the folder\'s pictures', { timeout: 180000 }, async () => {
    const page = path.join(opened, 'myshow-web');
    const session = await show.openShow({ pageDir: page, dataDir: page });
    try {
        await show.holdClock(session.page, 0);
        await show.stepFrames(session.page);
        await session.page.click('.dialog button.default');
        await show.firstFrame(session.page);
        for (const ms of times)
            show.assertColour(await show.frameAt(session.page, ms), colours[slotAt(ms)], `at ${ms} ms`);
    } finally {
        await session.close();
    }
});

// Polls until check gives something other than undefined, or the time is up.
async function eventually(check, what, ms = 60000) {
    for (const until = Date.now() + ms; Date.now() < until;) {
        const result = check();
        if (result !== undefined) return result;
        await new Promise((resolve) => setTimeout(resolve, 200));
    }
    assert.fail(`${what}: not within ${ms} ms`);
}

test('the Windows zip\'s program under Wine shows the folder\'s picture of 2.5 s, after slot 0\'s and before slot 2\'s', { timeout: 180000 }, async () => {
    const display = `:${200 + (process.pid % 500)}`;
    const xvfb = spawn('Xvfb', [display, '-screen', '0', '1024x768x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    const home = path.join(work, 'home');
    fs.mkdirSync(home, { recursive: true });
    fs.writeFileSync(path.join(home, '.asoundrc'), 'pcm.!default {\n    type null\n}\n');
    const env = { ...process.env, DISPLAY: display, HOME: home, WINEPREFIX: winePrefix,
                  WINEDEBUG: '-all', WINEDLLOVERRIDES: 'mscoree,mshtml=' };
    const x = (...args) => spawnSync('xdotool', args, { env, encoding: 'utf8' });
    let wine;
    try {
        await eventually(() => (spawnSync('xdpyinfo', [], { env }).status === 0 ? true : undefined), 'Xvfb');
        wine = spawn('wine', ['pelvaro.exe'], { cwd: path.join(opened, 'myshow-windows-x64'), env,
                                                stdio: 'ignore' });
        await eventually(() => (x('search', '--name', 'Setup Dialog').status === 0 ? true : undefined),
                         'the setup dialog');
        // The keyboard starts on "&start"; two tabs on is "Fullscreen", off for a window.
        x('key', '--delay', '200', 'Tab', 'Tab', 'space', 'Return');
        // The screen five times a second: which of the first slots fills the show's window in
        // each, in order. Slot 1 is on screen from 1288 to 3915 ms of the show, after slot 0 and
        // before slot 2.
        const frameBytes = 1024 * 768 * 3;
        const grab = spawn('ffmpeg', ['-v', 'error', '-f', 'x11grab', '-framerate', '5',
                                      '-video_size', '1024x768', '-i', display, '-f', 'rawvideo',
                                      '-pix_fmt', 'rgb24', '-'], { env, stdio: ['ignore', 'pipe', 'ignore'] });
        const seen = [];
        let pending = Buffer.alloc(0);
        grab.stdout.on('data', (data) => {
            pending = Buffer.concat([pending, data]);
            for (; pending.length >= frameBytes; pending = pending.subarray(frameBytes)) {
                const slot = [0, 1, 2].find((candidate) => {
                    let shown = 0;
                    for (let i = 0; i < frameBytes; i += 3)
                        if (near([pending[i], pending[i + 1], pending[i + 2]], colours[candidate], 6)) ++shown;
                    return shown > 0.8 * 640 * 480;
                });
                if (slot !== undefined && seen[seen.length - 1] !== slot) seen.push(slot);
            }
        });
        try {
            await eventually(() => (seen.includes(2) ? true : undefined), 'the show past slot 1', 90000);
        } finally {
            grab.kill();
        }
        assert.deepEqual(seen.filter((slot) => slot <= 2), [0, 1, 2], `slots seen in turn: ${seen}`);
    } finally {
        wine?.kill();
        spawnSync('wineserver', ['-k'], { env });
        xvfb.kill();
    }
});
