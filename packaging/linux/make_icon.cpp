// Draws the desktop icon from the logo bitmap the program carries: the logo scaled down to the
// icon's width, each icon pixel the mean of the logo pixels it covers, in the middle of a square
// of the logo's own sky.
// Usage: pelvaro-make-icon <icon.png>
#include "platform/resources.h"
#include "resources/resource.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int iconSide = 256;

using Rgb = std::array<double, 3>;

// Bitmap 103's pixels, rows top first: 16 bits a pixel in 5-6-5 masks, rows bottom-up.
std::vector<Rgb> logoPixels(int& width, int& height) {
    const ResourceTable& table = programResources();
    const Resource* logo =
        std::find_if(table.entries, table.entries + table.count, [](const Resource& entry) {
            return entry.type == RT_BITMAP && entry.id == logoBitmap;
        });
    BITMAPINFOHEADER header;
    std::memcpy(&header, logo->data, sizeof header);
    width = header.biWidth;
    height = header.biHeight;
    const auto* pixels = static_cast<const unsigned char*>(logo->data) + header.biSize + 12;
    const int stride = (width * 2 + 3) / 4 * 4;
    std::vector<Rgb> result;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const int value = pixels[y * stride + 2 * x] | pixels[y * stride + 2 * x + 1] << 8;
            result.push_back({(value >> 11) * 255.0 / 31, ((value >> 5) & 63) * 255.0 / 63,
                              (value & 31) * 255.0 / 31});
        }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <icon.png>\n", argv[0]);
        return 2;
    }
    int width = 0;
    int height = 0;
    const std::vector<Rgb> logo = logoPixels(width, height);
    const double scale = double(width) / iconSide;
    const int scaledHeight = int(height / scale);
    const int top = (iconSide - scaledHeight) / 2;
    std::vector<png_byte> icon;
    for (int y = 0; y < iconSide; ++y)
        for (int x = 0; x < iconSide; ++x) {
            Rgb sum{};
            int count = 0;
            const int row = y - top;
            if (row < 0 || row >= scaledHeight) {
                // Above and below the logo: its first and last rows' colour at this column.
                const int from = row < 0 ? 0 : height - 1;
                sum = logo[from * width + int(x * scale)];
                count = 1;
            } else {
                for (int ly = int(row * scale); ly < int((row + 1) * scale); ++ly)
                    for (int lx = int(x * scale); lx < int((x + 1) * scale); ++lx, ++count)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += logo[ly * width + lx][c];
            }
            for (int c = 0; c < 3; ++c)
                icon.push_back(png_byte(sum[c] / std::max(count, 1) + 0.5));
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = iconSide;
    image.height = iconSide;
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, argv[1], 0, icon.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], image.message);
        return 1;
    }
    return 0;
}
