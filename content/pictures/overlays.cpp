/*
 * Cairo routines that paint the show's text, rules and marks over finished renders. Plain-frame
 * overlays are laid out in a 1280 by 1024 space and square ones in 1024 by 1024, to match the
 * scale drawOver sets; all text goes through drawText with styles built inline. The fixed cards
 * are plain functions. credit, verdict and signature capture their strings by value in a lambda,
 * so the returned Overlay keeps working after its arguments are gone.
 */
#include "content/pictures/overlays.h"

#include "content/pictures/palette.h"
#include "content/pictures/typography.h"

#include <cmath>

namespace {

using namespace palette;

// The width and height a plain picture is drawn in, as the viewer sees it.
constexpr double wide = 1280;
// Only ending uses it, placing its last line at 1024 - 110 = 914.
constexpr double high = 1024;
// What every display shows of a plain picture's width, with a margin.
constexpr double safeWidth = 1080;

// Encodes one code point below U+10000 as one to three UTF-8 bytes, so the badge can draw its ring
// letter by letter; U+2022 becomes E2 80 A2.
std::string utf8(char32_t letter) {
    if (letter < 0x80)
        return std::string(1, char(letter));
    if (letter < 0x800)
        return {char(0xc0 | letter >> 6), char(0x80 | (letter & 0x3f))};
    return {char(0xe0 | letter >> 12), char(0x80 | (letter >> 6 & 0x3f)),
            char(0x80 | (letter & 0x3f))};
}

} // namespace

