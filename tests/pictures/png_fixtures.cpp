/*
 * Builds a list of named PNG test files once per process. The well-formed ones are encoded with
 * libpng from a known byte pattern and keep the raw rows they hold; the damaged or foreign ones
 * have no rows and a size of 0. fixtures() builds the list on its first call and keeps it;
 * fixture() finds one by name and aborts when none matches. writeFixtures writes each file to a
 * folder as name.png. interlacedRows regroups a plain image into the rows an Adam7 file stores,
 * pass by pass.
 */
#include "tests/pictures/png_fixtures.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Which optional chunks encode adds to a fixture.
enum class Extra { none, transparency, gammaAndText };

struct Image {
    uint32_t width;
    uint32_t height;
    int colourType;
    int bitDepth;
    bool interlaced = false;
    Extra extra = Extra::none;
    // Stored (uncompressed) image data cut into chunks of this size; 0: libpng's defaults.
    size_t storedChunkBytes = 0;
};

// From the colour type's bits, as the format defines them, rather than the decoder's own table.
int channels(int colourType) {
    // A palette sample is one index whatever the palette holds; otherwise, for example, RGB with
    // alpha gives 3 + 1 = 4 channels and grey with alpha 1 + 1 = 2.
    if (colourType & PNG_COLOR_MASK_PALETTE)
        return 1;
    return (colourType & PNG_COLOR_MASK_COLOR ? 3 : 1) +
           (colourType & PNG_COLOR_MASK_ALPHA ? 1 : 0);
}

// Bytes that differ from their neighbours along a row and from row to row, so that a shifted,
// sheared or swapped sample shows. Any byte is a valid packed palette index: the fixtures'
// palettes are full.
std::vector<uint8_t> pattern(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((i * 29 + 7) % 251);
    return bytes;
}

// libpng calls this on an encoding error and must not get control back, so the process aborts with
// the message.
[[noreturn]] void stopOnError(png_structp, png_const_charp message) {
    std::fprintf(stderr, "a fixture could not be encoded: %s\n", message);
    std::abort();
}

