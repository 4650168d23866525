'use strict';
// The page around the program: it fetches the show's files beside the page into the program's
// file system, starts the program, and says how the run ended. The other scripts add the parts the
// program's platform layer calls to the same `Pelvaro` object.
const Pelvaro = {
    // Milliseconds of a steady clock: the program's timeGetTime and performance counter.
    clock: () => performance.now(),
    stage: document.getElementById('stage'),
};

Pelvaro.say = (text) => {
    document.getElementById('status-text').textContent = text;
    document.getElementById('status').hidden = text === '';
};

// The show's files, relative to the page as they are to the working folder elsewhere. A file the
// server does not have stays missing, and the program says so as it would anywhere.
Pelvaro.showFiles = [
    ...Array.from({length: 35}, (_, slot) => `gfx/pic${String(slot).padStart(2, '0')}.png`),
    'soundtrack.mp3',
];

Pelvaro.loadShow = async () => {
    Module.FS.mkdir('gfx');
    let loaded = 0;
    const say = () => Pelvaro.say(`Loading the show: ${loaded} of ${Pelvaro.showFiles.length} files`);
    say();
    await Promise.all(Pelvaro.showFiles.map(async (name) => {
        try {
            const response = await fetch(name);
            if (response.ok)
                Module.FS.writeFile(name, new Uint8Array(await response.arrayBuffer()));
        } catch (error) {
            console.warn(`${name}: ${error.message}`);
        }
        ++loaded;
        say();
    }));
    Pelvaro.say('');
};

Pelvaro.finish = (text) => {
    Pelvaro.input.listening = false;
    Pelvaro.audio.close();
    Pelvaro.display.leaveFullscreen();
    Pelvaro.display.showCanvas(0, 0, false);
    Pelvaro.say(text);
    const again = document.getElementById('again');
    again.hidden = false;
    again.focus();
};

// The program's end, with WinMain's result.
Pelvaro.ended = () => {
    Pelvaro.finish(Pelvaro.display.framesShown > 0 ? 'The show has ended.'
                                                                                                  : 'The show ended before it started.');
};

document.getElementById('again').addEventListener('click', () => location.reload());

var Module = {
    canvas: document.getElementById('canvas'),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
        Module.addRunDependency('show files');
        Pelvaro.loadShow().finally(() => Module.removeRunDependency('show files'));
    }],
    onRuntimeInitialized: () => { Pelvaro.input.listening = true; },
    onAbort: (what) => Pelvaro.finish(`The show stopped on an error: ${what}`),
};
