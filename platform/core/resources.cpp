// The program's resources, looked up by type and number, and bitmaps read into pixels.
#include "platform/core/backend.h"

#include <bit>
#include <cstdlib>
#include <cstring>

// A program without resources of its own still links; one that has them defines this again.
[[gnu::weak]] const ResourceTable& programResources() {
    // An empty table, so every lookup fails.
    static const ResourceTable none{nullptr, 0};
    return none;
}

namespace {

// Copying rather than casting reads a value at any offset, whatever its alignment.
template <typename T> T readAt(const uint8_t* bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// One channel through its mask, scaled to eight bits.
uint8_t channel(uint32_t pixel, uint32_t mask) {
    // A zero mask means the channel is absent, and it reads as 0.
    if (mask == 0)
        return 0;
    const uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    // For example, a 16-bit red mask of 0x7C00 shifts down by 10 to a maximum of 31. A stored 31
    // gives 255, and 16 gives 16 * 255 / 31 = 131.
    const uint32_t maximum = mask >> std::countr_zero(mask);
    return static_cast<uint8_t>(value * 255 / maximum);
}

} // namespace

namespace platform {

const Resource* findResource(LPCSTR type, LPCSTR name) {
    // Only resources given by number are found. A name given as a string never matches.
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const ResourceTable& table = programResources();
    for (size_t i = 0; i < table.count; ++i) {
        const Resource& entry = table.entries[i];
        // The type is compared as a pointer value, so it matches only the same numeric type, such
        // as RT_BITMAP.
        if (entry.type == type && entry.id == LOWORD(name))
            return &entry;
    }
    return nullptr;
}

Pixels bitmapPixels(LPCSTR name) {
    const Resource* resource = findResource(RT_BITMAP, name);
    constexpr size_t masksSize = 3 * sizeof(DWORD);
    // The header and the three masks must fit before any of them is read.
    if (resource == nullptr || resource->size < sizeof(BITMAPINFOHEADER) + masksSize)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(resource->data);
    const auto header = readAt<BITMAPINFOHEADER>(bytes, 0);
    const int bytesPerPixel = header.biBitCount / 8;
    // Only 16- or 32-bit bitfield bitmaps at most 4096 on each side are read. A negative height,
    // meaning top row first, is accepted.
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biCompression != BI_BITFIELDS ||
        (header.biBitCount != 16 && header.biBitCount != 32) || header.biWidth <= 0 ||
        header.biHeight == 0 || header.biWidth > 4096 || std::abs(header.biHeight) > 4096)
        return {};
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    // Rows are padded to four bytes.
    const size_t rowSize = (static_cast<size_t>(width) * bytesPerPixel + 3) / 4 * 4;
    const size_t start = sizeof(BITMAPINFOHEADER) + masksSize;
    // This cannot underflow, since the size was already checked to be at least start. Every row
    // must fit, and bytes beyond the last row are ignored.
    if (resource->size - start < rowSize * height)
        return {};
    const DWORD red = readAt<DWORD>(bytes, sizeof(BITMAPINFOHEADER));
    const DWORD green = readAt<DWORD>(bytes, sizeof(BITMAPINFOHEADER) + 4);
    const DWORD blue = readAt<DWORD>(bytes, sizeof(BITMAPINFOHEADER) + 8);

    // The output is packed RGB, three bytes per pixel with no row padding, top row first.
    Pixels pixels{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        // A positive height stores the bottom row first.
        const int stored = header.biHeight > 0 ? height - 1 - y : y;
        const uint8_t* row = bytes + start + rowSize * stored;
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel =
                bytesPerPixel == 2 ? readAt<uint16_t>(row, x * 2) : readAt<uint32_t>(row, x * 4);
            uint8_t* out = &pixels.rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = channel(pixel, red);
            out[1] = channel(pixel, green);
            out[2] = channel(pixel, blue);
        }
    }
    return pixels;
}

} // namespace platform
