// The show's test pictures as the desktop tests see them on an X screen.
#pragma once

#include "show/show_start.h"
#include "tests/support/desktop/processes.h"
#include "tests/support/desktop/x_screen.h"
#include "tests/support/show_media.h"

#include <functional>
#include <regex>
#include <string>

inline Rgb slotColour(int slot) {
    const int grey = slotGrey(slot);
    return {grey, grey, grey};
}

inline std::function<bool(Rgb)> showsSlot(int slot) {
    return [=](Rgb pixel) { return pixel == slotColour(slot); };
}

// Slot 0's picture is black, as a window that draws nothing: only the other slots' greys tell
// that the show's pictures are on screen.
inline bool showsAPicture(Rgb pixel) {
    for (int slot = 1; slot < pictureCount; ++slot)
        if (pixel == slotColour(slot))
            return true;
    return false;
}

// The title of a window whose title holds the text, or nothing. xdotool dies while a window it
// looks at goes away; the caller asks again.
inline std::string windowTitleWith(const std::string& text, const std::string& display) {
    std::string found = runProgram({"xdotool", "search", "--name", text}, display.c_str());
    found = found.substr(0, found.find('\n'));
    if (found.empty())
        return found;
    std::string title = runProgram({"xdotool", "getwindowname", found}, display.c_str());
    return title.substr(0, title.find('\n'));
}

// Whether a windowed show at 640x480 soon has its frame rate in its title, past the first
// frames, which come while the show loads; the last title seen goes into `title`.
inline bool showsItsFrameRate(const std::string& display, std::string& title) {
    const std::regex withRate(
        R"(\(Pelvaro, fast-intro\) -- \[640x480\^32\^16\] \[fps: +(\d+\.\d\d)\])");
    std::smatch rate;
    return eventually([&] {
        title = windowTitleWith("fps:", display);
        return std::regex_match(title, rate, withRate) && std::stod(rate[1]) > 1.0;
    });
}
