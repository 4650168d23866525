// Message boxes as the page's own boxes, over whatever the page shows, the fullscreen canvas too.
// The program waits on the box while the browser goes on.
#include "platform/web/web.h"

#include <emscripten.h>

namespace {

EM_ASYNC_JS(int, showBox, (const char* text, const char* caption),
            { return await Pelvaro.messageBox(UTF8ToString(text), UTF8ToString(caption)); });

} // namespace

namespace backend {

int messageBox(HWND, const char* text, const char* caption, UINT) {
    // What the program printed before the box belongs before it in the console too.
    web::flushOutput();
    return showBox(text != nullptr ? text : "", caption != nullptr ? caption : "Error");
}

} // namespace backend
