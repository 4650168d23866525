'use strict';
// The program's sound output: an audio context at the mix rate the program asks for, sounds the
// browser decodes whole, one of them playing at a time. A browser lets the context run only after
// the viewer's click or key; the start button of the setup dialog is one.
Pelvaro.audio = (() => {
    const sounds = [null];
    let context = null;
    let playing = null;

    function resumeOnGesture() {
        const resume = () => {
            if (context && context.state === 'suspended')
                context.resume().catch(() => {});
        };
        for (const type of ['pointerdown', 'keydown'])
            window.addEventListener(type, resume, {capture: true});
    }

    return {
        get context() { return context; },
        open(rate) {
            try {
                context = new AudioContext({sampleRate: rate});
            } catch (error) {
                console.warn(`No audio output at ${rate} Hz: ${error.message}`);
                return false;
            }
            if (context.state === 'suspended')
                context.resume().catch(() => {});
            resumeOnGesture();
            return true;
        },
        // The sound's number, or 0 when the browser cannot decode it.
        async decode(bytes) {
            try {
                const decoder = context || new OfflineAudioContext(2, 1, 44100);
                sounds.push(await decoder.decodeAudioData(bytes.buffer));
                return sounds.length - 1;
            } catch (error) {
                return 0;
            }
        },
        play(sound) {
            if (playing)
                playing.stop();
            playing = context.createBufferSource();
            playing.buffer = sounds[sound];
            playing.connect(context.destination);
            playing.start();
        },
        close() {
            if (context)
                context.close().catch(() => {});
            playing = null;
        },
    };
})();
