// A show's folder checked as the show will read it, before a maker plays it: one line per picture
// slot and one for the soundtrack.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct PictureCheck {
    bool usable = false; // the show draws it as it is meant to be seen
    std::string reason;  // why not, or how the show frames it
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // the decoded picture, when usable
};

// Reads a picture as the show needs it: a non-interlaced 8-bit RGB or RGBA PNG file whose sides
// are powers of two.
PictureCheck checkPicture(const std::filesystem::path& file);

// How the show frames each slot, from the schedule: the words for it, and whether it is square.
struct SlotFraming {
    bool square;
    std::string words;
};
SlotFraming slotFraming(int slot, const PictureCheck& picture);

struct FolderCheck {
    std::vector<std::string> lines;
    bool usable = true; // the show would play every file
};

// Checks gfx/pic00.png to gfx/pic34.png and soundtrack.mp3 in the folder.
FolderCheck checkFolder(const std::filesystem::path& folder);

// The file of a slot, relative to the show's folder.
std::filesystem::path slotFile(int slot);
