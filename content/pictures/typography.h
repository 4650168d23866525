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

// Where a line hangs from the point it is set at.
enum class Anchor { leftEnd, middle };

// How a line is set: its type and colour, and a soft halo laid first where `glow` is above 0.
struct TextStyle {
    Type type;
    Anchor anchor = Anchor::leftEnd;
    Colour colour = palette::cream;
    double alpha = 1;
    double glow = 0; // the halo's width in pixels
    Colour glowColour = palette::magenta;
};

// Sets `text` with its baseline at y, hung from x as the style's anchor says.
void drawText(cairo_t* cairo, const std::string& text, double x, double y, const TextStyle& style);

// A thin rule with a short heavy block at its start: the show's recurring mark.
void drawRule(cairo_t* cairo, double x, double y, double length, Colour colour, double alpha = 1);
