// Every platform operation names itself here as it is made. A backend that keeps a trace of them
// (the headless machine, for its tests) sets the recorder; the others leave it empty.
#pragma once

namespace platform {

using CallRecorder = void (*)(const char* operation);
inline CallRecorder callRecorder = nullptr;

inline void noteCall(const char* operation) {
    if (callRecorder != nullptr)
        callRecorder(operation);
}

} // namespace platform
