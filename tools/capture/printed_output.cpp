#include "tools/capture/printed_output.h"

#include <cstdio>
#include <cstdlib>

namespace {

FILE* realOutput = nullptr;
char* buffer = nullptr;
size_t length = 0;

} // namespace

void startTakingPrintedText() {
    std::fflush(stdout);
    FILE* memory = open_memstream(&buffer, &length);
    if (memory == nullptr)
        return; // the labels still reach the output; frames are then captioned without them
    realOutput = stdout;
    // glibc's stdout is a plain variable, documented as assignable.
    stdout = memory;
}

std::string takePrintedText() {
    if (realOutput == nullptr)
        return "";
    std::fflush(stdout);
    std::string text(buffer, length);
    std::fwrite(text.data(), 1, text.size(), realOutput);
    // Back to the start, so that the stream holds one frame's text, not the whole run's.
    std::rewind(stdout);
    return text;
}

void stopTakingPrintedText() {
    if (realOutput == nullptr)
        return;
    takePrintedText();
    std::fclose(stdout);
    std::free(buffer);
    stdout = realOutput;
    realOutput = nullptr;
    buffer = nullptr;
    std::fflush(stdout);
}
