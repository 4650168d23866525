// A standard stream redirected into a pipe while this lives; what was written is taken on demand
// and, if asked, passed on to where the stream went before.
#pragma once

#include <string>

class OutputTap {
public:
    OutputTap(int stream, bool passOn);
    ~OutputTap();
    OutputTap(const OutputTap&) = delete;
    OutputTap& operator=(const OutputTap&) = delete;
    std::string take();

private:
    int stream;
    bool passOn;
    int saved = -1;
    int reader = -1;
};
