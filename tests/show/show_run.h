// The show run as the program runs it, on the headless machine: the clock moved on after every
// swapped frame, the trace and the errors taken as they come.
#pragma once

#include "tests/sound/mp3_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A standard stream redirected into a pipe while this lives; what was written is taken on demand.
class OutputTap {
public:
    explicit OutputTap(int stream);
    ~OutputTap();
    OutputTap(const OutputTap&) = delete;
    OutputTap& operator=(const OutputTap&) = delete;
    std::string take();

private:
    int stream;
    int saved = -1;
    int reader = -1;
};

// When the n-th frame after the show began is drawn, in nanoseconds after the first.
using Pacing = std::function<int64_t(int64_t frame)>;
Pacing steady(int64_t framesPerSecond);
// Frame times drawn between 0 and 50 ms from the seed, which is printed.
Pacing irregular(unsigned seed);

// Every label of the show, in show order, each once.
extern const std::vector<std::string> showLabels;
// The labels in the order they first follow one another, a run of one label counted once.
std::vector<std::string> distinctLabels(const std::vector<std::string>& frameLabels);

struct ShowRun {
    int exitCode = 0;
    std::string startOutput;         // what standard output got before the first frame
    std::string errors;              // what standard error got during the whole run
    std::vector<std::string> labels; // each frame's trace
    uint32_t lastShowMs = 0;         // the show time of the last frame
};

// Runs an entry that builds and runs the host, with the clock at half a minute past the
// machine's start; onFrame runs after each swap, before the clock moves on.
ShowRun playShow(const std::function<int()>& entry, const Pacing& pacing,
                 const std::function<void()>& onFrame = {});

// The program's entry, its setup dialog answered with "&start".
int runEntry();

// The host as the program's entry builds it, at another size, run once.
int runShowAt(uint32_t width, uint32_t height);

// Releases what a run keeps for the process's life, so that the next run in the same process
// starts as the program does and nothing is left behind.
void forgetShow();

// A test on the headless machine just started, in a fresh working directory that holds the
// show's media with a soundtrack of half a second; what a run kept is released after it.
class ShowFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::filesystem::path& folder() const { return scratch->path(); }

private:
    std::unique_ptr<ScratchDirectory> scratch;
};
