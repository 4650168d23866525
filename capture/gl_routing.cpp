#include "capture/gl_routing.h"

#include "capture/routed_gl_calls.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

// The real functions, whose calls the linker's --wrap routes to the ones defined below.
extern "C" {
#define PELVARO_REAL_GL(name, parameters, arguments) void __real_##name parameters;
PELVARO_ROUTED_GL(PELVARO_REAL_GL, PELVARO_REAL_GL, PELVARO_REAL_GL)
#undef PELVARO_REAL_GL
}

namespace {

// A kept call: its real function and its arguments, each in 32 bits.
using Replay = void (*)(const uint32_t*);
struct KeptCall {
    Replay replay;
    uint32_t arguments[4];
    bool operator==(const KeptCall&) const = default;
};

template <typename T> uint32_t toBits(T value) {
    if constexpr (std::is_floating_point_v<T>)
        return std::bit_cast<uint32_t>(value);
    else
        return static_cast<uint32_t>(value);
}

template <typename T> T fromBits(uint32_t bits) {
    if constexpr (std::is_floating_point_v<T>)
        return std::bit_cast<T>(bits);
    else
        return static_cast<T>(bits);
}

template <auto real> struct Kept;
template <typename... Parameters, void (*real)(Parameters...)> struct Kept<real> {
    static_assert(sizeof...(Parameters) <= 4 && ((sizeof(Parameters) <= 4) && ...));
    static void replay(const uint32_t* arguments) {
        replayFrom(arguments, std::index_sequence_for<Parameters...>{});
    }
    template <std::size_t... I>
    static void replayFrom(const uint32_t* arguments, std::index_sequence<I...>) {
        real(fromBits<Parameters>(arguments[I])...);
    }
};

// What the kept calls read that earlier calls left behind. Everything else they read is set only
// by calls that are not kept, and a frame with one of those is always drawn.
struct Fingerprint {
    GLint matrixMode = 0;
    GLint stackDepths[3] = {};
    GLfloat matrices[3][16] = {};
    GLint texture = 0;
    GLfloat texCoord[4] = {};
    GLfloat colour[4] = {};
    bool operator==(const Fingerprint&) const = default;
};

Fingerprint takeFingerprint() {
    Fingerprint print;
    glGetIntegerv(GL_MATRIX_MODE, &print.matrixMode);
    const GLenum depths[] = {GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH,
                             GL_TEXTURE_STACK_DEPTH};
    const GLenum matrices[] = {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX};
    for (int i = 0; i < 3; ++i) {
        glGetIntegerv(depths[i], &print.stackDepths[i]);
        glGetFloatv(matrices[i], print.matrices[i]);
    }
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &print.texture);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, print.texCoord);
    glGetFloatv(GL_CURRENT_COLOR, print.colour);
    return print;
}

struct Frames {
    std::vector<KeptCall> kept;
    Fingerprint keptFrom;
    // A call that is not kept ran in this frame: it is drawn, and the next one is too.
    bool changed = true;
    std::vector<KeptCall> before;
    Fingerprint beforeFrom;
    bool beforeComparable = false;
    bool repeated = false;
    bool skip = true;
} frames;

template <auto real, typename... Arguments> void keep(Arguments... arguments) {
    if (frames.kept.empty())
        frames.keptFrom = takeFingerprint();
    frames.kept.push_back({&Kept<real>::replay, {toBits(arguments)...}});
}

void drawKept() {
    for (const KeptCall& kept : frames.kept)
        kept.replay(kept.arguments);
    frames.kept.clear();
}

// Whether the frame's picture owes nothing to the one before: it clears both buffers first, and
// it never pops a matrix pushed before it began.
bool standsAlone(const std::vector<KeptCall>& calls) {
    if (calls.empty() || calls.front().replay != &Kept<__real_glClear>::replay ||
        calls.front().arguments[0] != (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT))
        return false;
    int depth = 0;
    for (const KeptCall& kept : calls) {
        depth += kept.replay == &Kept<__real_glPushMatrix>::replay  ? 1
                 : kept.replay == &Kept<__real_glPopMatrix>::replay ? -1
                                                                    : 0;
        if (depth < 0)
            return false;
    }
    return true;
}

// Any call that is not kept: what was kept runs first, in order.
template <auto real, typename... Arguments> void passOn(Arguments... arguments) {
    drawKept();
    frames.changed = true;
    real(arguments...);
}

// The frame's end: it is drawn unless it repeats the one before.
void endFrame() {
    frames.repeated = frames.skip && !frames.changed && frames.beforeComparable &&
                      frames.kept == frames.before && frames.keptFrom == frames.beforeFrom &&
                      standsAlone(frames.kept);
    frames.before = frames.kept;
    frames.beforeFrom = frames.keptFrom;
    frames.beforeComparable = !frames.changed;
    frames.changed = false;
    if (frames.repeated)
        frames.kept.clear();
    else
        drawKept();
}

} // namespace

bool frameRepeatsTheOneBefore() {
    return frames.repeated;
}

void skipRepeatedFrames(bool skip) {
    frames.skip = skip;
}

extern "C" {
#define PELVARO_KEEP_GL(name, parameters, arguments)                                               \
    void __wrap_##name parameters {                                                                \
        keep<__real_##name> arguments;                                                             \
    }
#define PELVARO_PASS_GL(name, parameters, arguments)                                               \
    void __wrap_##name parameters {                                                                \
        passOn<__real_##name> arguments;                                                           \
    }
#define PELVARO_END_FRAME_GL(name, parameters, arguments)                                          \
    void __wrap_##name parameters {                                                                \
        endFrame();                                                                                \
        __real_##name arguments;                                                                   \
    }
PELVARO_ROUTED_GL(PELVARO_KEEP_GL, PELVARO_PASS_GL, PELVARO_END_FRAME_GL)
}
