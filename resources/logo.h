// The logo bitmap's bytes, made at build time by tools/make_logo.
#pragma once

#include <cstddef>

extern const unsigned char logoBitmapBytes[];
extern const size_t logoBitmapSize;
