// How a tool on the desktop backend steers it beyond the platform's names. Nothing else of the
// desktop backend is meant to be included.
#pragma once

#include <cstdint>
#include <optional>

namespace desktop {

// Holds timeGetTime at this reading, or lets it run again with nullopt: a tool that sets the
// show's time itself draws each frame at one exact time so, however long the frame takes.
void holdMilliseconds(std::optional<uint32_t> reading);

} // namespace desktop
