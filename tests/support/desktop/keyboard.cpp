/*
 * Drives an X server's keyboard and pointer through xdotool, and answers a message box in three
 * waits: for the box to appear, for it to take the keyboard, and for it to go once the keys are
 * typed.
 */
#include "tests/support/desktop/keyboard.h"

#include "tests/support/desktop/processes.h"

void type(const std::vector<std::string>& words, const std::string& display) {
    std::vector<std::string> command{"xdotool"};
    // Words opening with keydown or mousemove are xdotool commands of their own; any other first
    // word makes every word a key name for xdotool's key command.
    if (words.front() != "keydown" && words.front() != "mousemove")
        command.push_back("key");
    command.insert(command.end(), words.begin(), words.end());
    runProgram(command, display.c_str());
}

std::string answerBox(const XConnection& x, const std::string& caption,
                      const std::vector<std::string>& keys, const std::string& display) {
    XWindow box = 0;
    if (!eventually([&] { return (box = x.findWindow(caption)) != 0; }))
        return "no box \"" + caption + "\"";
    if (!eventually([&] { return x.hasFocus(box); }))
        return "the box \"" + caption + "\" never holds the keyboard";
    type(keys, display);
    if (!eventually([&] { return x.findWindow(caption) == 0; }))
        return "the keys did not answer the box \"" + caption + "\"";
    return "";
}
