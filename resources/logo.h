// The logo bitmap's bytes, made by the build from resources/logo.bmp.
#pragma once

#include <cstddef>

extern const unsigned char logoBitmapBytes[];
extern const size_t logoBitmapSize;
