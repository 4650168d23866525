// A picture in the making: a shader's render with cairo drawing over it.
#pragma once

#include "content/pictures/image.h"
#include "content/pictures/shaders.h"

#include <cairo.h>

#include <functional>
#include <string>

// How the show puts a slot on screen: plain pictures are stretched to 5 by 4, the flip and
// slide-in quads stay square.
enum class Frame { plain, square };

constexpr int pictureSize = 1024;

// The shader rendered at twice the size and averaged down. `defines` are the program's settings.
Image paintShader(const Shader& shader, const std::string& defines, Frame frame);

// Draws over `image` in the units the viewer sees: 1280 by 1024 for a plain picture (squeezed
// into the square file), 1024 by 1024 for a square one.
void drawOver(Image& image, Frame frame, const std::function<void(cairo_t*)>& draw);

// Multiplies the colour, for text laid over a busy render.
void darken(Image& image, double factor);
