/*
 * Draws every picture slot of a show's folder on one PNG sheet. writeFolderSheet paints a dark
 * grid, checks each slot's file with checkPicture and hands the result to drawCell. drawCell takes
 * the cell's shape from slotFraming and stretches the picture into it after drawChequer, or fills
 * a dark red block when the picture is unusable, with a caption below.
 */
#include "preview/folder_sheet.h"

#include "preview/folder_check.h"
#include "show/show_start.h"
#include "cairo_drawing/cairo_pictures.h"

#include <cairo.h>

namespace {

constexpr int columns = 7;
constexpr int cellWidth = 200; // 5:4, as the show's quad
constexpr int cellHeight = 160;
constexpr int gap = 12;
constexpr int captionHeight = 22;

void drawCell(cairo_t* cr, int slot, const PictureCheck& picture, double x, double y) {
    const SlotFraming framing = slotFraming(slot, picture);
    // A square slot takes 160 by 160, centred in the 200-wide cell with 20 px either side.
    const double width = framing.square ? cellHeight : cellWidth;
    const double left = x + (cellWidth - width) / 2;
    if (!picture.usable) {
        cairo_set_source_rgb(cr, 0.45, 0.1, 0.1);
        cairo_rectangle(cr, left, y, width, cellHeight);
        cairo_fill(cr);
    } else {
        drawChequer(cr, left, y, width, cellHeight);
        cairo_surface_t* image = rgbaSurface(picture.rgba.data(), picture.width, picture.height);
        cairo_save(cr);
        cairo_rectangle(cr, left, y, width, cellHeight);
        cairo_clip(cr);
        cairo_translate(cr, left, y);
        // Scaled separately in x and y to fill the box, so the picture takes the shape the show
        // draws it at.
        cairo_scale(cr, width / picture.width, double(cellHeight) / picture.height);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
    }
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_set_font_size(cr, 13);
    cairo_move_to(cr, x, y + cellHeight + 16);
    const std::string caption = "pic" + std::string(slot < 10 ? "0" : "") + std::to_string(slot) +
                                (picture.usable ? "" : ": " + picture.reason);
    // Only the first 34 bytes of the caption are drawn.
    cairo_show_text(cr, caption.substr(0, 34).c_str());
}

} // namespace

bool writeFolderSheet(const std::filesystem::path& folder, const std::filesystem::path& file,
                       std::string& error) {
    // Rows round up: 35 slots in 7 columns make 5 rows and a 1496 by 982 sheet.
    const int rows = (pictureCount + columns - 1) / columns;
    const int width = gap + columns * (cellWidth + gap);
    const int height = gap + rows * (cellHeight + captionHeight + gap);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.12);
    cairo_paint(cr);
    for (int slot = 0; slot < pictureCount; ++slot)
        drawCell(cr, slot, checkPicture(folder / slotFile(slot)),
                 gap + (slot % columns) * (cellWidth + gap),
                 gap + (slot / columns) * (cellHeight + captionHeight + gap));
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(sheet, file.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + file.string() + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
