/*
 * Checks a show's folder by reading its files the way the show reads them. checkPicture decodes a
 * slot's PNG and either rejects it with a reason or keeps its size and RGBA pixels. slotFraming
 * describes, from the schedule, how the show shapes that slot. checkFolder joins both into one
 * line per slot, then adds soundtrackLine's full decode of the MP3. The folder counts as usable
 * only when every file is.
 */
#include "preview/folder_check.h"

#include "pictures/read_png.h"
#include "show/schedule.h"
#include "show/show_start.h"

#include <mpg123.h>
#include <png.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <numeric>

namespace fs = std::filesystem;

namespace {

constexpr int showSeconds = showEndMs / 1000;

bool powerOfTwo(uint32_t side) {
    // A power of two has one bit set, so clearing its lowest bit leaves 0: 512 & 511 is 0, but 640
    // & 639 is not.
    return side != 0 && (side & (side - 1)) == 0;
}

std::string formatText(const Picture& picture, const PngReport& report) {
    const int type = report.colourType;
    const char* kind = type == PNG_COLOR_TYPE_RGB         ? "RGB"
                       : type == PNG_COLOR_TYPE_RGB_ALPHA ? "RGBA"
                       : type == PNG_COLOR_TYPE_PALETTE   ? "palette"
                       : type == PNG_COLOR_TYPE_GRAY      ? "grey"
                                                          : "grey and alpha";
    return std::to_string(picture.width) + "x" + std::to_string(picture.height) + " " +
           std::to_string(report.bitDepth) + "-bit " + kind;
}

// Why the show would not draw a file whose header it read as it is meant to be seen, or nothing.
std::string unshowable(const Picture& picture, const PngReport& report) {
    // Only the first problem found is reported: interlacing, then depth and colour, then sides.
    if (report.interlaced)
        return ", interlaced: the show reads only non-interlaced files";
    if (report.bitDepth != 8 ||
        (report.colourType != PNG_COLOR_TYPE_RGB && report.colourType != PNG_COLOR_TYPE_RGBA))
        return ": the show needs 8-bit RGB or RGBA";
    if (!powerOfTwo(picture.width) || !powerOfTwo(picture.height))
        return ": its sides must be powers of two (1, 2, 4, ... 1024, ...)";
    return "";
}

// The decoder's rows, RGB or RGBA, as RGBA.
std::vector<uint8_t> rgbaOf(const Picture& picture) {
    const size_t pixels = size_t(picture.width) * picture.height;
    std::vector<uint8_t> rgba(pixels * 4, 0xff);
    const int channels = picture.bitsPerPixel / 8;
    for (size_t i = 0; i < pixels; ++i)
        std::copy_n(picture.pixels + i * channels, channels, rgba.data() + i * 4);
    return rgba;
}

// Whether every pixel of the picture's edge lets what is behind show through.
bool transparentSurround(const PictureCheck& picture) {
    const auto clear = [&](int x, int y) {
        return picture.rgba[(size_t(y) * picture.width + x) * 4 + 3] == 0;
    };
    for (int x = 0; x < picture.width; ++x)
        if (!clear(x, 0) || !clear(x, picture.height - 1))
            return false;
    for (int y = 0; y < picture.height; ++y)
        if (!clear(0, y) || !clear(picture.width - 1, y))
            return false;
    return true;
}

// How a picture's shape is changed to the shape it is drawn at.
std::string stretch(const PictureCheck& picture, int across, int down) {
    // Same shape when width/height equals across/down, compared by cross-multiplying in 64 bits. A
    // 512x256 picture drawn square gives gcd 256 and "2:1".
    if (int64_t{picture.width} * down == int64_t{picture.height} * across)
        return "";
    const int common = std::gcd(picture.width, picture.height);
    return ", stretched from " + std::to_string(picture.width / common) + ":" +
           std::to_string(picture.height / common);
}

std::string soundtrackLine(const fs::path& file, bool& usable) {
    const std::string name = "soundtrack.mp3: ";
    usable = false;
    if (!fs::exists(file))
        return name + "missing";
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> decoder(mpg123_new(nullptr, nullptr),
                                                                     mpg123_delete);
    // Its reasons come back as text here, not as lines of its own on standard error.
    if (decoder)
        mpg123_param(decoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (!decoder || mpg123_open(decoder.get(), file.c_str()) != MPG123_OK)
        return name + "cannot be opened";
    long rate = 0;
    int channels = 0, encoding = 0;
    // The first frame's rate and channel count also turn the decoded byte count into seconds
    // below.
    if (mpg123_getformat(decoder.get(), &rate, &channels, &encoding) != MPG123_OK)
        return name + "not MPEG audio: no MP3 frame in it";
    // Decoded to its end, so that damage anywhere in it is found and its length is exact.
    std::vector<unsigned char> buffer(1 << 16);
    int64_t bytes = 0;
    for (;;) {
        size_t done = 0;
        // Reads to the end. A format change mid-stream is carried past, and any other result stops
        // with how far decoding got.
        const int result = mpg123_read(decoder.get(), buffer.data(), buffer.size(), &done);
        bytes += int64_t(done);
        if (result == MPG123_DONE)
            break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            return name + "decodes only to " + std::to_string(bytes / (rate * channels * 2)) +
                   " s: " + mpg123_strerror(decoder.get());
    }
    const double seconds = double(bytes) / double(rate * channels * 2);
    char length[160];
    // Within 0.05 s either way counts as the show's length; otherwise the difference is stated.
    const double short_ = showSeconds - seconds;
    if (short_ > 0.05)
        std::snprintf(length, sizeof length,
                      "%.1f s, %.1f s shorter than the show's %d s: the end is silent", seconds,
                      short_, showSeconds);
    else if (short_ < -0.05)
        std::snprintf(length, sizeof length, "%.1f s: the show ends at %d s and stops it there",
                      seconds, showSeconds);
    else
        std::snprintf(length, sizeof length, "%.1f s, the show's length", seconds);
    // Usable whatever its length: a short or long soundtrack only changes the words.
    usable = true;
    return name + "OK, MP3 at " + std::to_string(rate) + " Hz, " +
           (channels == 1 ? "mono" : "stereo") + ", " + length;
}

} // namespace

fs::path slotFile(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, pictureFileFormat, slot);
    return name;
}

