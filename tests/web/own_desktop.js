// A desktop of a browser's own, for Firefox and WebKit, which draw WebGL only in a window: an X
// server, and a PulseAudio server with a null sink named "show" (tests/sound/sound_server.sh) whose
// monitor a test may record, to hear what the browser's audio plays.
'use strict';
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const soundServer = path.join(__dirname, '..', 'sound', 'sound_server.sh');

// An X server at the display number it chose.
async function startX(folder) {
    const child = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
        detached: true, stdio: ['ignore', 'pipe', fs.openSync(path.join(folder, 'xvfb.log'), 'w')] });
    const display = await new Promise((resolve, reject) => {
        let out = '';
        child.stdout.on('data', (data) => {
            out += data;
            if (out.includes('\n')) resolve(`:${out.trim()}`);
        });
        child.once('exit', () => reject(new Error('Xvfb did not start')));
    });
    return { display, child };
}

// Kills a process's whole group, and resolves once the process has gone.
async function endGroup(child) {
    const exited = new Promise((resolve) => {
        if (child.exitCode !== null || child.signalCode !== null) resolve();
        else child.once('exit', resolve);
    });
    try {
        process.kill(-child.pid, 'SIGKILL');
    } catch {
        // The group had already gone.
    }
    await exited;
}

// In folder: the variables that point a browser at the desktop (sound: the sound server's alone),
// and stop().
async function startDesktop(folder) {
    const x = await startX(folder);
    const soundFolder = path.join(folder, 'sound');
    let exports;
    try {
        exports = execFileSync('bash', [soundServer, 'pulseaudio', soundFolder], { encoding: 'utf8' });
    } catch (error) {
        await endGroup(x.child);
        throw error;
    }
    const sound = Object.fromEntries(exports.replace(/^export /, '').trim().split(/\s+/)
        .map((pair) => pair.split('=')));
    return {
        env: { ...sound, DISPLAY: x.display },
        sound,
        async stop() {
            execFileSync('bash', [soundServer, 'stop', soundFolder]);
            await endGroup(x.child);
        },
    };
}

// The loudest sample the sink played over the next ms milliseconds, from 0 to 1.
function loudestHeard(env, ms) {
    return new Promise((resolve, reject) => {
        const recorder = spawn('parec', ['-d', 'show.monitor', '--format=s16le', '--channels=1', '--rate=8000'],
                               { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'ignore'] });
        let loudest = 0;
        recorder.stdout.on('data', (bytes) => {
            for (let i = 0; i + 1 < bytes.length; i += 2)
                loudest = Math.max(loudest, Math.abs(bytes.readInt16LE(i)) / 32768);
        });
        recorder.once('error', reject);
        setTimeout(() => {
            recorder.kill();
            resolve(loudest);
        }, ms);
    });
}

module.exports = { startDesktop, endGroup, loudestHeard };
