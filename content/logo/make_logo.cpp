// Draws the setup dialog's logo with Pango and Cairo and writes it as a BMP file: 358 by 165
// pixels, 16 bits in 5-6-5 with its colour masks, rows bottom-up, as a bitmap resource holds
// them. A second path, if given, gets the same pixels as a PNG to look at.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 358;
constexpr int height = 165;
// At 716 bytes, each row is already a multiple of four, so BMP rows need no padding and the pixels
// take 716 × 165 = 118140 bytes.
constexpr int rowBytes = width * 2;
constexpr double horizon = 118;

// Each stop is {offset, red, green, blue}, with offset 0 at `top` and 1 at `bottom`. The context
// keeps its own reference to the pattern, so ours can be released at once.
void verticalGradient(cairo_t* cr, double top, double bottom,
                      std::initializer_list<std::array<double, 4>> stops) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    for (const auto& stop : stops)
        cairo_pattern_add_color_stop_rgb(gradient, stop[0], stop[1], stop[2], stop[3]);
    cairo_set_source(cr, gradient);
    cairo_pattern_destroy(gradient);
}

void drawSky(cairo_t* cr) {
    verticalGradient(cr, 0, horizon,
                     {{0.0, 0.02, 0.02, 0.10}, {0.6, 0.16, 0.04, 0.26}, {1.0, 0.45, 0.08, 0.38}});
    cairo_rectangle(cr, 0, 0, width, horizon);
    cairo_fill(cr);
    // A few fixed stars.
    cairo_set_source_rgb(cr, 0.85, 0.85, 1.0);
    // Each 1 by 1 rectangle at whole coordinates fills one pixel. All of them lie above the
    // horizon, the lowest at y 90.
    const int stars[][2] = {{18, 12}, {47, 31},  {83, 9},   {121, 22}, {240, 14}, {271, 35},
                            {305, 8}, {331, 27}, {349, 52}, {9, 58},   {62, 64},  {298, 61},
                            {152, 6}, {214, 29}, {102, 44}, {262, 73}, {28, 88},  {336, 90}};
    for (const auto& star : stars) {
        cairo_rectangle(cr, star[0], star[1], 1, 1);
        cairo_fill(cr);
    }
}

// A setting sun cut by bands that widen towards the horizon.
void drawSun(cairo_t* cr) {
    const double cx = width / 2.0, cy = 84, radius = 58;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width, horizon);
    for (int band = 0; band < 6; ++band) {
        // Band n starts at 80 + 7n and is 1 + 0.8n pixels tall: 1 pixel at y 80 for n = 0, and 5
        // pixels at y 115 for n = 5.
        const double y = 80 + band * 7.0;
        cairo_rectangle(cr, 0, y, width, 1 + band * 0.8);
    }
    // Under even-odd, a band inside the sky rectangle lies in two rectangles. It is therefore
    // outside the clip and leaves a gap in the sun.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    verticalGradient(cr, cy - radius, cy + radius,
                     {{0.0, 1.0, 0.87, 0.30}, {0.5, 1.0, 0.45, 0.35}, {1.0, 0.95, 0.15, 0.55}});
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The ground: a dark plane with a grid running to a vanishing point on the horizon.
void drawGrid(cairo_t* cr) {
    verticalGradient(cr, horizon, height, {{0.0, 0.10, 0.02, 0.16}, {1.0, 0.02, 0.01, 0.06}});
    cairo_rectangle(cr, 0, horizon, width, height - horizon);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgb(cr, 0.95, 0.25, 0.75);
    const double vanishX = width / 2.0;
    // Line i leaves the horizon 6i pixels from the centre and ends 60i from it at the bottom. From
    // |i| = 3 on, that end lies past the edge and is clipped.
    for (int i = -12; i <= 12; ++i) {
        cairo_move_to(cr, vanishX + i * 6, horizon);
        cairo_line_to(cr, vanishX + i * 60, height);
    }
    for (int i = 0; i < 7; ++i) {
        // Rows crowd at the horizon and spread towards the viewer. i = 1 gives 119.9, drawn at
        // 120.5 so that a 1-pixel line fills one row; i = 6 gives 165, past the last row.
        const double y = horizon + (height - horizon) * std::pow(i / 6.0, 1.8);
        cairo_move_to(cr, 0, std::round(y) + 0.5);
        cairo_line_to(cr, width, std::round(y) + 0.5);
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1.0, 0.55, 0.85);
    cairo_move_to(cr, 0, horizon + 0.5);
    cairo_line_to(cr, width, horizon + 0.5);
    cairo_stroke(cr);
}

// The layout copies the font description and takes a reference to the attribute list, so both are
// released here; the caller must unref the layout. Spacing is given in pixels and scaled to Pango
// units.
PangoLayout* textLayout(cairo_t* cr, const char* text, const char* font, int letterSpacing) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(letterSpacing * PANGO_SCALE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_text(layout, text, -1);
    return layout;
}

