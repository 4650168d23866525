// Square pictures as the tools build them: 8-bit RGBA, straight alpha, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Image {
    int size = 0;
    std::vector<uint8_t> rgba;
};

// Averages each 2 by 2 block: the renders are drawn at twice the size for their antialiasing.
Image halve(const Image& image);
