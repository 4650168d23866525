/*
 * Draws the preview's overlays with cairo and copies them into the OpenGL window. drawStrip paints
 * the schedule's steps, the window labels, the playhead's line and a state line; drawOverText
 * paints lines of text on a dark box. Each builds a fresh cairo image surface, draws into it,
 * hands it to drawImage and destroys it. drawImage saves the GL state it changes and restores it,
 * so the show's next frame draws as before. stripTimeAt is the inverse of the strip's scale, so a
 * click lands on the time drawn under it.
 */
#include "preview/strip.h"

#include "host/settings.h"
#include "platform/opengl.h"
#include "show/schedule.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// A cairo picture drawn over the window, its lower left corner at (x, y) in OpenGL's window
// coordinates.
void drawImage(cairo_surface_t* image, int x, int y) {
    // Pending cairo drawing reaches the surface's bytes only after a flush, and glDrawPixels reads
    // those bytes.
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT | GL_PIXEL_MODE_BIT |
                 GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // cairo's colours are premultiplied
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // With the whole window as the viewport, (-1, -1) is the window's corner, not the corner of
    // the picture's viewport, which starts stripHeight up.
    glViewport(0, 0, GLsizei(screenWidth), GLsizei(screenHeight));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The window's lower left corner, then moved to the picture's upper left: cairo's rows run
    // downwards, OpenGL's upwards.
    glRasterPos2f(-1, -1);
    // An empty bitmap only moves the raster position, by whole pixels, and keeps it valid where
    // setting it outside the viewport would not. For the strip, x 0, y 0, height 56 puts it at row
    // 56, and the upside-down zoom then draws rows 55 to 0.
    glBitmap(0, 0, 0, 0, GLfloat(x), GLfloat(y + height), nullptr);
    glPixelZoom(1, -1);
    // Cairo may pad its rows, so the row length in pixels is the stride over 4 bytes a pixel.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, cairo_image_surface_get_stride(image) / 4);
    glDrawPixels(width, height, GL_BGRA, GL_UNSIGNED_BYTE, cairo_image_surface_get_data(image));
    // The unpack row length is client state, which the attribute pop does not restore; left set,
    // it would change how later pixel uploads are read.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

std::string timeText(const Playhead& playhead) {
    char text[96];
    // For example "1250 ms   x0.25   paused".
    std::snprintf(text, sizeof text, "%.0f ms   x%g%s%s", playhead.showMs, playhead.speed,
                  playhead.paused ? "   paused" : "", playhead.loopStep >= 0 ? "   loop" : "");
    return text;
}

} // namespace

double stripTimeAt(int x, int width) {
    // Linear over the whole show: on a 640-pixel strip, x 320 asks for half of showEndMs. The
    // caller's seek clamps the result.
    return double(x) * showEndMs / width;
}

void drawStrip(const Playhead& playhead, int width) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, stripHeight);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_paint(cr);
    const double scale = double(width) / showEndMs;
    // stepAt judges by the frame drawn, so the highlighted bar matches the picture.
    const int current = stepAt(int64_t(playhead.showMs));
    cairo_set_font_size(cr, 10);
    for (size_t i = 0; i < std::size(showSchedule); ++i) {
        const ShowStep& step = showSchedule[i];
        const double left = step.fromMs * scale;
        const double right = stepEndMs(i) * scale;
        const bool effect = step.shows != StepShows::Picture;
        if (int(i) == current)
            cairo_set_source_rgb(cr, 0.85, 0.45, 0.3);
        else
            cairo_set_source_rgb(cr, effect ? 0.35 : 0.25, 0.28, effect ? 0.45 : 0.32);
        // One pixel less than the step's width leaves a gap between neighbouring bars.
        cairo_rectangle(cr, left, 4, right - left - 1, 22);
        cairo_fill(cr);
    }
    // Each window's label over its steps, where there is room for it.
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    for (size_t i = 0; i < std::size(showSchedule); ++i) {
        const ShowStep& step = showSchedule[i];
        if (!step.window || step.label[0] == '\0')
            continue;
        // A window's span runs to the next step that starts a window, or to the show's end.
        size_t next = i + 1;
        while (next < std::size(showSchedule) && !showSchedule[next].window)
            ++next;
        const double left = step.fromMs * scale;
        const double right =
            (next < std::size(showSchedule) ? showSchedule[next].fromMs : showEndMs) * scale;
        cairo_text_extents_t extents;
        cairo_text_extents(cr, step.label, &extents);
        // The label needs its advance plus 2 pixels on each side.
        if (extents.x_advance + 4 > right - left)
            continue;
        cairo_move_to(cr, left + 2, 19);
        cairo_show_text(cr, step.label);
    }
    const double head = playhead.showMs * scale;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, head - 1, 0, 2, 30);
    cairo_fill(cr);
    cairo_set_font_size(cr, 13);
    cairo_move_to(cr, 6, 46);
    cairo_show_text(cr, timeText(playhead).c_str());
    cairo_destroy(cr);
    drawImage(image, 0, 0);
    cairo_surface_destroy(image);
}

void drawOverText(const std::string& text, int width, int height, bool top) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const int lineHeight = 17;
    // For example keysText's 11 lines take 11 × 17 + 12 = 199 pixels; on a shorter picture the box
    // is cut to its height and lines below it are clipped.
    const int boxHeight = std::min(height, int(lines.size()) * lineHeight + 12);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, boxHeight);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_move_to(cr, 8, 18 + double(i) * lineHeight);
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_destroy(cr);
    // At the top, the box's upper edge meets the picture's top; otherwise it sits just above the
    // strip.
    drawImage(image, 0, top ? stripHeight + height - boxHeight : stripHeight);
    cairo_surface_destroy(image);
}
