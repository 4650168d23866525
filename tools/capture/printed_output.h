// What the show prints. It writes its trace labels with printf; during a capture standard output
// is a memory stream, so that each frame's text can be read back, then passed on unchanged.
#pragma once

#include <string>

void startTakingPrintedText();
// Everything printed since the last call, once it has been passed on to the real output.
std::string takePrintedText();
void stopTakingPrintedText();
