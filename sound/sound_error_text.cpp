/*
 * Turns the sound library's numeric error code into the text shown in its failure box. A code is
 * its position in the table, so the entries must keep the library's order.
 */
#include "sound/soundtrack.h"

#include <iterator>

namespace {

// Indexed by the library's error code.
constexpr const char* errorTexts[] = {
    "No errors",
    "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
    "This command failed because FSOUND_Init was not called",
    "Error initializing output device.",
    "The output device is already in use and cannot be reused.",
    "Playing the sound failed.",
    "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
    "Error setting cooperative level for hardware.",
    "Error creating hardware sound buffer.",
    "File not found",
    "Unknown file format",
    "Error loading file",
    "Not enough memory ",
    "The version number of this file format is not supported",
    "An invalid parameter was passed to this function",
    "Tried to use an EAX command on a non EAX enabled channel or output.",
    "Failed to allocate a new channel",
    "Recording not supported on this device",
    "Required Mediaplayer codec is not installed",
};

} // namespace

const char* soundErrorText(int32_t code) {
    // Taken as unsigned, a negative code lies beyond the table like any code above it.
    const auto index = static_cast<uint32_t>(code);
    // Code 9 gives "File not found". Code 19, or -1, which becomes 4294967295 as unsigned, gives
    // "Unknown error".
    return index < std::size(errorTexts) ? errorTexts[index] : "Unknown error";
}
