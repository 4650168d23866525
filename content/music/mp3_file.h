// MP3 files encoded with libmp3lame.
#pragma once

#include "content/music/voices.h"

#include <string>

// Constant bit rate, with the LAME tag that lets decoders drop the encoder's delay and padding.
bool writeMp3(const std::string& fileName, const Stereo& audio, int kilobits);
