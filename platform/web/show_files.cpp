// The show's files come over the network while the program runs. A file the page is still
// fetching is waited for where the program opens it, so that each picture is decoded as soon as
// it is in, while the rest are on their way.
#include "platform/web/web.h"

#include <emscripten.h>

#include <cstdio>

namespace {

EM_ASYNC_JS(void, fileIn, (const char* name), { await Pelvaro.fileIn(UTF8ToString(name)); });

} // namespace

namespace web {

void awaitFile(const char* fileName) {
    fileIn(fileName);
}

} // namespace web

// The link puts this in place of every fopen of the program (-Wl,--wrap=fopen).
extern "C" FILE* __real_fopen(const char* fileName, const char* mode);

extern "C" FILE* __wrap_fopen(const char* fileName, const char* mode) {
    web::awaitFile(fileName);
    return __real_fopen(fileName, mode);
}