// The name in chrome over a dark outline and a soft shadow, centred on the given ink line.
void drawName(cairo_t* cr) {
    PangoLayout* layout = textLayout(cr, "Pelvaro", "DejaVu Sans Bold Oblique 50px", 1);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    // Subtracting the ink offsets centres the drawn glyphs, not the layout box, across the width,
    // with their middle at y 60.
    const double x = (width - ink.width) / 2.0 - ink.x;
    const double y = 60 - ink.height / 2.0 - ink.y;

    // Six strokes, 12 down to 2 pixels wide, each 12% opaque and offset by (3, 4). Along the
    // outline all six overlap to 1 − 0.88⁶ ≈ 54%, fading to 12% where only the widest reaches.
    for (int blur = 6; blur >= 1; --blur) {
        cairo_move_to(cr, x + 3, y + 4);
        pango_cairo_layout_path(cr, layout);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, blur * 2.0);
        cairo_set_source_rgba(cr, 0.0, 0.0, 0.05, 0.12);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_width(cr, 4.0);
    cairo_set_source_rgb(cr, 0.06, 0.02, 0.15);
    // The fill below reuses this path and covers the inner half of the 4-pixel line, leaving 2
    // dark pixels around each letter.
    cairo_stroke_preserve(cr);
    verticalGradient(cr, y + ink.y, y + ink.y + ink.height,
                     {{0.0, 0.75, 1.0, 1.0},
                      {0.48, 1.0, 1.0, 1.0},
                      {0.52, 0.30, 0.55, 0.95},
                      {1.0, 0.85, 0.55, 1.0}});
    cairo_fill(cr);
    g_object_unref(layout);
}

void drawSubtitle(cairo_t* cr) {
    PangoLayout* layout = textLayout(cr, "FAST-INTRO", "DejaVu Sans Bold 11px", 5);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    // Rounding to whole pixels puts the small text on the pixel grid wherever the centring lands.
    const double x = std::round((width - ink.width) / 2.0 - ink.x);
    const double y = std::round(99 - ink.y);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_width(cr, 3.0);
    cairo_set_source_rgb(cr, 0.06, 0.02, 0.15);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.55, 1.0, 0.95);
    cairo_fill(cr);
    g_object_unref(layout);
}

// 5-6-5 with a 4 by 4 ordered dither, so the gradients do not band.
uint16_t toRgb565(uint32_t argb, int x, int y) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Thresholds run from 1/32 to 31/32, and flooring value + threshold rounds up in as many of
    // the 16 cells as the fraction asks. For example, red 200 scales to 24.31; the 5 cells valued
    // 11 to 15 make it 25, so the tile averages about 24.31.
    const double threshold = (bayer[y % 4][x % 4] + 0.5) / 16.0;
    auto channel = [&](int shift, int levels) {
        const double value = ((argb >> shift) & 0xff) / 255.0 * (levels - 1);
        return std::min(levels - 1, static_cast<int>(std::floor(value + threshold)));
    };
    return static_cast<uint16_t>(channel(16, 32) << 11 | channel(8, 64) << 5 | channel(0, 32));
}

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(value & 0xff);
    out.push_back((value >> 8) & 0xff);
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// Header, the three masks, then the rows from the bottom one up.
std::vector<uint8_t> bitmapBytes(const std::vector<uint16_t>& pixels) {
    std::vector<uint8_t> out;
    // A positive height means the rows are stored bottom-up. 16 bits with compression 3 tells
    // readers to take the channels from the three masks after the header.
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 16);
    put32(out, 3); // BI_BITFIELDS
    put32(out, rowBytes * height);
    put32(out, 2835); // 72 dots per inch
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
        put32(out, mask);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            put16(out, pixels[y * width + x]);
    return out;
}

// The file header before the bitmap: its type, the file's size and where the pixels start.
bool writeBmp(const char* path, const std::vector<uint8_t>& bitmap) {
    constexpr uint32_t fileHeaderBytes = 14;
    // The 40 header bytes and three 4-byte masks make 52, so the pixels start at 66 and the file
    // is 14 + 52 + 118140 = 118206 bytes.
    constexpr uint32_t headerAndMasksBytes = 40 + 3 * 4;
    std::vector<uint8_t> file{'B', 'M'};
    put32(file, fileHeaderBytes + uint32_t(bitmap.size()));
    put32(file, 0);
    put32(file, fileHeaderBytes + headerAndMasksBytes);
    file.insert(file.end(), bitmap.begin(), bitmap.end());
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

bool writePreview(const char* path, const std::vector<uint16_t>& pixels) {
    cairo_surface_t* preview = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo needs a flush before its data is written directly, and mark_dirty afterwards.
    cairo_surface_flush(preview);
    unsigned char* data = cairo_image_surface_get_data(preview);
    const int stride = cairo_image_surface_get_stride(preview);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t p = pixels[y * width + x];
            // Each channel stretches back to 0–255 by integer division: 31 gives 255, and 16 gives
            // 131.
            const uint32_t r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63,
                           b = (p & 31) * 255 / 31;
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = r << 16 | g << 8 | b;
        }
    cairo_surface_mark_dirty(preview);
    const bool written = cairo_surface_write_to_png(preview, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(preview);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: pelvaro-make-logo LOGO.bmp [PREVIEW.png]\n");
        return 2;
    }
    // This is painter's order: the sun covers the sky, the ground covers the sun's lower part, and
    // the text covers all.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    drawSky(cr);
    drawSun(cr);
    drawGrid(cr);
    drawName(cr);
    drawSubtitle(cr);
    // Destroying the context and flushing puts every drawing operation into the pixel data before
    // it is read.
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    std::vector<uint16_t> pixels(width * height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] =
                toRgb565(reinterpret_cast<const uint32_t*>(data + y * stride)[x], x, y);
    cairo_surface_destroy(surface);
    if (!writeBmp(argv[1], bitmapBytes(pixels))) {
        std::perror(argv[1]);
        return 1;
    }
    // This is reached only after the BMP is written, so a failed preview returns 1 with the BMP
    // already on disk.
    if (argc == 3 && !writePreview(argv[2], pixels)) {
        std::fprintf(stderr, "%s: cannot write the preview\n", argv[2]);
        return 1;
    }
    return 0;
}
