'use strict';
// The program's sound: sounds the browser decodes whole, which the program reads out as 16-bit
// frames, and an output, an audio context at the mix rate the program asks for, that plays the
// frames the program gives it. A browser lets the context run only after the viewer's click or
// key; the start button of the setup dialog is one.
Pelvaro.audio = (() => {
    // Decoded sounds by number, each kept until the program forgets it or its run ends.
    const sounds = new Map();
    let lastNumber = 0;
    let context = null;
    let added = [];
    let playing = null;

    for (const type of ['pointerdown', 'keydown']) {
        window.addEventListener(type, () => {
            if (context && context.state === 'suspended')
                context.resume().catch(() => {});
        }, {capture: true});
    }

    // Without an output the show's own rate.
    const unopenedRate = 44100;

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
            try {
                context = new AudioContext({sampleRate: rate});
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
            const decoded = new OfflineAudioContext(1, 1, unopenedRate)
                .decodeAudioData(bytes.slice().buffer).catch(() => null);
            ahead = {bytes, rate: unopenedRate, decoded};
        },
        async decode(bytes, rate) {
            const wanted = rate || (context ? context.sampleRate : unopenedRate);
            const early = ahead && ahead.rate === wanted && sameBytes(ahead.bytes, bytes)
                ? await ahead.decoded : null;
            if (early) {
                sounds.set(++lastNumber, early);
                return lastNumber;
            }
            try {
                const decoder = context && (rate === 0 || rate === context.sampleRate)
                    ? context : new OfflineAudioContext(1, 1, rate || unopenedRate);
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
            if (playing)
                playing.stop();
            playing = null;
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
            playing.start();
        },
        // The run's end: what it decoded and played goes with it.
        close() {
            if (context)
                context.close().catch(() => {});
            context = null;
            playing = null;
            added = [];
            sounds.clear();
        },
    };
})();