PictureCheck checkPicture(const fs::path& file) {
    PictureCheck picture;
    if (!fs::exists(file)) {
        picture.reason = "missing";
        return picture;
    }
    PngReport report;
    const Picture decoded = readPng(file.c_str(), report);
    // Owned here: nothing uploads it.
    const std::unique_ptr<unsigned char[]> pixels(decoded.pixels);
    // Open and read failures come first. When the header gave a colour type describing a picture
    // the show cannot draw, that is reported with size and format, ahead of any other decode
    // failure.
    if (report.failure == "cannot open")
        picture.reason = "cannot be opened";
    else if (report.failure == "not png" || report.failure == "read error")
        picture.reason = "not a PNG file";
    else if (report.colourType >= 0 && !unshowable(decoded, report).empty())
        picture.reason = formatText(decoded, report) + unshowable(decoded, report);
    else if (!report.failure.empty())
        picture.reason = "cannot be decoded: " + report.failure;
    else {
        // Only here are size and pixels filled; an unusable picture keeps width 0 and empty rgba.
        picture.usable = true;
        picture.reason = formatText(decoded, report);
        picture.width = int(decoded.width);
        picture.height = int(decoded.height);
        picture.rgba = rgbaOf(decoded);
    }
    return picture;
}

SlotFraming slotFraming(int slot, const PictureCheck& picture) {
    // The slide-in slot is drawn square. An unusable picture has no pixels to test, so it gets the
    // first wording.
    if (slot == slideInSlot) {
        std::string words = "slides in square" + stretch(picture, 1, 1);
        if (!picture.usable || transparentSurround(picture))
            return {true, words + ", the picture behind showing through its transparent surround"};
        return {true, words + "; needs a transparent surround for the slide-in, or it covers the "
                              "picture behind as a square"};
    }
    // Flip slots are square too; every other slot is 5:4.
    if (slotFlips(slot))
        return {true, "flips, square" + stretch(picture, 1, 1)};
    return {false, "shown at 5:4" + stretch(picture, 5, 4)};
}

FolderCheck checkFolder(const fs::path& folder) {
    FolderCheck check;
    // Every slot is checked and gets a line even after an earlier one fails. usable stays true
    // only while every file so far is usable.
    for (int slot = 0; slot < pictureCount; ++slot) {
        const PictureCheck picture = checkPicture(folder / slotFile(slot));
        std::string line = slotFile(slot).string() + ": ";
        if (picture.usable)
            line += "OK, " + picture.reason + ", " + slotFraming(slot, picture).words;
        else
            line += picture.reason;
        check.usable = check.usable && picture.usable;
        check.lines.push_back(line);
    }
    bool soundUsable = false;
    check.lines.push_back(soundtrackLine(folder / "soundtrack.mp3", soundUsable));
    check.usable = check.usable && soundUsable;
    return check;
}
