// Text and marks drawn with cairo and pango in the show's type: DejaVu Sans, condensed bold for
// words that must carry, extra light for the quiet lines.
#pragma once

#include "content/pictures/palette.h"

#include <cairo.h>

#include <string>

struct Type {
    const char* font;    // a pango font description without its size
    double size;         // pixels, in the drawing's units
    double tracking = 0; // extra space between letters, in pixels
};

namespace type {
inline const char* heavy = "DejaVu Sans Condensed Bold";
inline const char* light = "DejaVu Sans ExtraLight";
inline const char* book = "DejaVu Sans Condensed";
} // namespace type

// Width of `text` as drawText would set it.
double textWidth(cairo_t* cairo, const std::string& text, const Type& type);

// `type` made smaller, tracking and all, where `text` would be wider than `width`.
Type fitted(cairo_t* cairo, const std::string& text, const Type& type, double width);

// Sets `text` with its baseline at y; `anchor` 0 puts its left end at x, 0.5 its middle, 1 its
// right end. A `glow` above 0 first lays a soft halo of that many pixels in the glow colour.
void drawText(cairo_t* cairo, const std::string& text, const Type& type, double x, double y,
              double anchor, Colour colour, double alpha = 1, double glow = 0,
              Colour glowColour = palette::magenta);

// A thin rule with a short heavy block at its start: the show's recurring mark.
void drawRule(cairo_t* cairo, double x, double y, double length, Colour colour, double alpha = 1);
