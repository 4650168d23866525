// readPng on the whole public PngSuite, damaged files included, and against pixel arrays made by
// another decoder.
#include "pictures/read_png.h"
#include "tests/pictures/decoding.h"
#include "tests/pictures/png_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Folder given at build time as PELVARO_PNGSUITE_DIR; the PNG files sit in its png subfolder and
// the reference pixel arrays in its json subfolder, one per file stem.
const std::string suiteFolder = PELVARO_PNGSUITE_DIR;

class PngSuite : public testing::Test {
protected:
    // A missing suite fails each test once here, with the folder named, instead of failing on
    // every file it would have opened.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_directory(suiteFolder + "/png"))
            << "PngSuite not found in " << suiteFolder;
    }

    static std::string file(const std::string& name) {
        return suiteFolder + "/png/" + name + ".png";
    }
};

// What each damaged file gives: the decoder's line, libpng's last line, and whether the header
// was read before the damage was met.
struct Damage {
    const char* line;
    const char* libpngError;
    bool headerRead;
};

// Keyed by file stem. Every stem starting with 'x' needs an entry, or the first test fails. An
// empty line means nothing on standard output, and an empty libpngError means the last line of
// standard error is empty.
const std::map<std::string, Damage> damagedFiles = {
    {"xc1n0g08", {"", "Invalid IHDR data", false}},
    {"xc9n2c08", {"", "Invalid IHDR data", false}},
    {"xcrn0g04", {"", "PNG file corrupted by ASCII conversion", false}},
    {"xcsn0g01", {"", "IDAT: CRC error", true}},
    {"xd0n2c08", {"", "Invalid IHDR data", false}},
    {"xd3n2c08", {"", "Invalid IHDR data", false}},
    {"xd9n2c08", {"", "Invalid IHDR data", false}},
    {"xdtn0g01", {"", "IEND: out of place", false}},
    {"xhdn0g08", {"", "IHDR: CRC error", false}},
    {"xlfn0g04", {"", "PNG file corrupted by ASCII conversion", false}},
    {"xs1n0g01", {"not png", "", false}},
    {"xs2n0g01", {"not png", "", false}},
    {"xs4n0g01", {"not png", "", false}},
    {"xs7n0g01", {"", "PNG file corrupted by ASCII conversion", false}},
};

// Trailing newlines are skipped first. For "a\nb\n\n", end is 2 and start is 1, giving substr(2,
// 1) = "b". With no newline, start is npos, and end - npos wraps to end + 1, so the whole text up
// to end is returned. Empty text, or text made only of newlines, gives "".
std::string lastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return "";
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

// Bits per pixel as the name says: colour type digit at 4, bit depth in digits 6 and 7.
int namedBitsPerPixel(const std::string& name) {
    // For "basn2c08", name[4] is '2', giving 3 channels, and substr(6, 2) is "08", giving 8, so
    // the result is 24. A digit not in the map makes at() throw.
    const std::map<char, int> channels = {{'0', 1}, {'2', 3}, {'3', 1}, {'4', 2}, {'6', 4}};
    return channels.at(name[4]) * std::stoi(name.substr(6, 2));
}

// Every non-digit character becomes a space, so each run of digits in the file becomes one value
// cut to a byte. An absent file gives an empty vector, which the callers' size assertions catch.
std::vector<uint8_t> referencePixels(const std::string& name) {
    std::ifstream in(suiteFolder + "/json/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    std::replace_if(
        json.begin(), json.end(), [](char c) { return !std::isdigit(c); }, ' ');
    std::istringstream numbers(json);
    std::vector<uint8_t> pixels;
    for (int value = 0; numbers >> value;)
        pixels.push_back(static_cast<uint8_t>(value));
    return pixels;
}

// Drops the bytes at indices 3, 7, 11 and so on, so 32*32*4 RGBA bytes become 32*32*3 RGB bytes.
std::vector<uint8_t> withoutAlpha(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); ++i)
        if (i % 4 != 3)
            rgb.push_back(rgba[i]);
    return rgb;
}

// The buffer as the record describes it; the sanitizer build stops if it is shorter.
std::vector<uint8_t> wholeBuffer(const Picture& picture) {
    // Rows are rounded up to whole bytes. Width 5 at 4 bits per pixel gives (20+7)/8 = 3 bytes,
    // and width 32 at 1 bit gives 4.
    const size_t rowBytes = (size_t{picture.width} * picture.bitsPerPixel + 7) / 8;
    return {picture.pixels, picture.pixels + rowBytes * picture.height};
}

} // namespace

