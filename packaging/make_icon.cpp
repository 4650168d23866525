// Draws the desktop icon from the logo bitmap the program carries: the logo scaled down to the
// icon's width, each icon pixel the mean of the logo pixels it covers, in the middle of a square
// of the logo's own sky.
// Usage: pelvaro-make-icon <icon.png>
#include "platform/core/backend.h"
#include "resources/resource.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int iconSide = 256;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <icon.png>\n", argv[0]);
        return 2;
    }
    const platform::Pixels logo = platform::bitmapPixels(MAKEINTRESOURCEA(logoBitmap));
    const int width = logo.width;
    const int height = logo.height;
    const double scale = double(width) / iconSide;
    const int scaledHeight = int(height / scale);
    const int top = (iconSide - scaledHeight) / 2;
    std::vector<png_byte> icon;
    for (int y = 0; y < iconSide; ++y)
        for (int x = 0; x < iconSide; ++x) {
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
                for (int ly = int(row * scale); ly < int((row + 1) * scale); ++ly)
                    for (int lx = int(x * scale); lx < int((x + 1) * scale); ++lx)
                        add(ly, lx);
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
