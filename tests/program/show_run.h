// The show run as the program runs it, on the headless machine: the clock moved on after every
// swapped frame, the trace and the errors taken as they come.
#pragma once

#include "frame_stepping/show_driver.h"
#include "tests/support/mp3_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Frames drawn at a steady rate.
Pacing steady(int64_t framesPerSecond);
// Frame times drawn between 0 and 50 ms from the seed, which is printed.
Pacing irregular(unsigned seed);

// A stretch of show time, after `from` up to and including `to`, as the timeline's tests count.
struct Window {
    uint32_t from, to;
    bool holds(uint32_t t) const { return t > from && t <= to; }
};
// From the first to the last step of the schedule that prints the label.
Window labelWindow(const std::string& label);

// Every label of the show, in show order, each once.
extern const std::vector<std::string> showLabels;
// The labels in the order they first follow one another, a run of one label counted once.
std::vector<std::string> distinctLabels(const std::vector<std::string>& frameLabels);

struct ShowRun {
    int exitCode = 0;
    std::string lines;               // every whole line printed, start-up's first
    std::string errors;              // what standard error got during the whole run
    std::vector<std::string> labels; // each frame's trace
    uint32_t lastShowMs = 0;         // the show time of the last frame
};

// Drives an entry that builds and runs the host; onFrame runs after each swap, before the clock
// moves on.
ShowRun playShow(const std::function<int()>& entry, const Pacing& pacing,
                 const std::function<void()>& onFrame = {});

// The program's entry, its setup dialog answered with "&start".
int runEntry();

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
