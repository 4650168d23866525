// What the desktop tests do on an X server's keyboard, and the message boxes they answer by it.
#pragma once

#include "tests/support/desktop/x_screen.h"

#include <string>
#include <vector>

// Types on the server's keyboard: xdotool's words, "key" and the key names by default.
void type(const std::vector<std::string>& words, const std::string& display);

// Waits for the box with this title to hold the keyboard, types the keys and waits for the box
// to go: nothing when it went, else what did not happen.
std::string answerBox(const XConnection& x, const std::string& caption,
                      const std::vector<std::string>& keys, const std::string& display);
