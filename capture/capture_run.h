// The capture: the host and the show on the headless machine, driven by a virtual clock that
// moves on by exactly one frame at every buffer swap.
#pragma once

#include "capture/options.h"

// Runs the show as the options ask and gives the process's exit status: 0 done, 1 failed.
int runCapture(const CaptureOptions& options);
