#include "content/pictures/picture_designs.h"

#include "content/pictures/painting.h"
#include "content/pictures/palette.h"
#include "content/pictures/typography.h"

#include <cmath>
#include <string>

namespace {

using namespace palette;

// The width and height a plain picture is drawn in, as the viewer sees it.
constexpr double wide = 1280;
constexpr double high = 1024;
// What every display shows of a plain picture's width, with a margin.
constexpr double safeWidth = 1080;

// A heading with the show's rule over it and one quiet line under it, left of centre.
void creditCard(cairo_t* c, const std::string& heading, const std::string& line) {
    const double width = wide - 2 * 150;
    drawRule(c, 150, 430, 360, orange);
    drawText(c, heading, fitted(c, heading, {type::heavy, 150, 8}, width), 144, 600, 0, cream, 1,
             10, magenta);
    drawText(c, line, fitted(c, line, {type::light, 44, 3}, width), 150, 690, 0, cream, 0.95, 3,
             ink);
}

// One word of the vote at the end, and what it answers.
void verdictCard(cairo_t* c, const std::string& word, const std::string& line) {
    drawText(c, word, {type::heavy, 420, 20}, wide / 2, 640, 0.5, cream, 1, 22, magenta);
    drawRule(c, wide / 2 - 180, 730, 360, orange);
    drawText(c, line, {type::light, 50, 8}, wide / 2, 810, 0.5, cream, 0.95, 3, ink);
}

// Small print in the lower left corner: the show's signature on its quieter pictures.
void signature(cairo_t* c, const std::string& text) {
    drawRule(c, 90, 900, 150, cream, 0.8);
    drawText(c, text, {type::book, 26, 6}, 90, 940, 0, cream, 0.85, 2, ink);
}

Image plain(const Shader& shader, const std::string& defines) {
    return paintShader(shader, defines, Frame::plain);
}

Image withText(Image image, const std::function<void(cairo_t*)>& draw, double dim = 1) {
    if (dim != 1)
        darken(image, dim);
    drawOver(image, Frame::plain, draw);
    return image;
}

const std::string tunnelAt = "#define ROLL 0.3\n#define SHIFT_X 0.0\n#define SHIFT_Y 0.0\n";
const std::string calmPlasma = "#define SCALE 1.0\n#define ROLL 0.4\n";

Image openingCard() {
    Image image = plain(shaders::tunnel, tunnelAt + "#define TRAVEL 9.0\n#define TWIST 0.3\n");
    darken(image, 0.3);
    return withText(image, [](cairo_t* c) {
        drawText(c, "PELVARO", {type::light, 96, 48}, wide / 2, 520, 0.5, cream, 1, 6, magenta);
        drawRule(c, wide / 2 - 110, 590, 220, orange);
        drawText(c, "a fast-intro in 132 seconds", {type::book, 30, 8}, wide / 2, 650, 0.5, cream,
                 0.8);
    });
}

Image mainTitle() {
    return withText(
        plain(shaders::horizon, "#define HORIZON -0.15\n#define SUN_X 0.0\n#define TRAVEL 0.0\n"),
        [](cairo_t* c) {
            const Type title = fitted(c, "PELVARO", {type::heavy, 250, 18}, safeWidth);
            drawText(c, "PELVARO", title, wide / 2, 420, 0.5, cream, 1, 18, magenta);
            drawText(c, "retten er satt", {type::light, 52, 20}, wide / 2, 510, 0.5, cream, 1, 12,
                     ink);
        });
}

// The court of the opening title rises: the name small, the adjournment large.
void endTitle(cairo_t* c) {
    const std::string words = "RETTEN ER HEVET";
    drawText(c, words, fitted(c, words, {type::heavy, 150, 10}, safeWidth), wide / 2, 640, 0.5,
             cream, 1, 16, magenta);
    drawRule(c, wide / 2 - 120, 700, 240, orange);
    drawText(c, "PELVARO", {type::light, 64, 40}, wide / 2, 790, 0.5, cream, 1, 8, ink);
    drawText(c, "thank you for watching", {type::book, 30, 10}, wide / 2, high - 110, 0.5, cream,
             0.85, 6, ink);
}

// The flip pair: bold shapes in the middle that read while they turn and from behind.
Image monogram() {
    Image image =
        paintShader(shaders::sunburst,
                    "#define SHIFT_X 0.0\n#define SHIFT_Y 0.0\n#define ROLL 0.0\n"
                    "#define RAYS 24.0\n#define SWIRL 3.0\n#define RINGS 60.0\n#define WEIGHT 0.0\n"
                    "#define BACK MAGENTA\n#define FORE ORANGE\n#define DISC INK\n",
                    Frame::square);
    drawOver(image, Frame::square, [](cairo_t* c) {
        cairo_set_source_rgb(c, cream.r, cream.g, cream.b);
        cairo_set_line_width(c, 14);
        cairo_arc(c, 512, 512, 300, 0, 2 * M_PI);
        cairo_stroke(c);
        drawText(c, "P", {type::heavy, 460}, 512, 680, 0.5, cream, 1, 16, magenta);
    });
    return image;
}

Image wordmark() {
    Image image = paintShader(shaders::knot,
                              "#define EYE vec3(0.0, 2.6, -3.2)\n#define ROLL 0.0\n"
                              "#define TILT 0.25\n#define LOBES 3.0\n#define TWIST 0.4\n",
                              Frame::square);
    darken(image, 0.75);
    drawOver(image, Frame::square, [](cairo_t* c) {
        drawText(c, "PEL", {type::heavy, 300, 10}, 512, 420, 0.5, cream, 1, 16, ink);
        drawText(c, "VARO", {type::heavy, 300, 10}, 512, 700, 0.5, cream, 1, 16, ink);
        drawRule(c, 362, 770, 300, orange);
    });
    return image;
}

std::string utf8(char32_t letter) {
    if (letter < 0x80)
        return std::string(1, char(letter));
    if (letter < 0x800)
        return {char(0xc0 | letter >> 6), char(0x80 | (letter & 0x3f))};
    return {char(0xe0 | letter >> 12), char(0x80 | (letter >> 6 & 0x3f)),
            char(0x80 | (letter & 0x3f))};
}

// The slide-in: a round badge, opaque inside, clear around, with a dark edge that holds it
// against white and a light one that holds it against the dark backdrops.
Image badge() {
    Image image =
        paintShader(shaders::kaleidoscope,
                    "#define ROLL 0.2\n#define FOLDS 12.0\n#define FOLD 0.58\n", Frame::square);
    drawOver(image, Frame::square, [](cairo_t* c) {
        const double cx = 512, cy = 512;
        cairo_arc(c, cx, cy, 310, 0, 2 * M_PI);
        cairo_arc_negative(c, cx, cy, 450, 2 * M_PI, 0);
        cairo_set_source_rgb(c, ink.r, ink.g, ink.b);
        cairo_fill(c);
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
        const std::u32string ring = U"PELVARO \u2022 FAST-INTRO \u2022 132 SECONDS \u2022 ";
        const Type letters{type::heavy, 58};
        for (size_t i = 0; i < ring.size(); ++i) {
            const double angle = -M_PI / 2 + 2 * M_PI * double(i) / double(ring.size());
            cairo_save(c);
            cairo_translate(c, cx, cy);
            cairo_rotate(c, angle + M_PI / 2);
            drawText(c, utf8(ring[i]), letters, 0, -360, 0.5, cream);
            cairo_restore(c);
        }
    });
    return image;
}

Image flicker(bool bright) {
    if (bright)
        return paintShader(
            shaders::sunburst,
            "#define SHIFT_X 0.0\n#define SHIFT_Y 0.0\n#define ROLL 0.0\n"
            "#define RAYS 16.0\n#define SWIRL 0.0\n#define RINGS 34.0\n#define WEIGHT 0.45\n"
            "#define BACK CREAM\n#define FORE INK\n#define DISC MAGENTA\n",
            Frame::plain);
    return withText(
        plain(shaders::sunburst,
              "#define SHIFT_X 0.0\n#define SHIFT_Y 0.0\n#define ROLL 0.196\n"
              "#define RAYS 16.0\n#define SWIRL 0.0\n#define RINGS 34.0\n#define WEIGHT 0.45\n"
              "#define BACK INK\n#define FORE MAGENTA\n#define DISC CREAM\n"),
        [](cairo_t* c) {
            drawText(c, "PELVARO", {type::heavy, 36, 6}, wide / 2, 525, 0.5, ink);
        });
}

} // namespace

