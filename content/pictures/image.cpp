/*
 * Shrinks a picture to half size by averaging each 2 by 2 block per channel; with an odd size, the
 * last row and column are left out.
 */
#include "content/pictures/image.h"

Image halve(const Image& image) {
    Image half;
    half.size = image.size / 2;
    half.rgba.resize(size_t(half.size) * half.size * 4);
    const size_t stride = size_t(image.size) * 4;
    for (int y = 0; y < half.size; ++y)
        for (int x = 0; x < half.size; ++x)
            for (int c = 0; c < 4; ++c) {
                const size_t at = size_t(2 * y) * stride + size_t(2 * x) * 4 + size_t(c);
                const int sum = image.rgba[at] + image.rgba[at + 4] + image.rgba[at + stride] +
                                image.rgba[at + stride + 4];
                // (sum + 2) / 4 rounds to nearest with halves going up: a block that sums to 6
                // gives 2.
                half.rgba[(size_t(y) * half.size + size_t(x)) * 4 + size_t(c)] =
                    uint8_t((sum + 2) / 4);
            }
    return half;
}
