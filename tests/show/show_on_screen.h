// The show's test pictures as the desktop tests see them on an X screen.
#pragma once

#include "show/show_start.h"
#include "tests/platform/desktop/x_screen.h"
#include "tests/show/show_media.h"

#include <functional>

inline Rgb slotColour(int slot) {
    const int grey = slotGrey(slot);
    return {grey, grey, grey};
}

inline std::function<bool(Rgb)> showsSlot(int slot) {
    return [=](Rgb pixel) { return pixel == slotColour(slot); };
}

// Slot 0's picture is black, as a window that draws nothing: only the other slots' greys tell
// that the show's pictures are on screen.
inline bool showsAPicture(Rgb pixel) {
    for (int slot = 1; slot < pictureCount; ++slot)
        if (pixel == slotColour(slot))
            return true;
    return false;
}
