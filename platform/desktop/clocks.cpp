// The clocks: SDL's, and the millisecond clock a tool may hold (control.h).
#include "platform/core/backend.h"
#include "platform/desktop/control.h"

#include <SDL.h>

namespace {

std::optional<uint32_t> heldMilliseconds;

} // namespace

void desktop::holdMilliseconds(std::optional<uint32_t> reading) {
    heldMilliseconds = reading;
}

namespace backend {

int64_t counterFrequency() {
    return static_cast<int64_t>(SDL_GetPerformanceFrequency());
}

int64_t counter() {
    return static_cast<int64_t>(SDL_GetPerformanceCounter());
}

// Milliseconds of a steady clock, wrapping at 2^32 as the platform's does.
uint32_t milliseconds() {
    if (heldMilliseconds)
        return *heldMilliseconds;
    return static_cast<uint32_t>(SDL_GetTicks64());
}

} // namespace backend
