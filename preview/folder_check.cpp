#include "preview/folder_check.h"

#include "show/schedule.h"
#include "show/show_start.h"

#include <mpg123.h>
#include <png.h>

#include <algorithm>
#include <cinttypes>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <numeric>

namespace fs = std::filesystem;

namespace {

constexpr int showSeconds = showEndMs / 1000;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng's own words for what went wrong, kept for the report.
void keepError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

bool powerOfTwo(png_uint_32 side) {
    return side != 0 && (side & (side - 1)) == 0;
}

std::string sizeText(png_uint_32 width, png_uint_32 height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string formatText(int bitDepth, int colourType) {
    const char* kind = colourType == PNG_COLOR_TYPE_RGB         ? "RGB"
                       : colourType == PNG_COLOR_TYPE_RGB_ALPHA ? "RGBA"
                       : colourType == PNG_COLOR_TYPE_PALETTE   ? "palette"
                       : colourType == PNG_COLOR_TYPE_GRAY      ? "grey"
                                                                : "grey and alpha";
    return std::to_string(bitDepth) + "-bit " + kind;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Decodes the whole file as RGBA, so that damage anywhere in it is found; false with the reason
// in `picture` when libpng stops.
bool decode(FILE* file, PictureCheck& picture) {
    PngReader reader;
    reader.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader.error, keepError, ignoreWarning);
    reader.info = reader.png ? png_create_info_struct(reader.png) : nullptr;
    if (reader.info == nullptr) {
        picture.reason = "out of memory";
        return false;
    }
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png))) {
        picture.reason = "cannot be decoded: " + reader.error;
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    const std::string found = sizeText(width, height) + " " + formatText(bitDepth, colourType);
    if (interlace != PNG_INTERLACE_NONE) {
        picture.reason = found + ", interlaced: the show reads only non-interlaced files";
        return false;
    }
    if (bitDepth != 8 || (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGBA)) {
        picture.reason = found + ": the show needs 8-bit RGB or RGBA";
        return false;
    }
    if (!powerOfTwo(width) || !powerOfTwo(height)) {
        picture.reason = found + ": its sides must be powers of two (1, 2, 4, ... 1024, ...)";
        return false;
    }
    if (colourType == PNG_COLOR_TYPE_RGB)
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    picture.width = int(width);
    picture.height = int(height);
    picture.rgba.assign(size_t(width) * height * 4, 0);
    for (png_uint_32 row = 0; row < height; ++row)
        png_read_row(png, picture.rgba.data() + size_t(row) * width * 4, nullptr);
    png_read_end(png, nullptr);
    picture.reason = found;
    return true;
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
    if (mpg123_getformat(decoder.get(), &rate, &channels, &encoding) != MPG123_OK)
        return name + "not MPEG audio: no MP3 frame in it";
    // Decoded to its end, so that damage anywhere in it is found and its length is exact.
    std::vector<unsigned char> buffer(1 << 16);
    int64_t bytes = 0;
    for (;;) {
        size_t done = 0;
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
    const File stream(std::fopen(file.c_str(), "rb"));
    png_byte signature[8] = {};
    if (!stream || std::fread(signature, 1, sizeof signature, stream.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        picture.reason = stream ? "not a PNG file" : "cannot be opened";
        return picture;
    }
    std::rewind(stream.get());
    picture.usable = decode(stream.get(), picture);
    if (!picture.usable)
        picture.rgba.clear();
    return picture;
}

SlotFraming slotFraming(int slot, const PictureCheck& picture) {
    if (slot == slideInSlot) {
        std::string words = "slides in square" + stretch(picture, 1, 1);
        if (!picture.usable || transparentSurround(picture))
            return {true, words + ", the picture behind showing through its transparent surround"};
        return {true, words + "; needs a transparent surround for the slide-in, or it covers the "
                              "picture behind as a square"};
    }
    if (slotFlips(slot))
        return {true, "flips, square" + stretch(picture, 1, 1)};
    return {false, "shown at 5:4" + stretch(picture, 5, 4)};
}

FolderCheck checkFolder(const fs::path& folder) {
    FolderCheck check;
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
