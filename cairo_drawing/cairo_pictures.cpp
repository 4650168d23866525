/*
 * Turns RGBA pixel buffers into cairo image surfaces and draws a grey chequer in a rectangle.
 * rgbaSurface writes straight into the surface's memory between a flush and a dirty mark, so cairo
 * sees the new pixels.
 */
#include "cairo_drawing/cairo_pictures.h"

#include <cstddef>

cairo_surface_t* rgbaSurface(const uint8_t* rgba, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Rows may be padded, so each row starts stride bytes after the one before.
    const int stride = cairo_image_surface_get_stride(surface);
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const uint32_t a = p[3];
            // Premultiplies with rounding: colour 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100.
            const auto pre = [a](uint8_t c) { return (uint32_t(c) * a + 127) / 255; };
            *reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4) =
                a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
        }
    cairo_surface_mark_dirty(surface);
    return surface;
}

void drawChequer(cairo_t* cr, double x, double y, double width, double height) {
    constexpr double square = 16;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    // Partial squares at the edges are cut by the clip: a height of 40 draws rows at 0, 16 and 32,
    // the last 8 high.
    for (int row = 0; row * square < height; ++row)
        for (int column = 0; column * square < width; ++column) {
            const double shade = (row + column) % 2 ? 0.55 : 0.8;
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_rectangle(cr, x + column * square, y + row * square, square, square);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}
