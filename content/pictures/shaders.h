// The fragment programs the pictures are painted with, in the show's palette.
#pragma once

#include <string>

struct Shader {
    const char* globals; // functions the body calls, after the common prelude
    const char* body;    // sets `colour` from `pixel`
    bool marched;        // globals define map(), and want sphere tracing after it
};

// What comes before a program's body: the palette as a ramp, noise, rotation, screen
// coordinates, then its globals and, for a marched one, the sphere tracing.
std::string programPrelude(const Shader& shader);

namespace shaders {
extern const Shader tunnel;
extern const Shader plasma;
extern const Shader julia;
extern const Shader blobs;
extern const Shader city;
extern const Shader sponge;
extern const Shader horizon;
extern const Shader knot;
extern const Shader sunburst;
extern const Shader crystals;
extern const Shader chequerFloor;
extern const Shader kaleidoscope;
} // namespace shaders
