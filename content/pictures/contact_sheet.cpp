/*
 * Draws the pictures as a labelled grid of thumbnails, seven to a row, on a dark background and
 * writes the sheet as a PNG. Each picture is converted to a temporary cairo surface and scaled
 * into its cell over a backing rectangle, then the surface is freed. The return value reports
 * whether the PNG was written.
 */
#include "content/pictures/contact_sheet.h"

#include "content/pictures/typography.h"

#include <cairo.h>

namespace {

constexpr int columns = 7;
constexpr double cellWidth = 300;
constexpr double cellHeight = 290;
constexpr double thumbHeight = 220;

// Converts straight RGBA bytes into cairo's premultiplied ARGB32, one native-endian 32-bit word
// per pixel. Rows are addressed by the surface's stride, which may exceed size * 4. The caller
// destroys the returned surface.
cairo_surface_t* surfaceOf(const Image& image) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.size, image.size);
    const int stride = cairo_image_surface_get_stride(surface);
    // cairo requires a flush before direct writes to the data and mark_dirty after them.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image.size; ++y)
        for (int x = 0; x < image.size; ++x) {
            const uint8_t* p = &image.rgba[(size_t(y) * image.size + size_t(x)) * 4];
            const uint32_t a = p[3];
            // Premultiplies with rounding: colour 255 at alpha 128 gives (32640 + 127) / 255 =
            // 128.
            const auto pre = [a](uint8_t c) { return (uint32_t(c) * a + 127) / 255; };
            *reinterpret_cast<uint32_t*>(data + size_t(y) * stride + size_t(x) * 4) =
                a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
        }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// A grey chequer under the thumbnail, so that transparency shows as such.
void chequer(cairo_t* c, double x, double y, double w, double h) {
    cairo_save(c);
    cairo_rectangle(c, x, y, w, h);
    // The clip keeps squares that overhang the right and bottom edges inside the rectangle; save
    // and restore remove it again.
    cairo_clip(c);
    for (int row = 0; row * 16 < h; ++row)
        for (int column = 0; column * 16 < w; ++column) {
            const double shade = (row + column) % 2 ? 0.55 : 0.8;
            cairo_set_source_rgb(c, shade, shade, shade);
            cairo_rectangle(c, x + column * 16, y + row * 16, 16, 16);
        }
    cairo_fill(c);
    cairo_restore(c);
}

} // namespace

bool writeContactSheet(const std::string& fileName, const std::vector<Image>& pictures,
                       const std::vector<bool>& square) {
    // Rounds up, so 15 pictures need 3 rows; the extra 20 pixels are a top margin.
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    cairo_surface_t* sheet = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, int(columns * cellWidth), int(rows * cellHeight + 20));
    cairo_t* c = cairo_create(sheet);
    cairo_set_source_rgb(c, 0.12, 0.12, 0.14);
    cairo_paint(c);
    for (size_t slot = 0; slot < pictures.size(); ++slot) {
        // square needs an entry for each picture. Other thumbnails are 275 wide (5:4), and every
        // thumbnail is centred in its 300 pixel cell.
        const double width = square[slot] ? thumbHeight : thumbHeight * 1.25;
        const double x = double(slot % columns) * cellWidth + (cellWidth - width) / 2;
        const double y = double(slot / columns) * cellHeight + 20;
        chequer(c, x, y, width, thumbHeight);
        cairo_surface_t* thumb = surfaceOf(pictures[slot]);
        cairo_save(c);
        cairo_translate(c, x, y);
        // Stretches each square source image to the thumbnail's width and height.
        cairo_scale(c, width / pictures[slot].size, thumbHeight / pictures[slot].size);
        cairo_set_source_surface(c, thumb, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
        cairo_paint(c);
        cairo_restore(c);
        cairo_surface_destroy(thumb);
        // Labels pad to two digits, for example pic07 and pic12.
        const std::string label = (slot < 10 ? "pic0" : "pic") + std::to_string(slot);
        drawText(c, label, double(slot % columns) * cellWidth + cellWidth / 2, y + thumbHeight + 30,
                 {.type = {type::book, 22, 2}, .anchor = Anchor::middle});
    }
    cairo_destroy(c);
    const bool written =
        cairo_surface_write_to_png(sheet, fileName.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return written;
}
