// SIGINT, SIGTERM and SIGHUP as a program on this layer takes them: as the close request of the
// window on screen, so that it ends the way the viewer's closing ends it, torn down in order.
#pragma once

namespace platform {

// Installs the handlers. Each catches one signal: a second one ends the process at once.
void catchEndingSignals();
// Whether a signal came for which no window has been asked to close yet.
bool endingSignalPending();
// Posts the close request for a pending signal to the focused window, else the newest; while
// there is no window the signal stays pending.
void deliverEndingSignal();

} // namespace platform
