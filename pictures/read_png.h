// PNG files decoded into Pictures.
#pragma once

#include "pictures/picture.h"

#include <string>

// Decodes one PNG file with no transformation at all. A failure is reported by one line on
// standard output (libpng's own go to standard error) and still gives a record: all zero when
// nothing of the image was read, else what was read so far. The buffer, allocated with new[],
// belongs to the caller.
Picture readPng(const char* fileName);

// What a file's header said and why the decoding stopped, for a maker's check of a show's folder:
// the same decoding, with what it would have printed kept here instead.
struct PngReport {
    int bitDepth = 0;
    int colourType = -1; // libpng's PNG_COLOR_TYPE_..., -1 before a header was read
    bool interlaced = false;
    std::string failure; // empty when the whole file was read
};
Picture readPng(const char* fileName, PngReport& report);
