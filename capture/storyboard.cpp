/*
 * Builds one PNG that shows the whole show at a glance. The constructor fixes a sorted list of
 * marks in show time. `offer`, called with each frame in order, keeps a scaled-down copy of the
 * first frame at or past the next mark, with its time and label. `write` lays the kept thumbnails
 * out in rows of eight under a heading, saves the board, and then clears the font caches. Each
 * kept thumbnail owns its cairo surface until the destructor.
 */
#include "capture/storyboard.h"

#include "capture/frame_image.h"
#include "frame_stepping/frame_clock.h"
#include "show/schedule.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr int thumbnailWidth = 240;
constexpr int columns = 8;
constexpr int margin = 16;
constexpr int gap = 12;
constexpr const char* headingFont = "Sans Bold 14";
constexpr const char* captionFont = "Sans 10";

// Gives minutes:seconds.milliseconds, with the minutes unpadded and uncapped. For example,
// 83,456,000,000 ns is 83456 ms, which gives 83456 / 60000 = 1, 83 % 60 = 23 and 456, so
// "1:23.456".
std::string showTime(int64_t nanoseconds) {
    const int64_t ms = nanoseconds / nanosecondsPerMs;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

// Draws one line of text with its top left at (x, y), cut short with an ellipsis past `width`;
// gives its height.
int drawText(cairo_t* cr, const std::string& text, const char* font, double x, double y,
             int width) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    int height = 0;
    pango_layout_get_pixel_size(layout, nullptr, &height);
    pango_font_description_free(description);
    g_object_unref(layout);
    return height;
}

// Measures a line's height before the board exists by drawing a sample with tall and low letters
// onto a throwaway 1x1 surface.
int textHeight(const char* font) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    const int height = drawText(cr, "0:00.000 Ag", font, 0, 0, 1000);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return height;
}

} // namespace

Storyboard::Storyboard(int everySeconds) {
    // The middle of every step, the last one ending with the show.
    for (size_t i = 0; i < std::size(showSchedule); ++i)
        marks.push_back((showSchedule[i].fromMs + stepEndMs(i)) * nanosecondsPerMs / 2);
    // The periodic marks begin one period in, not at zero, and stop short of the show's end. With
    // ten seconds and a 35-second show, they fall at 10, 20 and 30 s.
    for (int64_t ms = everySeconds * 1000; ms < showEndMs; ms += everySeconds * 1000)
        marks.push_back(ms * nanosecondsPerMs);
    // Sorting merges the midpoints and the periodic marks into one ascending list, which `offer`
    // depends on. Equal marks stay in the list, and one frame passes them all.
    std::sort(marks.begin(), marks.end());
}

Storyboard::~Storyboard() {
    for (const Thumbnail& thumbnail : thumbnails)
        cairo_surface_destroy(thumbnail.image);
}

void Storyboard::offer(int64_t nanoseconds, const std::vector<uint8_t>& bgra, int width, int height,
                       const std::string& label) {
    // A frame before the next mark costs nothing, and so does every frame once all marks are used.
    if (nextMark == marks.size() || nanoseconds < marks[nextMark])
        return;
    // Marks closer together than a frame share it.
    while (nextMark < marks.size() && marks[nextMark] <= nanoseconds)
        ++nextMark;
    // Keeps the frame's aspect at 240 pixels wide, with at least one row. A 1920x1080 frame gives
    // 240 * 1080 / 1920 = 135.
    const int thumbnailHeight = std::max(1, thumbnailWidth * height / width);
    cairo_surface_t* frame = frameSurface(bgra, width, height);
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, thumbnailWidth, thumbnailHeight);
    cairo_t* cr = cairo_create(image);
    // Scales the whole frame into the thumbnail, and the GOOD filter smooths the reduction.
    cairo_scale(cr, double(thumbnailWidth) / width, double(thumbnailHeight) / height);
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(frame);
    // The surface now belongs to the list, and the destructor frees it.
    thumbnails.push_back({image, nanoseconds, label});
}

bool Storyboard::write(const std::filesystem::path& file, const std::string& heading,
                       std::string& error) const {
    // The first thumbnail's height is used for every cell. With no thumbnails, the board holds
    // only the heading inside its margins.
    const int thumbnailHeight =
        thumbnails.empty() ? 0 : cairo_image_surface_get_height(thumbnails[0].image);
    const int headingHeight = textHeight(headingFont);
    const int captionHeight = textHeight(captionFont);
    // Rounds up to whole rows, so 17 thumbnails give (17 + 7) / 8 = 3 rows.
    const int rows = (int(thumbnails.size()) + columns - 1) / columns;
    const int cellHeight = thumbnailHeight + 4 + captionHeight;
    // 2 * 16 + 8 * 240 + 7 * 12 = 2036 pixels, whatever the number of thumbnails.
    const int width = 2 * margin + columns * thumbnailWidth + (columns - 1) * gap;
    const int height = 2 * margin + headingHeight + rows * (gap + cellHeight);

    cairo_surface_t* board = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(board);
    cairo_set_source_rgb(cr, 0.13, 0.13, 0.13);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    drawText(cr, heading, headingFont, margin, margin, width - 2 * margin);
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        const Thumbnail& thumbnail = thumbnails[i];
        const double x = margin + double(i % columns) * (thumbnailWidth + gap);
        // Below the heading, each row starts one gap further down than the cell above it ends.
        const double y = margin + headingHeight + gap + double(i / columns) * (cellHeight + gap);
        cairo_set_source_surface(cr, thumbnail.image, x, y);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
        const std::string label = thumbnail.label.empty() ? "(no label)" : thumbnail.label;
        drawText(cr, showTime(thumbnail.nanoseconds) + "   " + label, captionFont, x,
                 y + thumbnailHeight + 4, thumbnailWidth);
    }
    cairo_destroy(cr);
    // The board is freed whether or not the PNG was written, and `error` carries the reason for
    // any failure.
    const bool written = writePng(board, file, error);
    cairo_surface_destroy(board);
    // The fonts served the captions alone: their caches go now, not at the process's end, where
    // a leak checker would take them for ours.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    return written;
}
