// PNG files written with libpng: 8-bit, non-interlaced, which the show's decoder reads as is.
#pragma once

#include "content/pictures/image.h"

#include <string>

// RGBA when `withAlpha`, else RGB with the alpha dropped. False when the file cannot be written.
bool writePng(const std::string& fileName, const Image& image, bool withAlpha);
