// The clocks, read from the page's clock in milliseconds so that a test can stand another in its
// place.
#include "platform/core/backend.h"

#include <emscripten.h>

namespace {

EM_JS(double, pageClock, (), { return Pelvaro.clock(); });

} // namespace

namespace backend {

// 10 MHz, as Windows' counter commonly runs and the headless machine's does: a frame's measured
// time is then the same here as there, to the last bit of the effects that move by it.
constexpr double ticksPerMs = 10000;

int64_t counterFrequency() {
    return static_cast<int64_t>(ticksPerMs * 1000);
}

int64_t counter() {
    return static_cast<int64_t>(pageClock() * ticksPerMs);
}

// Milliseconds of a steady clock, wrapping at 2^32 as the platform's does.
uint32_t milliseconds() {
    return static_cast<uint32_t>(static_cast<uint64_t>(pageClock()));
}

} // namespace backend
