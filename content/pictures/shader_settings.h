// The settings the pictures paint their shaders with, each a run of #defines, named for the
// view it gives.
#pragma once

namespace settings {

// Adjacent string literals join at compile time, so each tunnel setting begins with these shared
// axis defines. The macro is undefined after use, so it does not reach past this header.
#define TUNNEL_AXIS "#define ROLL 0.3\n#define SHIFT_X 0.0\n#define SHIFT_Y 0.0\n"
// Each constant is a string of #define lines that paintShader places before the shader's prelude.
// The tunnel settings differ only in TRAVEL and TWIST.
constexpr char tunnelMouth[] = TUNNEL_AXIS "#define TRAVEL 0.0\n#define TWIST 0.6\n";
constexpr char tunnelTwistingOn[] = TUNNEL_AXIS "#define TRAVEL 2.0\n#define TWIST 0.2\n";
constexpr char tunnelTwistingBack[] = TUNNEL_AXIS "#define TRAVEL 3.3\n#define TWIST -0.2\n";
constexpr char tunnelTurnedBack[] = TUNNEL_AXIS "#define TRAVEL 5.0\n#define TWIST -0.4\n";
constexpr char tunnelCorkscrew[] = TUNNEL_AXIS "#define TRAVEL 7.0\n#define TWIST 1.2\n";
constexpr char tunnelDeep[] = TUNNEL_AXIS "#define TRAVEL 9.0\n#define TWIST 0.3\n";
#undef TUNNEL_AXIS

// The horizon settings vary HORIZON, SUN_X and TRAVEL. SUN_X is positive in the SunRight settings
// and negative in SunLeft.
constexpr char horizonSunAhead[] = "#define HORIZON -0.15\n#define SUN_X 0.0\n#define TRAVEL 0.0\n";
constexpr char horizonLowSunRight[] =
    "#define HORIZON -0.05\n#define SUN_X 0.55\n#define TRAVEL 3.0\n";
constexpr char horizonHighSunRight[] =
    "#define HORIZON -0.3\n#define SUN_X 0.6\n#define TRAVEL 1.0\n";
constexpr char horizonHighSunLeft[] =
    "#define HORIZON -0.3\n#define SUN_X -0.6\n#define TRAVEL 2.0\n";
constexpr char horizonSkyLow[] = "#define HORIZON 0.1\n#define SUN_X 0.0\n#define TRAVEL 0.5\n";

// The plasma and crystals settings each set the same two macros, SCALE and ROLL, with different
// values.
constexpr char plasmaCalm[] = "#define SCALE 1.0\n#define ROLL 0.4\n";
constexpr char plasmaTurned[] = "#define SCALE 1.4\n#define ROLL 1.1\n";
constexpr char plasmaFine[] = "#define SCALE 1.8\n#define ROLL 2.1\n";

constexpr char crystalsLarge[] = "#define SCALE 2.5\n#define ROLL 1.0\n";
constexpr char crystalsMiddling[] = "#define SCALE 3.5\n#define ROLL 0.3\n";
constexpr char crystalsSmall[] = "#define SCALE 4.5\n#define ROLL 2.0\n";

// The text is pasted into GLSL, so each value must be a GLSL expression: floats such as 6.0 here,
// and further down vec3 and vec2 constructors and bool literals.
constexpr char kaleidoscopeSix[] = "#define ROLL 0.3\n#define FOLDS 6.0\n#define FOLD 0.55\n";
constexpr char kaleidoscopeEight[] = "#define ROLL 0.0\n#define FOLDS 8.0\n#define FOLD 0.62\n";
constexpr char kaleidoscopeTen[] = "#define ROLL 0.6\n#define FOLDS 10.0\n#define FOLD 0.7\n";
constexpr char kaleidoscopeTwelve[] = "#define ROLL 0.2\n#define FOLDS 12.0\n#define FOLD 0.58\n";

// The blobs settings change SEED, EYE and ROLL together.
constexpr char blobsFromTheFront[] =
    "#define SEED 0.0\n#define EYE vec3(0.4, 0.9, -3.6)\n#define ROLL 0.05\n";
constexpr char blobsFromTheRight[] =
    "#define SEED 3.0\n#define EYE vec3(3.0, 1.0, -4.0)\n#define ROLL -0.1\n";
constexpr char blobsFromTheLeft[] =
    "#define SEED 5.0\n#define EYE vec3(-3.0, 2.0, -4.0)\n#define ROLL 0.1\n";

constexpr char cityAmongTheTowers[] = "#define EYE vec3(0.0, 2.2, 0.0)\n#define ROLL 0.08\n";
constexpr char cityFromAbove[] = "#define EYE vec3(0.0, 5.0, 0.0)\n#define ROLL -0.15\n";

constexpr char spongeCorner[] = "#define EYE vec3(1.9, 1.1, -2.2)\n#define ROLL 0.1\n"
                                "#define TURN 0.3\n#define TILT 0.1\n#define FOLD 1.0\n";

constexpr char knotTrefoil[] = "#define EYE vec3(0.0, 2.8, -3.2)\n#define ROLL 0.0\n"
                               "#define TILT 0.35\n#define LOBES 3.0\n#define TWIST 0.0\n";
constexpr char knotTwistedBand[] = "#define EYE vec3(0.0, 2.6, -3.2)\n#define ROLL 0.0\n"
                                   "#define TILT 0.25\n#define LOBES 3.0\n#define TWIST 0.4\n";

// Both settings for the julia shader define the same seven macros. JULIA is the GLSL literal false
// here and true in juliaWhole.
constexpr char mandelbrotDeep[] =
    "#define ROLL 0.5\n#define ZOOM 0.012\n#define CENTER vec2(-0.7436, 0.1318)\n"
    "#define JULIA false\n#define SEED vec2(0.0)\n#define TRAP vec2(0.0)\n"
    "#define PHASE 1.0\n";
constexpr char juliaWhole[] = "#define ROLL 0.0\n#define ZOOM 1.1\n#define CENTER vec2(0.0)\n"
                              "#define JULIA true\n#define SEED vec2(-0.8, 0.156)\n"
                              "#define TRAP vec2(0.3, 0.0)\n#define PHASE 2.5\n";

constexpr char chequerFloorTurned[] = "#define ROLL 0.0\n#define CHECK_ROLL 0.4\n";

// Shared by the three sunburst settings, all of which keep SHIFT_X and SHIFT_Y at zero.
#define SUNBURST_CENTRED "#define SHIFT_X 0.0\n#define SHIFT_Y 0.0\n"
// BACK, FORE and DISC name palette constants such as MAGENTA, which commonPrelude declares after
// these defines. This works because a macro is expanded only where the shader uses it.
constexpr char sunburstSwirled[] = SUNBURST_CENTRED
    "#define ROLL 0.0\n"
    "#define RAYS 24.0\n#define SWIRL 3.0\n#define RINGS 60.0\n#define WEIGHT 0.0\n"
    "#define BACK MAGENTA\n#define FORE ORANGE\n#define DISC INK\n";
// Shares RAYS, SWIRL, RINGS and WEIGHT with sunburstDark. sunburstDark sets ROLL to 0.196, about
// pi/16, and gives each of the three colours a different role.
constexpr char sunburstBright[] = SUNBURST_CENTRED
    "#define ROLL 0.0\n"
    "#define RAYS 16.0\n#define SWIRL 0.0\n#define RINGS 34.0\n#define WEIGHT 0.45\n"
    "#define BACK CREAM\n#define FORE INK\n#define DISC MAGENTA\n";
// The bright one turned by half a ray, in the other colours: the two alternate as a flicker.
constexpr char sunburstDark[] = SUNBURST_CENTRED
    "#define ROLL 0.196\n"
    "#define RAYS 16.0\n#define SWIRL 0.0\n#define RINGS 34.0\n#define WEIGHT 0.45\n"
    "#define BACK INK\n#define FORE MAGENTA\n#define DISC CREAM\n";
#undef SUNBURST_CENTRED

} // namespace settings
