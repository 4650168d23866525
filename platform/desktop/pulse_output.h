// Sound output straight to a PulseAudio server, PipeWire's included, where SDL's would go to one.
// The stream is opened without a start threshold, so that the server's clock runs on when the
// output's thread is late: what the device played as silence is then dropped from what the
// thread writes next, and the music stays on the show's clock. SDL's PulseAudio driver waits to
// refill instead, and the music falls behind by every wait.
#pragma once

#include "platform/core/audio_backend.h"

namespace pulse {

// Whether the environment leaves the choice of output to us, or asks for PulseAudio.
bool wanted();
// Connects to the server the environment names, or the session's; false where none answers.
bool open(int rate);
// As backend::playAudio, once open.
void play(backend::AudioSource source);

} // namespace pulse
