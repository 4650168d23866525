// Bitmap 103 as a screen of eight bits a channel shows it, rows top first.
#pragma once

#include "platform/resources.h"
#include "resources/resource.h"
#include "tests/support/desktop/x_screen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

constexpr int logoWidth = 358;
constexpr int logoHeight = 165;

inline std::vector<Rgb> logoPixels() {
    const ResourceTable& resources = programResources();
    const Resource* logo = std::find_if(
        resources.entries, resources.entries + resources.count,
        [](const Resource& entry) { return entry.type == RT_BITMAP && entry.id == logoBitmap; });
    const auto* bytes = static_cast<const uint8_t*>(logo->data);
    std::vector<Rgb> pixels;
    for (int y = 0; y < logoHeight; ++y)
        for (int x = 0; x < logoWidth; ++x) {
            // Pixels start after the 40-byte header and three 4-byte masks. Rows are stored bottom
            // row first, each 716 bytes long, a multiple of 4 so there is no padding; y = 0 reads
            // from 52 + 164 * 716.
            const uint8_t* at = bytes + 40 + 12 + (logoHeight - 1 - y) * logoWidth * 2 + x * 2;
            const int pixel = at[0] | at[1] << 8;
            // Spreads the top 5, middle 6 and low 5 bits over 0..255: a red field of 16 gives 16 *
            // 255 / 31 = 131.
            pixels.push_back({(pixel >> 11) * 255 / 31, ((pixel >> 5) & 63) * 255 / 63,
                              (pixel & 31) * 255 / 31});
        }
    return pixels;
}
