// A folder holding what the show loads: gfx/pic00.png .. gfx/pic34.png and soundtrack.mp3.
#pragma once

#include <filesystem>
#include <string>

// Slot n's picture is all of this grey, 4 pixels wide and n + 1 high, so that its texture tells
// where it came from; or, square, 8 by 8 pixels, whose sides are powers of two as the preview's
// checks want them.
constexpr int slotGrey(int slot) {
    return slot * 7;
}
bool writeSlotPicture(const std::filesystem::path& file, int slot, bool square = false);
// Every slot's picture, and a soundtrack of a 440 Hz tone of the given length unless it is 0.
bool writeShowMedia(const std::filesystem::path& folder, double soundtrackSeconds,
                    bool square = false);
// A folder for the running test alone, named after it and its process ("pelvaro-KIND-..."), left
// over from no earlier run; not made yet.
std::filesystem::path testFolder(const std::string& kind);
