// What the web backend's parts share. The page's scripts (page/) keep the browser's side: the
// canvas, the dialog and box elements, the input queue and the audio context, all under the page's
// `Pelvaro` object. The EM_JS bodies that call them are JavaScript read by clang-format as C++:
// they keep to operators the two languages share (no ===, !==, =>), which it would split.
#pragma once

#include "platform/core/records.h"

namespace web {

// The newest open dialog's window, or null: it takes the keyboard while it is open.
HWND dialogWindow();
// The control at this place in the dialog the page knows by this number, or null.
HWND dialogControl(int dialog, int place);

// Returns once the page has the show's file of this name, at once for any other file.
void awaitFile(const char* fileName);

// What the program printed goes to the console as one message: the trace has no line breaks.
void flushOutput();

} // namespace web
