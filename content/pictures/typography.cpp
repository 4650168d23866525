/*
 * Sets text with pango onto a cairo context. layoutOf builds every layout from a Type, and
 * textWidth and drawText both measure it through inkWidth, so the size fitted picks is the width
 * drawText lays down. drawText strokes a halo before it fills the letters, and drawRule draws the
 * rule mark. Each function frees the layout it made before returning.
 */
#include "content/pictures/typography.h"

#include <pango/pangocairo.h>

namespace {

PangoLayout* layoutOf(cairo_t* cairo, const std::string& text, const Type& type) {
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoFontDescription* description = pango_font_description_from_string(type.font);
    // An absolute size makes type.size count in the drawing's pixels; pango measures in
    // PANGO_SCALE units per pixel.
    pango_font_description_set_absolute_size(description, type.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes,
                           pango_attr_letter_spacing_new(int(type.tracking * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Letter spacing also follows the last letter; the visible text ends before it.
double inkWidth(PangoLayout* layout, const Type& type) {
    int width = 0;
    pango_layout_get_size(layout, &width, nullptr);
    return double(width) / PANGO_SCALE - type.tracking;
}

} // namespace

double textWidth(cairo_t* cairo, const std::string& text, const Type& type) {
    PangoLayout* layout = layoutOf(cairo, text, type);
    const double width = inkWidth(layout, type);
    g_object_unref(layout);
    return width;
}

Type fitted(cairo_t* cairo, const std::string& text, const Type& type, double width) {
    const double natural = textWidth(cairo, text, type);
    if (natural <= width)
        return type;
    const double scale = width / natural;
    // Size and tracking shrink by one ratio: a 300-pixel line given 240 is set at 0.8 of both.
    // Text that already fits keeps its type.
    return Type{type.font, type.size * scale, type.tracking * scale};
}

void drawText(cairo_t* cairo, const std::string& text, double x, double y, const TextStyle& style) {
    const auto& [type, anchor, colour, alpha, glow, glowColour] = style;
    PangoLayout* layout = layoutOf(cairo, text, type);
    const double share = anchor == Anchor::middle ? 0.5 : 0.0;
    const double left = x - share * inkWidth(layout, type);
    // Pango places a layout by its top-left corner, so moving it up by the baseline's depth sets
    // the baseline on y.
    const double top = y - double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    cairo_save(cairo);
    cairo_move_to(cairo, left, top);
    pango_cairo_layout_path(cairo, layout);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    // Six strokes, from 2 glow wide down to glow / 3, each at 9% of alpha, overlap most near the
    // letters. The preserved path is then filled.
    for (int pass = 6; pass >= 1 && glow > 0; --pass) {
        cairo_set_source_rgba(cairo, glowColour.r, glowColour.g, glowColour.b, alpha * 0.09);
        cairo_set_line_width(cairo, glow * pass / 3.0);
        cairo_stroke_preserve(cairo);
    }
    cairo_set_source_rgba(cairo, colour.r, colour.g, colour.b, alpha);
    cairo_fill(cairo);
    cairo_restore(cairo);
    g_object_unref(layout);
}

void drawRule(cairo_t* cairo, double x, double y, double length, Colour colour, double alpha) {
    cairo_save(cairo);
    cairo_set_source_rgba(cairo, colour.r, colour.g, colour.b, alpha);
    // A bar 2 pixels tall centred on y, then a block 8 pixels tall over its first 12%.
    cairo_rectangle(cairo, x, y - 1, length, 2);
    cairo_fill(cairo);
    cairo_rectangle(cairo, x, y - 4, length * 0.12, 8);
    cairo_fill(cairo);
    cairo_restore(cairo);
}