namespace overlays {

void opening(cairo_t* c) {
    drawText(c, "PELVARO", wide / 2, 520,
             {.type = {type::light, 96, 48}, .anchor = Anchor::middle, .glow = 6});
    // Starts 110 units left of the centre at 640 and runs for 220, so the rule is centred under
    // the name.
    drawRule(c, wide / 2 - 110, 590, 220, orange);
    drawText(c, "a fast-intro in 132 seconds", wide / 2, 650,
             {.type = {type::book, 30, 8}, .anchor = Anchor::middle, .alpha = 0.8});
}

void title(cairo_t* c) {
    // The name is sized by fitted against safeWidth, the width every display shows, rather than by
    // a fixed style.
    drawText(c, "PELVARO", wide / 2, 420,
             {.type = fitted(c, "PELVARO", {type::heavy, 250, 18}, safeWidth),
              .anchor = Anchor::middle,
              .glow = 18});
    drawText(
        c, "retten er satt", wide / 2, 510,
        {.type = {type::light, 52, 20}, .anchor = Anchor::middle, .glow = 12, .glowColour = ink});
}

void ending(cairo_t* c) {
    const std::string words = "RETTEN ER HEVET";
    drawText(c, words, wide / 2, 640,
             {.type = fitted(c, words, {type::heavy, 150, 10}, safeWidth),
              .anchor = Anchor::middle,
              .glow = 16});
    drawRule(c, wide / 2 - 120, 700, 240, orange);
    drawText(
        c, "PELVARO", wide / 2, 790,
        {.type = {type::light, 64, 40}, .anchor = Anchor::middle, .glow = 8, .glowColour = ink});
    drawText(c, "thank you for watching", wide / 2, high - 110,
             {.type = {type::book, 30, 10},
              .anchor = Anchor::middle,
              .alpha = 0.85,
              .glow = 6,
              .glowColour = ink});
}

Overlay credit(std::string heading, std::string line) {
    return [heading, line](cairo_t* c) {
        // 1280 - 2 * 150 = 980: both lines are fitted to the space between 150-unit margins. The
        // heading starts at 144, six units left of the rule and the line below it.
        const double width = wide - 2 * 150;
        drawRule(c, 150, 430, 360, orange);
        drawText(c, heading, 144, 600,
                 {.type = fitted(c, heading, {type::heavy, 150, 8}, width), .glow = 10});
        drawText(c, line, 150, 690,
                 {.type = fitted(c, line, {type::light, 44, 3}, width),
                  .alpha = 0.95,
                  .glow = 3,
                  .glowColour = ink});
    };
}

Overlay verdict(std::string word, std::string line) {
    return [word, line](cairo_t* c) {
        drawText(c, word, wide / 2, 640,
                 {.type = {type::heavy, 420, 20}, .anchor = Anchor::middle, .glow = 22});
        drawRule(c, wide / 2 - 180, 730, 360, orange);
        drawText(c, line, wide / 2, 810,
                 {.type = {type::light, 50, 8},
                  .anchor = Anchor::middle,
                  .alpha = 0.95,
                  .glow = 3,
                  .glowColour = ink});
    };
}

Overlay signature(std::string text) {
    return [text](cairo_t* c) {
        drawRule(c, 90, 900, 150, cream, 0.8);
        drawText(c, text, 90, 940,
                 {.type = {type::book, 26, 6}, .alpha = 0.85, .glow = 2, .glowColour = ink});
    };
}

// In square units, the ring and the letter centre on 512, the middle of the 1024 square.
void monogram(cairo_t* c) {
    cairo_set_source_rgb(c, cream.r, cream.g, cream.b);
    cairo_set_line_width(c, 14);
    cairo_arc(c, 512, 512, 300, 0, 2 * M_PI);
    cairo_stroke(c);
    drawText(c, "P", 512, 680, {.type = {type::heavy, 460}, .anchor = Anchor::middle, .glow = 16});
}

void wordmark(cairo_t* c) {
    const TextStyle letters{
        .type = {type::heavy, 300, 10}, .anchor = Anchor::middle, .glow = 16, .glowColour = ink};
    drawText(c, "PEL", 512, 420, letters);
    drawText(c, "VARO", 512, 700, letters);
    drawRule(c, 362, 770, 300, orange);
}

void badge(cairo_t* c) {
    const double cx = 512, cy = 512;
    // An arc at radius 310 and a reversed arc at 450 wind in opposite directions, so under cairo's
    // default winding fill only the ring between them is painted ink.
    cairo_arc(c, cx, cy, 310, 0, 2 * M_PI);
    cairo_arc_negative(c, cx, cy, 450, 2 * M_PI, 0);
    cairo_set_source_rgb(c, ink.r, ink.g, ink.b);
    cairo_fill(c);
    // CLEAR with the full square and a reversed circle of radius 450 erases everything outside
    // that circle to transparent and leaves the render inside radius 310 as it was.
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(c, 0, 0, 1024, 1024);
    cairo_arc_negative(c, cx, cy, 450, 2 * M_PI, 0);
    cairo_fill(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    cairo_set_line_width(c, 10);
    cairo_set_source_rgb(c, magenta.r, magenta.g, magenta.b);
    cairo_arc(c, cx, cy, 312, 0, 2 * M_PI);
    cairo_stroke(c);
    cairo_set_source_rgb(c, cream.r, cream.g, cream.b);
    cairo_set_line_width(c, 6);
    cairo_arc(c, cx, cy, 442, 0, 2 * M_PI);
    cairo_stroke(c);
    // A u32string, so each element is one code point: each of the 37 letters, spaces and bullets
    // gets an equal share of the circle.
    const std::u32string ring = U"PELVARO \u2022 FAST-INTRO \u2022 132 SECONDS \u2022 ";
    const TextStyle letters{.type = {type::heavy, 58}, .anchor = Anchor::middle};
    for (size_t i = 0; i < ring.size(); ++i) {
        // Letter 0 sits at -pi/2, the top, with a rotation of 0, so it stands upright at y = -360.
        // Each following letter turns 2pi/37 further, clockwise because cairo's y axis points
        // down.
        const double angle = -M_PI / 2 + 2 * M_PI * double(i) / double(ring.size());
        cairo_save(c);
        cairo_translate(c, cx, cy);
        cairo_rotate(c, angle + M_PI / 2);
        drawText(c, utf8(ring[i]), 0, -360, letters);
        cairo_restore(c);
    }
}

void flickerName(cairo_t* c) {
    drawText(c, "PELVARO", wide / 2, 525,
             {.type = {type::heavy, 36, 6}, .anchor = Anchor::middle, .colour = ink});
}

} // namespace overlays
