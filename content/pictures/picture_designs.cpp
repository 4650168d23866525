/*
 * Describes each slot's picture as a row of a table and paints it on request. drawSlot checks the
 * slot's range and hands its row to paint. paint renders the shader with the row's settings and
 * frame, darkens the render if the row asks for it, and then lets the overlay draw on top. The
 * table is a function-local static, built on the first drawSlot call and kept for the rest of the
 * run.
 */
#include "content/pictures/picture_designs.h"

#include "content/pictures/overlays.h"
#include "content/pictures/painting.h"
#include "content/pictures/shader_settings.h"

#include <array>

namespace {

// A picture: a shader's render, darkened where an overlay must read over it. The table below
// holds one a slot, in the order of the picture bank.
struct Design {
    const char* what;
    // A reference member, so rows point at the shader objects rather than holding copies of them.
    const Shader& shader;
    // #define text that paintShader places ahead of the shader's prelude.
    const char* settings;
    Frame frame = Frame::plain;
    // A value of 0.55 keeps 55 percent of each colour channel; a value of 1 skips darkening
    // altogether.
    double dim = 1; // the share of the render's light left under the overlay
    // An empty function means paint draws nothing over the render.
    Overlay overlay = nullptr;
};

Image paint(const Design& design) {
    Image image = paintShader(design.shader, design.settings, design.frame);
    // Darkening comes first, so only the render dims; the overlay's text and rules keep their full
    // colour.
    if (design.dim != 1)
        darken(image, design.dim);
    if (design.overlay)
        drawOver(image, design.frame, design.overlay);
    return image;
}

using namespace shaders;
namespace set = settings;
using namespace overlays;
constexpr Frame plain = Frame::plain, square = Frame::square;

const std::array<Design, pictureCount>& designs() {
    // A row's position is its slot number, so inserting or moving a row shifts every later slot.
    // Rows with three fields take the defaults: plain frame, full light and no overlay. credit,
    // verdict and signature each run once here, when the table is built.
    static const std::array<Design, pictureCount> all{{
        // 0 to 15: the titles, the flip pair, the slide-in and the plain pictures
        {"opening card", tunnel, set::tunnelDeep, plain, 0.3, opening},
        {"main title", horizon, set::horizonSunAhead, plain, 1, title},
        {"chrome blobs", blobs, set::blobsFromTheFront},
        {"tunnel mouth", tunnel, set::tunnelMouth},
        {"monogram, first of the flip pair", sunburst, set::sunburstSwirled, square, 1, monogram},
        {"wordmark, second of the flip pair", knot, set::knotTwistedBand, square, 0.75, wordmark},
        {"sunset road", horizon, set::horizonLowSunRight},
        {"slide-in badge", kaleidoscope, set::kaleidoscopeTwelve, square, 1, badge},
        {"night city", city, set::cityAmongTheTowers},
        {"sponge", sponge, set::spongeCorner},
        {"Mandelbrot deep zoom", julia, set::mandelbrotDeep},
        {"plasma", plasma, set::plasmaCalm},
        {"crystals", crystals, set::crystalsMiddling},
        {"trefoil knot", knot, set::knotTrefoil},
        {"chequered floor", chequerFloor, set::chequerFloorTurned},
        {"kaleidoscope", kaleidoscope, set::kaleidoscopeEight},
        // 16 to 29: the credits, the vote and the end
        {"credit: code", horizon, set::horizonHighSunRight, plain, 0.55,
         credit("CODE", "pictures painted by shaders, set in cairo")},
        {"credit: music", horizon, set::horizonHighSunLeft, plain, 0.55,
         credit("MUSIC", "every sound synthesised, not one sample")},
        {"credit: made on", plasma, set::plasmaTurned, plain, 0.45,
         credit("MADE ON", "linux  /  mesa  /  sdl2  /  gtk3")},
        {"credit: in", plasma, set::plasmaFine, plain, 0.45,
         credit("IN", "35 pictures, 132 seconds, one song")},
        {"verdict: nei", tunnel, set::tunnelTurnedBack, plain, 0.6,
         verdict("NEI", "to the end of the show?")},
        {"greetings", crystals, set::crystalsLarge, plain, 0.5,
         credit("GREETINGS", "to every party and every compo crew")},
        {"greetings to you", crystals, set::crystalsSmall, plain, 0.5,
         credit("AND TO YOU", "coders, musicians, pixel folk, organisers")},
        {"verdict: ja, real time", tunnel, set::tunnelTwistingOn, plain, 0.55,
         verdict("JA", "to real time")},
        {"verdict: ja, small files", tunnel, set::tunnelTwistingBack, plain, 0.55,
         verdict("JA", "to small files")},
        {"verdict: ja, white flashes", blobs, set::blobsFromTheRight, plain, 0.55,
         verdict("JA", "to white flashes")},
        {"verdict: ja, big screen", blobs, set::blobsFromTheLeft, plain, 0.55,
         verdict("JA", "to the big screen")},
        {"verdict: ja, the party", kaleidoscope, set::kaleidoscopeSix, plain, 0.5,
         verdict("JA", "to the party")},
        {"verdict: ja, the next one", kaleidoscope, set::kaleidoscopeTen, plain, 0.5,
         verdict("JA", "to the next one")},
        {"end title", horizon, set::horizonSkyLow, plain, 0.8, ending},
        // 30 to 34: the flicker pair, the signed picture and two more plain ones
        {"flicker, bright", sunburst, set::sunburstBright},
        {"flicker, dark", sunburst, set::sunburstDark, plain, 1, flickerName},
        {"signed Julia set", julia, set::juliaWhole, plain, 1, signature("PELVARO  /  FAST-INTRO")},
        {"city from above", city, set::cityFromAbove},
        {"tunnel corkscrew", tunnel, set::tunnelCorkscrew},
    }};
    return all;
}

} // namespace

Image drawSlot(int slot) {
    // An out-of-range slot gives an Image of size 0, which the caller must treat as a failure.
    if (slot < 0 || slot >= pictureCount)
        return Image{};
    return paint(designs()[size_t(slot)]);
}