// libpng's write callback: appends each block to the vector passed as the io pointer in encode.
void append(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> encode(const Image& image, const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopOnError, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette of 2 to the power bitDepth entries, one for every index a sample can hold, for
    // example 256 at 8 bits. It is built for every colour type but set only for palette images.
    std::vector<png_color> palette(size_t{1} << image.bitDepth);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                      static_cast<png_byte>(i * 3)};
    if (image.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // The key takes red, green and blue from the first three row bytes; only rgb8_trns asks for
    // it, and there those bytes are the first pixel.
    png_color_16 key{0, rows[0], rows[1], rows[2], 0}; // the first pixel's colour
    if (image.extra == Extra::transparency)
        png_set_tRNS(png, info, nullptr, 0, &key);
    // png_text takes non-const character pointers, so the texts live in writable arrays; 7 is the
    // length of both "0.45455" and "Fixture".
    char gamma[] = "gamma", gammaText[] = "0.45455", title[] = "Title", titleText[] = "Fixture";
    png_text texts[2] = {};
    texts[0] = {PNG_TEXT_COMPRESSION_NONE, gamma, gammaText, 7, 0, nullptr, nullptr};
    texts[1] = {PNG_TEXT_COMPRESSION_zTXt, title, titleText, 7, 0, nullptr, nullptr};
    if (image.extra == Extra::gammaAndText) {
        // PNG stores gamma times 100000, so 45455 matches the text "0.45455".
        png_set_gAMA_fixed(png, info, 45455);
        png_set_text(png, info, texts, 2);
    }
    // Compression level 0 writes stored deflate blocks, and the compression buffer size caps each
    // image data chunk at storedChunkBytes, so the image data spreads over many chunks.
    if (image.storedChunkBytes != 0) {
        png_set_compression_level(png, 0);
        png_set_compression_buffer_size(png, image.storedChunkBytes);
    }
    png_write_info(png, info);
    // rows was built as an equal number of bytes for each row, so the division is exact.
    const size_t rowBytes = rows.size() / image.height;
    std::vector<png_bytep> rowPointers(image.height);
    for (uint32_t y = 0; y < image.height; ++y)
        rowPointers[y] = const_cast<png_bytep>(rows.data() + y * rowBytes);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Fixture encoded(const char* name, const Image& image) {
    // Bits per row, rounded up to whole bytes: palette1 at 16 wide is 16 bits, so 2 bytes a row;
    // rgb16 at 5 wide is 5 * 3 * 16 = 240 bits, so 30 bytes.
    const size_t bits = size_t{image.width} * channels(image.colourType) * image.bitDepth;
    std::vector<uint8_t> rows = pattern((bits + 7) / 8 * image.height);
    return {name, encode(image, rows), rows, image.width, image.height};
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Writes one chunk as the length, the four-letter type, the data and a CRC-32 over the type and
// data only, not the length.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + start, out.size() - start)));
}

// A file whose header claims what no encoder would write, with a little image data after it.
std::vector<uint8_t> claimedHeader(uint32_t width, uint32_t height, uint8_t colourType) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // Bit depth 8, then the given colour type, then compression, filter and interlace methods of
    // 0.
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    putChunk(out, "IHDR", header);
    const uint8_t zeros[64] = {};
    // compressBound gives room for any result of compressing the 64 zero bytes; the vector is then
    // shrunk to the length compress reports.
    std::vector<uint8_t> data(compressBound(sizeof(zeros)));
    uLongf length = data.size();
    compress(data.data(), &length, zeros, sizeof(zeros));
    data.resize(length);
    putChunk(out, "IDAT", data);
    putChunk(out, "IEND", {});
    return out;
}

Fixture damaged(const char* name, std::vector<uint8_t> file) {
    return {name, std::move(file), {}, 0, 0};
}

std::vector<Fixture> makeFixtures() {
    std::vector<Fixture> made = {
        encoded("rgb8", {4, 3, PNG_COLOR_TYPE_RGB, 8}),
        encoded("rgba8", {4, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8}),
        encoded("palette1", {16, 2, PNG_COLOR_TYPE_PALETTE, 1}),
        encoded("palette2", {16, 2, PNG_COLOR_TYPE_PALETTE, 2}),
        encoded("palette4", {16, 2, PNG_COLOR_TYPE_PALETTE, 4}),
        encoded("palette8", {16, 2, PNG_COLOR_TYPE_PALETTE, 8}),
        encoded("grey8", {5, 3, PNG_COLOR_TYPE_GRAY, 8}),
        encoded("grey_alpha8", {5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 8}),
        encoded("grey_alpha16", {5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 16}),
        encoded("rgb16", {5, 3, PNG_COLOR_TYPE_RGB, 16}),
        encoded("rgba16", {5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 16}),
        encoded("interlaced", {8, 8, PNG_COLOR_TYPE_RGB, 8, true}),
        encoded("one_row", {5, 1, PNG_COLOR_TYPE_RGB, 8}),
        encoded("rgb8_301x7", {301, 7, PNG_COLOR_TYPE_RGB, 8}),
        encoded("rgb8_trns", {4, 3, PNG_COLOR_TYPE_RGB, 8, false, Extra::transparency}),
        encoded("rgb8_gamma_text", {4, 3, PNG_COLOR_TYPE_RGB, 8, false, Extra::gammaAndText}),
    };
    // 64 rows of 64 RGB pixels are about 12 kilobytes of stored data in 512-byte chunks, so
    // halving the file ends it inside the image data.
    Fixture cut =
        encoded("cut_in_image_data", {64, 64, PNG_COLOR_TYPE_RGB, 8, false, Extra::none, 512});
    cut.file.resize(cut.file.size() / 2);
    made.push_back(cut);

    // made[0] is rgb8, the source of the damaged copies below.
    const std::vector<uint8_t>& whole = made[0].file;
    // 20 bytes hold the 8-byte signature, the header chunk's length and type, and only the first 4
    // of its 13 data bytes.
    made.push_back(damaged("cut_in_header", {whole.begin(), whole.begin() + 20}));
    std::vector<uint8_t> converted = whole; // the "\r\n" of the signature made "\n"
    converted.erase(converted.begin() + 4);
    made.push_back(damaged("signature_tail_wrong", converted));
    made.push_back(damaged("three_bytes", {0x89, 'P', 'N'}));
    made.push_back(damaged("gif", {'G', 'I', 'F', '8', '9', 'a', 4, 0, 3, 0, 0x80, 0, 0}));
    made.push_back(damaged("jpeg", {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1}));
    // Colour type 2 at 8 bits is RGB, so the header claims 100000 * 100000 * 3 bytes of samples;
    // the second claims 2^31 rows of one grey pixel.
    made.push_back(damaged("claims_100000x100000", claimedHeader(100000, 100000, 2)));
    made.push_back(damaged("claims_2pow31_rows", claimedHeader(1, 0x80000000u, 0)));
    return made;
}

} // namespace

const std::vector<Fixture>& fixtures() {
    // Built on the first call and kept until the process ends; each later call returns the same
    // list.
    static const std::vector<Fixture> all = makeFixtures();
    return all;
}

const Fixture& fixture(const std::string& name) {
    for (const Fixture& candidate : fixtures())
        if (candidate.name == name)
            return candidate;
    // A misspelt name ends the test process at once instead of handing back an empty fixture.
    std::fprintf(stderr, "no fixture named %s\n", name.c_str());
    std::abort();
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // fail() after close also reports a file that could not be opened or written.
    return !out.fail();
}

// Stops at the first file that fails, leaving any written before it in the folder.
bool writeFixtures(const std::string& folder) {
    for (const Fixture& each : fixtures())
        if (!writeFile(folder + "/" + each.name + ".png", each.file))
            return false;
    return true;
}

std::vector<std::vector<uint8_t>> interlacedRows(const std::vector<uint8_t>& image, uint32_t width,
                                                 uint32_t height, size_t bytesPerPixel) {
    struct Pass {
        uint32_t x, y, xStep, yStep;
    };
    // The seven Adam7 passes as start column, start row, column step and row step.
    const Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::vector<std::vector<uint8_t>> rows;
    for (const Pass& pass : passes) {
        // For example, width 1 skips the passes starting at columns 4, 2 and 1. A pass starting
        // below the last row gives no rows because the loop below does not run.
        if (pass.x >= width) // a pass without pixels has no rows in the file
            continue;
        for (uint32_t y = pass.y; y < height; y += pass.yStep) {
            std::vector<uint8_t>& row = rows.emplace_back();
            for (uint32_t x = pass.x; x < width; x += pass.xStep) {
                // Each pixel's bytes are copied whole, so bytesPerPixel must match the layout of
                // image.
                const uint8_t* pixel = image.data() + (size_t{y} * width + x) * bytesPerPixel;
                row.insert(row.end(), pixel, pixel + bytesPerPixel);
            }
        }
    }
    return rows;
}
