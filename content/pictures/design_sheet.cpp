/*
 * Lays the pictures out as a labelled grid, seven thumbnails to a row with a 20 pixel top margin,
 * on a dark background. Each thumbnail is drawn from a temporary surface that is destroyed after
 * painting. Returns whether the PNG was written.
 */
#include "content/pictures/design_sheet.h"

#include "content/pictures/typography.h"
#include "cairo_drawing/cairo_pictures.h"

#include <cairo.h>

namespace {

constexpr int columns = 7;
constexpr double cellWidth = 300;
constexpr double cellHeight = 290;
constexpr double thumbHeight = 220;

} // namespace

bool writeDesignSheet(const std::string& fileName, const std::vector<Image>& pictures,
                       const std::vector<bool>& square) {
    // Rounds up, so 8 pictures take 2 rows.
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    cairo_surface_t* sheet = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, int(columns * cellWidth), int(rows * cellHeight + 20));
    cairo_t* c = cairo_create(sheet);
    cairo_set_source_rgb(c, 0.12, 0.12, 0.14);
    cairo_paint(c);
    for (size_t slot = 0; slot < pictures.size(); ++slot) {
        // square must have an entry for each picture; a wide thumbnail is 275 pixels across and
        // centred in its cell.
        const double width = square[slot] ? thumbHeight : thumbHeight * 1.25;
        const double x = double(slot % columns) * cellWidth + (cellWidth - width) / 2;
        const double y = double(slot / columns) * cellHeight + 20;
        drawChequer(c, x, y, width, thumbHeight);
        cairo_surface_t* thumb =
            rgbaSurface(pictures[slot].rgba.data(), pictures[slot].size, pictures[slot].size);
        cairo_save(c);
        cairo_translate(c, x, y);
        // Stretches the square source image to the cell's thumbnail size.
        cairo_scale(c, width / pictures[slot].size, thumbHeight / pictures[slot].size);
        cairo_set_source_surface(c, thumb, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
        cairo_paint(c);
        cairo_restore(c);
        cairo_surface_destroy(thumb);
        // Labels pad to two digits, for example pic03.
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
