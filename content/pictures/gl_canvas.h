// GLSL fragment programs rendered offscreen on Mesa's software rasteriser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opens the one EGL context the renders share; false, with a line on standard error, without one.
bool openCanvas();

// Runs `fragment` once per pixel of a size by size square and returns its RGBA bytes, top row
// first. The program sees `vec2 pixel` (from 0 at the bottom left to size) and `float size`, and
// writes `vec4 colour`; `prelude` comes before it. Empty when the program does not compile.
std::vector<uint8_t> renderFragment(const std::string& prelude, const std::string& fragment,
                                    int size);
