'use strict';
// The program's sound: sounds the browser decodes whole, which the program reads out as 16-bit
// frames, and an output, an audio context at the mix rate the program asks for, that plays the
// frames the program gives it. A browser lets a context run only from within the viewer's click,
// tap or key, and some (WebKit) only until the page does anything else with it, such as asking for
// fullscreen: the context is made and woken there, before the page's own handlers, at any press
// but one that only chooses in the dialog, and the program's output takes it. Where the browser
// still holds it back, the sound starts at the next tap or key, at the show's time then.
Pelvaro.audio = (() => {
    // Decoded sounds by number, each kept until the program forgets it or its run ends.
    const sounds = new Map();
    let lastNumber = 0;
    let context = null;
    let added = [];
    let playing = null;
    // What play() was given while the browser held the context back, and when.
    let held = null;

    // The show's own rate, at which the context is made before the program asks for one, and at
    // which sounds are decoded without one.
    const showRate = 44100;

    const soundOff = () => document.getElementById('sound-off');

    function startHeld() {
        if (!held || context?.state !== 'running')
            return;
        const {source, since} = held;
        held = null;
        soundOff().hidden = true;
        source.start(0, Math.max(0, Pelvaro.clock() - since) / 1000);
    }

    function makeContext(rate) {
        const made = new AudioContext({sampleRate: rate});
        made.addEventListener('statechange', startHeld);
        return made;
    }

    // Presses that only choose in the dialog: making a context holds the page's thread for a
    // moment, which they would show late by.
    const choosing = (event) => event.target.closest?.('.dialog [role=radio], .dialog [role=checkbox]') ||
        ['Tab', 'ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown'].includes(event.code);

    function wake(event) {
        if (typeof AudioContext !== 'function' || choosing(event))
            return;
        try {
            context ??= makeContext(showRate);
        } catch {
            return;
        }
        if (context.state === 'suspended')
            context.resume().catch(() => {});
    }
    for (const type of ['pointerdown', 'mousedown', 'touchend', 'pointerup', 'click', 'keydown'])
        window.addEventListener(type, wake, {capture: true});

    // The soundtrack decoded ahead, at the show's rate, while the viewer chooses in the dialog:
    // the program's own decode of the same bytes at that rate takes it instead of waiting.
    let ahead = null;

    const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

    return {
        get context() { return context; },
        // The buffer source playing, or null.
        get playing() { return playing; },
        // Whether there is anything in the browser that can decode a sound.
        canDecode: () => context !== null || typeof OfflineAudioContext === 'function',
        open(rate) {
            if (context && context.sampleRate !== rate) {
                context.close().catch(() => {});
                context = null;
            }
            try {
                context ??= makeContext(rate);
            } catch (error) {
                console.warn(`No audio output at ${rate} Hz: ${error.message}`);
                return false;
            }
            if (context.state === 'suspended')
                context.resume().catch(() => {});
            return true;
        },

        // The number of the sound decoded at `rate`, or at the output's when 0; 0 when the
        // browser has no decoder, Web Audio's, or cannot decode the bytes.
        decodeAhead(bytes) {
            if (typeof OfflineAudioContext !== 'function')
                return;
            // The decoder takes the bytes it is given away from the page, which keeps its own.
            const decoded = new OfflineAudioContext(1, 1, showRate)
                .decodeAudioData(bytes.slice().buffer).catch(() => null);
            ahead = {bytes, rate: showRate, decoded};
        },
        async decode(bytes, rate) {
            const wanted = rate || (context ? context.sampleRate : showRate);
            const early = ahead && ahead.rate === wanted && sameBytes(ahead.bytes, bytes)
                ? await ahead.decoded : null;
            if (early) {
                sounds.set(++lastNumber, early);
                return lastNumber;
            }
            try {
                const decoder = context && (rate === 0 || rate === context.sampleRate)
                    ? context : new OfflineAudioContext(1, 1, rate || showRate);
                const buffer = await decoder.decodeAudioData(bytes.buffer);
                sounds.set(++lastNumber, buffer);
                return lastNumber;
            } catch (error) {
                return 0;
            }
        },
        rate(sound) { return sounds.get(sound).sampleRate; },
        // Copies the sound's frames from frame `from` on into samples as interleaved 16-bit
        // stereo, a single channel into both, as many as fit; returns how many.
        read(sound, from, samples) {
            const buffer = sounds.get(sound);
            const left = buffer.getChannelData(0);
            const right = buffer.getChannelData(Math.min(1, buffer.numberOfChannels - 1));
            const frames = Math.max(0, Math.min(samples.length >> 1, buffer.length - from));
            const toInt16 = (value) => Math.max(-32768, Math.min(32767, Math.round(value * 32768)));
            for (let i = 0; i < frames; i++) {
                samples[2 * i] = toInt16(left[from + i]);
                samples[2 * i + 1] = toInt16(right[from + i]);
            }
            return frames;
        },
        forget(sound) { sounds.delete(sound); },

        // Frames for the output, interleaved 16-bit stereo, kept until play.
        add(samples) {
            const frames = samples.length >> 1;
            const left = new Float32Array(frames);
            const right = new Float32Array(frames);
            for (let i = 0; i < frames; i++) {
                left[i] = samples[2 * i] / 32768;
                right[i] = samples[2 * i + 1] / 32768;
            }
            added.push([left, right]);
        },
        // From now on the output plays the frames added, in place of what played before.
        play() {
            const chunks = added;
            added = [];
            if (playing && !held)
                playing.stop();
            playing = null;
            held = null;
            const frames = chunks.reduce((sum, [left]) => sum + left.length, 0);
            if (frames === 0)
                return;
            const buffer = context.createBuffer(2, frames, context.sampleRate);
            let at = 0;
            for (const [left, right] of chunks) {
                buffer.copyToChannel(left, 0, at);
                buffer.copyToChannel(right, 1, at);
                at += left.length;
            }
            playing = context.createBufferSource();
            playing.buffer = buffer;
            playing.connect(context.destination);
            if (context.state === 'running') {
                playing.start();
                return;
            }
            // A context woken a moment ago may still be on its way to running.
            const source = playing;
            held = {source, since: Pelvaro.clock()};
            setTimeout(() => { soundOff().hidden = held?.source !== source; }, 250);
        },
        // The run's end: what it decoded and played goes with it.
        close() {
            if (context)
                context.close().catch(() => {});
            context = null;
            playing = null;
            held = null;
            soundOff().hidden = true;
            added = [];
            sounds.clear();
        },
    };
})();
