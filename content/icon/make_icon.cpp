// Draws the program's icon from the logo bitmap the program carries: the logo scaled to the icon's
// width, each icon pixel the mean of the logo pixels it covers, in the middle of a square of the
// logo's own sky. A .png is one icon, 256 pixels wide unless SIDE says (the desktop's, the page's);
// an .ico is Windows', at 16, 32, 48 and 256 pixels, each a PNG inside as Windows reads them.
// Usage: pelvaro-make-icon <icon.png [SIDE] | icon.ico>
#include "platform/core/backend.h"
#include "resources/resource.h"

#include <png.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The icon at `side` pixels, as RGBA rows.
std::vector<png_byte> drawIcon(const platform::Pixels& logo, int side) {
    const int width = logo.width;
    const int height = logo.height;
    const double scale = double(width) / side;
    const int scaledHeight = int(height / scale);
    const int top = (side - scaledHeight) / 2;
    // Wider than the logo, an icon pixel covers less than one of the logo's: it takes the one it
    // lies on.
    const auto end = [](int from, double to) { return std::max(int(to), from + 1); };
    std::vector<png_byte> icon;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double sum[3] = {};
            int count = 0;
            const int row = y - top;
            auto add = [&](int ly, int lx) {
                for (int c = 0; c < 3; ++c)
                    sum[c] += logo.rgb[(size_t(ly) * width + lx) * 3 + c];
                ++count;
            };
            if (row < 0 || row >= scaledHeight) {
                // Above and below the logo: its first and last rows' colour at this column.
                add(row < 0 ? 0 : height - 1, int(x * scale));
            } else {
                const int ly0 = int(row * scale);
                const int lx0 = int(x * scale);
                for (int ly = ly0; ly < end(ly0, (row + 1) * scale); ++ly)
                    for (int lx = lx0; lx < end(lx0, (x + 1) * scale); ++lx)
                        add(ly, lx);
            }
            for (int c = 0; c < 3; ++c)
                icon.push_back(png_byte(sum[c] / count + 0.5));
            icon.push_back(255);
        }
    return icon;
}

// The icon as a PNG file's bytes; empty when libpng cannot write it.
std::vector<png_byte> encodePng(const std::vector<png_byte>& rgba, int side) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(side);
    image.height = png_uint_32(side);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return {};
    std::vector<png_byte> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

void putLittleEndian(std::vector<png_byte>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(png_byte(value >> (8 * i)));
}

// An icon file: its directory, an entry for each image, then the images.
std::vector<png_byte> iconFile(const std::vector<std::vector<png_byte>>& pngs,
                               const std::vector<int>& sides) {
    std::vector<png_byte> file;
    putLittleEndian(file, 0, 2); // reserved
    putLittleEndian(file, 1, 2); // an icon, not a cursor
    putLittleEndian(file, uint32_t(pngs.size()), 2);
    uint32_t offset = uint32_t(6 + 16 * pngs.size());
    for (size_t i = 0; i < pngs.size(); ++i) {
        // 256 is written as 0, as a byte cannot hold it.
        putLittleEndian(file, uint32_t(sides[i] % 256), 1);
        putLittleEndian(file, uint32_t(sides[i] % 256), 1);
        putLittleEndian(file, 0, 2);  // no palette, reserved
        putLittleEndian(file, 1, 2);  // planes
        putLittleEndian(file, 32, 2); // bits a pixel
        putLittleEndian(file, uint32_t(pngs[i].size()), 4);
        putLittleEndian(file, offset, 4);
        offset += uint32_t(pngs[i].size());
    }
    for (const auto& png : pngs)
        file.insert(file.end(), png.begin(), png.end());
    return file;
}

// A .png's side: 256 when none is given; 0 for anything but a whole number from 16 to 1024.
int pngSide(const char* text) {
    if (text == nullptr)
        return 256;
    const char* end = text + std::strlen(text);
    int side = 0;
    const auto [at, error] = std::from_chars(text, end, side);
    return error == std::errc() && at == end && side >= 16 && side <= 1024 ? side : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string out = argc == 2 || argc == 3 ? argv[1] : "";
    const bool ico = out.ends_with(".ico") && argc == 2;
    const int side = out.ends_with(".png") ? pngSide(argc == 3 ? argv[2] : nullptr) : 0;
    if (!ico && side == 0) {
        std::fprintf(stderr,
                     "usage: %s <icon.png [SIDE] | icon.ico>\n"
                     "SIDE: the .png's width and height, 16 to 1024 (default: 256)\n",
                     argv[0]);
        return 2;
    }
    const platform::Pixels logo = platform::bitmapPixels(MAKEINTRESOURCEA(logoBitmap));
    if (logo.width == 0) {
        std::fprintf(stderr, "%s: the program carries no logo bitmap\n", argv[0]);
        return 1;
    }
    const std::vector<int> sides = ico ? std::vector<int>{16, 32, 48, 256} : std::vector<int>{side};
    std::vector<std::vector<png_byte>> pngs;
    for (int side : sides) {
        pngs.push_back(encodePng(drawIcon(logo, side), side));
        if (pngs.back().empty()) {
            std::fprintf(stderr, "%s: cannot encode the %d-pixel icon\n", argv[0], side);
            return 1;
        }
    }
    const std::vector<png_byte> bytes = ico ? iconFile(pngs, sides) : pngs.front();
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
