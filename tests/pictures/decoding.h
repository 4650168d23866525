// readPng as the tests watch it: its lines on both streams and the descriptors it leaves open.
#pragma once

#include "pictures/picture.h"
#include "tests/support/scratch_folder.h"

#include <string>

struct Decoded {
    Picture picture;
    std::string out; // standard output: the decoder's own line
    std::string err; // standard error: libpng's lines
};

Decoded decodeCapturing(const std::string& path);

int openDescriptorCount();