Image drawSlot(int slot) {
    using namespace shaders;
    switch (slot) {
    case 0:
        return openingCard();
    case 1:
        return mainTitle();
    case 2:
        return plain(blobs,
                     "#define SEED 0.0\n#define EYE vec3(0.4, 0.9, -3.6)\n#define ROLL 0.05\n");
    case 3:
        return plain(tunnel, tunnelAt + "#define TRAVEL 0.0\n#define TWIST 0.6\n");
    case 4:
        return monogram();
    case 5:
        return wordmark();
    case 6:
        return plain(horizon, "#define HORIZON -0.05\n#define SUN_X 0.55\n#define TRAVEL 3.0\n");
    case slideInSlot:
        return badge();
    case 8:
        return plain(city, "#define EYE vec3(0.0, 2.2, 0.0)\n#define ROLL 0.08\n");
    case 9:
        return plain(sponge, "#define EYE vec3(1.9, 1.1, -2.2)\n#define ROLL 0.1\n"
                             "#define TURN 0.3\n#define TILT 0.1\n#define FOLD 1.0\n");
    case 10:
        return plain(julia,
                     "#define ROLL 0.5\n#define ZOOM 0.012\n#define CENTER vec2(-0.7436, 0.1318)\n"
                     "#define JULIA false\n#define SEED vec2(0.0)\n#define TRAP vec2(0.0)\n"
                     "#define PHASE 1.0\n");
    case 11:
        return plain(plasma, calmPlasma);
    case 12:
        return plain(crystals, "#define SCALE 3.5\n#define ROLL 0.3\n");
    case 13:
        return plain(knot, "#define EYE vec3(0.0, 2.8, -3.2)\n#define ROLL 0.0\n#define TILT 0.35\n"
                           "#define LOBES 3.0\n#define TWIST 0.0\n");
    case 14:
        return plain(chequerFloor, "#define ROLL 0.0\n#define CHECK_ROLL 0.4\n");
    case 15:
        return plain(kaleidoscope, "#define ROLL 0.0\n#define FOLDS 8.0\n#define FOLD 0.62\n");
    case 16:
        return withText(
            plain(horizon, "#define HORIZON -0.3\n#define SUN_X 0.6\n#define TRAVEL 1.0\n"),
            [](cairo_t* c) { creditCard(c, "CODE", "pictures painted by shaders, set in cairo"); },
            0.55);
    case 17:
        return withText(
            plain(horizon, "#define HORIZON -0.3\n#define SUN_X -0.6\n#define TRAVEL 2.0\n"),
            [](cairo_t* c) { creditCard(c, "MUSIC", "every sound synthesised, not one sample"); },
            0.55);
    case 18:
        return withText(
            plain(plasma, "#define SCALE 1.4\n#define ROLL 1.1\n"),
            [](cairo_t* c) { creditCard(c, "MADE ON", "linux  /  mesa  /  sdl2  /  gtk3"); }, 0.45);
    case 19:
        return withText(
            plain(plasma, "#define SCALE 1.8\n#define ROLL 2.1\n"),
            [](cairo_t* c) { creditCard(c, "IN", "35 pictures, 132 seconds, one song"); }, 0.45);
    case 20:
        return withText(
            plain(tunnel, tunnelAt + "#define TRAVEL 5.0\n#define TWIST -0.4\n"),
            [](cairo_t* c) { verdictCard(c, "NEI", "to the end of the show?"); }, 0.6);
    case 21:
        return withText(
            plain(crystals, "#define SCALE 2.5\n#define ROLL 1.0\n"),
            [](cairo_t* c) { creditCard(c, "GREETINGS", "to every party and every compo crew"); },
            0.5);
    case 22:
        return withText(
            plain(crystals, "#define SCALE 4.5\n#define ROLL 2.0\n"),
            [](cairo_t* c) {
                creditCard(c, "AND TO YOU", "coders, musicians, pixel folk, organisers");
            },
            0.5);
    case 23:
        return withText(
            plain(tunnel, tunnelAt + "#define TRAVEL 2.0\n#define TWIST 0.2\n"),
            [](cairo_t* c) { verdictCard(c, "JA", "to real time"); }, 0.55);
    case 24:
        return withText(
            plain(tunnel, tunnelAt + "#define TRAVEL 3.3\n#define TWIST -0.2\n"),
            [](cairo_t* c) { verdictCard(c, "JA", "to small files"); }, 0.55);
    case 25:
        return withText(
            plain(blobs, "#define SEED 3.0\n#define EYE vec3(3.0, 1.0, -4.0)\n#define ROLL -0.1\n"),
            [](cairo_t* c) { verdictCard(c, "JA", "to white flashes"); }, 0.55);
    case 26:
        return withText(
            plain(blobs, "#define SEED 5.0\n#define EYE vec3(-3.0, 2.0, -4.0)\n#define ROLL 0.1\n"),
            [](cairo_t* c) { verdictCard(c, "JA", "to the big screen"); }, 0.55);
    case 27:
        return withText(
            plain(kaleidoscope, "#define ROLL 0.3\n#define FOLDS 6.0\n#define FOLD 0.55\n"),
            [](cairo_t* c) { verdictCard(c, "JA", "to the party"); }, 0.5);
    case 28:
        return withText(
            plain(kaleidoscope, "#define ROLL 0.6\n#define FOLDS 10.0\n#define FOLD 0.7\n"),
            [](cairo_t* c) { verdictCard(c, "JA", "to the next one"); }, 0.5);
    case 29:
        return withText(
            plain(horizon, "#define HORIZON 0.1\n#define SUN_X 0.0\n#define TRAVEL 0.5\n"),
            [](cairo_t* c) { endTitle(c); }, 0.8);
    case 30:
        return flicker(true);
    case 31:
        return flicker(false);
    case 32:
        return withText(plain(julia,
                              "#define ROLL 0.0\n#define ZOOM 1.1\n#define CENTER vec2(0.0)\n"
                              "#define JULIA true\n#define SEED vec2(-0.8, 0.156)\n"
                              "#define TRAP vec2(0.3, 0.0)\n#define PHASE 2.5\n"),
                        [](cairo_t* c) { signature(c, "PELVARO  /  FAST-INTRO"); });
    case 33:
        return plain(city, "#define EYE vec3(0.0, 5.0, 0.0)\n#define ROLL -0.15\n");
    case 34:
        return plain(tunnel, tunnelAt + "#define TRAVEL 7.0\n#define TWIST 1.2\n");
    default:
        return Image{};
    }
}
