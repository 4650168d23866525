/*
 * Draws every picture slot of a show folder into one PNG, so that all the pictures can be looked
 * at side by side. writeContactSheet sizes a grid of seven columns, checks each slot's file
 * through checkPicture and slotFile, and passes the result to drawCell. drawCell frames the cell
 * as slotFraming asks and draws one of two things, with a caption underneath: the picture
 * stretched over a checkerboard, or a dark red block with the reason when the check found the
 * picture unusable. surfaceOf turns the checked RGBA bytes into a surface cairo can paint.
 */
#include "preview/contact_sheet.h"

#include "preview/folder_check.h"
#include "show/show_start.h"

#include <cairo.h>

namespace {

constexpr int columns = 7;
// A square slot is drawn cellHeight wide and centred in the cell: left = x + (200 - 160) / 2 = x +
// 20.
constexpr int cellWidth = 200; // 5:4, as the show's quad
constexpr int cellHeight = 160;
constexpr int gap = 12;
constexpr int captionHeight = 22;

// The picture as cairo's premultiplied native-endian ARGB.
cairo_surface_t* surfaceOf(const PictureCheck& picture) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Each source row is packed at width * 4 bytes, but each surface row starts at stride,
            // which cairo may round up past width * 4.
            const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + x) * 4];
            const uint32_t a = p[3];
            auto* out = reinterpret_cast<uint32_t*>(data + y * stride) + x;
            *out = a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
        }
    // The pixels were written straight into the surface's memory, so cairo must be told before
    // anything paints from it.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// A checkerboard, where a picture with alpha shows what it lets through.
void checkerboard(cairo_t* cr, double x, double y, double width, double height) {
    constexpr double square = 10;
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    for (double row = 0; row * square < height; ++row)
        for (double column = int(row) % 2; column * square < width; column += 2)
            cairo_rectangle(cr, x + column * square, y + row * square, square, square);
    cairo_fill(cr);
}

void drawCell(cairo_t* cr, int slot, const PictureCheck& picture, double x, double y) {
    const SlotFraming framing = slotFraming(slot, picture);
    const double width = framing.square ? cellHeight : cellWidth;
    const double left = x + (cellWidth - width) / 2;
    if (!picture.usable) {
        cairo_set_source_rgb(cr, 0.45, 0.1, 0.1);
        cairo_rectangle(cr, left, y, width, cellHeight);
        cairo_fill(cr);
    } else {
        checkerboard(cr, left, y, width, cellHeight);
        cairo_surface_t* image = surfaceOf(picture);
        cairo_save(cr);
        cairo_rectangle(cr, left, y, width, cellHeight);
        cairo_clip(cr);
        cairo_translate(cr, left, y);
        // Stretches the picture to the cell on both axes, with no aspect kept. For example, 640 ×
        // 480 in a 200 × 160 cell scales by 0.3125 and about 0.333.
        cairo_scale(cr, width / picture.width, double(cellHeight) / picture.height);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
    }
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_set_font_size(cr, 13);
    cairo_move_to(cr, x, y + cellHeight + 16);
    // Pads slots below 10 to two digits, so that slot 7 reads "pic07". An unusable picture adds
    // its reason, and the whole caption is cut to 34 characters to stay near its cell.
    const std::string caption = "pic" + std::string(slot < 10 ? "0" : "") + std::to_string(slot) +
                                (picture.usable ? "" : ": " + picture.reason);
    cairo_show_text(cr, caption.substr(0, 34).c_str());
}

} // namespace

bool writeContactSheet(const std::filesystem::path& folder, const std::filesystem::path& file,
                       std::string& error) {
    // Rounds up, so that a partly filled last row still gets room. For example, 20 pictures need
    // (20 + 6) / 7 = 3 rows.
    const int rows = (pictureCount + columns - 1) / columns;
    // A gap before each column and one at the left edge: 12 + 7 × 212 = 1496 pixels.
    const int width = gap + columns * (cellWidth + gap);
    const int height = gap + rows * (cellHeight + captionHeight + gap);
    // Has no alpha channel, so the opaque background paint is what the checkerboards and captions
    // sit on.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.12);
    cairo_paint(cr);
    for (int slot = 0; slot < pictureCount; ++slot)
        drawCell(cr, slot, checkPicture(folder / slotFile(slot)),
                 gap + (slot % columns) * (cellWidth + gap),
                 gap + (slot / columns) * (cellHeight + captionHeight + gap));
    cairo_destroy(cr);
    // The context is destroyed first. Any failure to write the file comes back only through the
    // status, which becomes the error text.
    const cairo_status_t status = cairo_surface_write_to_png(sheet, file.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + file.string() + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
