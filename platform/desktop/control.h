// How a tool on the desktop backend steers it beyond the platform's names. Nothing else of the
// desktop backend is meant to be included.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace desktop {

// Holds timeGetTime at this reading, or lets it run again with nullopt: a tool that sets the
// show's time itself draws each frame at one exact time so, however long the frame takes.
void holdMilliseconds(std::optional<uint32_t> reading);

// Gives every message box to the handler, whose answer is the button pressed, instead of showing
// it; an empty handler shows them again.
using MessageBoxHandler = std::function<int(const char* text, const char* caption, UINT type)>;
void takeMessageBoxes(MessageBoxHandler handler);

} // namespace desktop