TEST_F(PngSuite, EveryFileDecodesAsItsNameSaysOrReportsItsDamage) {
    std::vector<std::string> names;
    // Only the stems of .png files are kept. They are sorted so that failures come out in a stable
    // order.
    for (const auto& entry : std::filesystem::directory_iterator(suiteFolder + "/png"))
        if (entry.path().extension() == ".png")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    // A lower bound, so that an almost empty folder cannot pass without checking anything.
    EXPECT_GE(names.size(), 170u);

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Comparing the descriptor count before and after shows that the file is closed on each
        // path, damaged files included.
        const int descriptors = openDescriptorCount();
        const Decoded decoded = decodeCapturing(file(name));
        const Picture& picture = decoded.picture;
        EXPECT_EQ(openDescriptorCount(), descriptors) << "the file was left open";
        // Stems not starting with 'x' must decode silently. Warnings on standard error are
        // allowed, but no libpng error is.
        if (name[0] != 'x') {
            EXPECT_EQ(decoded.out, "");
            EXPECT_EQ(decoded.err.find("libpng error"), std::string::npos) << decoded.err;
            EXPECT_GT(picture.width, 0u);
            EXPECT_GT(picture.height, 0u);
            EXPECT_EQ(picture.bitsPerPixel, namedBitsPerPixel(name));
            ASSERT_NE(picture.pixels, nullptr);
            // The result is dropped; the call only makes every claimed byte be read.
            wholeBuffer(picture);
        } else if (damagedFiles.count(name) == 0) {
            ADD_FAILURE() << "a damaged file without an expected outcome";
        } else {
            const Damage& damage = damagedFiles.at(name);
            // The table keeps the line without its newline, and the decoder prints it with one.
            EXPECT_EQ(decoded.out, *damage.line != 0 ? std::string(damage.line) + "\n" : "");
            EXPECT_EQ(lastLine(decoded.err),
                      *damage.libpngError != 0 ? std::string("libpng error: ") + damage.libpngError
                                               : "");
            // The header flag ties width and buffer together: both are set, or both are zero or
            // null.
            EXPECT_EQ(picture.width != 0, damage.headerRead);
            EXPECT_EQ(picture.pixels != nullptr, damage.headerRead);
            if (damage.headerRead) {
                EXPECT_EQ(picture.bitsPerPixel, namedBitsPerPixel(name));
            }
        }
        // Deleting a null pointer does nothing, so files that gave no buffer also pass through
        // here.
        delete[] picture.pixels;
    }
}

// basn2c08 is compared with the reference once its alpha bytes are dropped; basn6a08 is compared
// with all four bytes of each pixel.
TEST_F(PngSuite, DecodedBytesEqualAnotherDecodersPixels) {
    const struct {
        const char* name;
        bool alpha;
    } cases[] = {{"basn2c08", false}, {"basn6a08", true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::vector<uint8_t> rgba = referencePixels(each.name);
        // 32 by 32 pixels at 4 bytes each is 4096 values.
        ASSERT_EQ(rgba.size(), 32u * 32 * 4);
        const Picture picture = decodeCapturing(file(each.name)).picture;
        ASSERT_NE(picture.pixels, nullptr);
        const std::vector<uint8_t> buffer = wholeBuffer(picture);
        delete[] picture.pixels;
        EXPECT_EQ(buffer, each.alpha ? rgba : withoutAlpha(rgba));
    }
}

TEST_F(PngSuite, InterlacedFileGivesItsPassRowsNotItsPicture) {
    const std::vector<uint8_t> rgb = withoutAlpha(referencePixels("basi2c08"));
    ASSERT_EQ(rgb.size(), 32u * 32 * 3);
    const Decoded decoded = decodeCapturing(file("basi2c08"));
    const Picture& picture = decoded.picture;
    ASSERT_NE(picture.pixels, nullptr);
    const std::vector<uint8_t> buffer = wholeBuffer(picture);
    delete[] picture.pixels;
    EXPECT_EQ(decoded.out, "");
    EXPECT_EQ(picture.width, 32u);
    EXPECT_EQ(picture.height, 32u);
    EXPECT_EQ(picture.bitsPerPixel, 24);

    // The buffer must differ from the plain picture, and each of its 32 rows must equal the row
    // that interlacedRows places at that index.
    EXPECT_NE(buffer, rgb);
    const auto passRows = interlacedRows(rgb, 32, 32, 3);
    for (size_t row = 0; row < 32; ++row) {
        SCOPED_TRACE(row);
        // Each row is 32*3 = 96 bytes, so row 2 starts at byte 192.
        const auto start = buffer.begin() + static_cast<std::ptrdiff_t>(row * 32 * 3);
        EXPECT_TRUE(std::equal(passRows[row].begin(), passRows[row].end(), start));
    }
}
