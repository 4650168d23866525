/*
 * Helpers that run the show on the headless machine for the tests. The pacings give each frame
 * number its clock time, and the schedule's labels are turned into the order and time windows the
 * tests compare against. playShow hands driveShow a pacing and a per-frame callback that gathers
 * the frame's lines, label and show time, while standard error is tapped for the whole run.
 * forgetShow and headless::reset must follow each run before another starts in the same process,
 * as ShowFolderTest's TearDown does.
 */
#include "tests/program/show_run.h"

#include "frame_stepping/output_tap.h"
#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "resources/resource.h"
#include "show/schedule.h"
#include "show/show_start.h"
#include "tests/show/show_view.h"
#include "tests/support/show_media.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>

Pacing steady(int64_t framesPerSecond) {
    // Multiplying before dividing keeps whole-nanosecond precision: at 60 fps frame 3 is 3 *
    // 1,000,000,000 / 60 = 50,000,000 ns.
    return [=](int64_t frame) { return frame * 1'000'000'000 / framesPerSecond; };
}

Pacing irregular(unsigned seed) {
    std::printf("irregular frame times, seed %u\n", seed);
    // Frame 0 is at time 0; the times and the generator are shared, so every copy of the pacing
    // extends one cache and a frame asked for again gets the same time.
    auto times = std::make_shared<std::vector<int64_t>>(1, 0);
    auto random = std::make_shared<std::mt19937>(seed);
    return [=](int64_t frame) {
        std::uniform_int_distribution<int64_t> microseconds(0, 50'000);
        // Times are drawn lazily and always in frame order, so a seed gives the same times
        // whatever order frames are asked in; each gap is 0 to 50,000 µs, scaled to nanoseconds.
        while (static_cast<int64_t>(times->size()) <= frame)
            times->push_back(times->back() + microseconds(*random) * 1000);
        return (*times)[static_cast<size_t>(frame)];
    };
}

std::vector<std::string> distinctLabels(const std::vector<std::string>& frameLabels) {
    std::vector<std::string> labels;
    for (const std::string& label : frameLabels)
        if (!label.empty() && (labels.empty() || labels.back() != label))
            labels.push_back(label);
    return labels;
}

const std::vector<std::string> showLabels = [] {
    std::vector<std::string> labels;
    for (const ShowStep& step : showSchedule)
        labels.push_back(step.label);
    return distinctLabels(labels);
}();

// A label the schedule lacks gives {0, 0}, which holds no time.
Window labelWindow(const std::string& label) {
    Window window{0, 0};
    bool found = false;
    for (size_t i = 0; i < std::size(showSchedule); ++i)
        if (showSchedule[i].label == label) {
            if (!found)
                window.from = uint32_t(showSchedule[i].fromMs);
            // Each matching step moves the end on, so `to` ends as the end of the label's last
            // step.
            window.to = uint32_t(stepEndMs(i));
            found = true;
        }
    return window;
}

ShowRun playShow(const std::function<int()>& entry, const Pacing& pacing,
                 const std::function<void()>& onFrame) {
    ShowRun run;
    OutputTap errors(STDERR_FILENO, false);
    const ShowDrive drive{pacing, [&](const DrivenFrame& frame) {
                              run.lines += frame.lines;
                              run.labels.push_back(frame.label);
                              // Truncates: 132,000,999,999 ns counts as 132000 ms.
                              run.lastShowMs = uint32_t(frame.showNanoseconds / 1'000'000);
                              if (onFrame)
                                  onFrame();
                              return true;
                          }};
    std::string trailing;
    run.exitCode = driveShow(drive, entry, &trailing);
    // The output after the last frame comes back through `trailing` and is appended, so `lines`
    // holds the whole run.
    run.lines += trailing;
    run.errors = errors.take();
    return run;
}

int runEntry() {
    // The click is scripted before WinMain runs, so the setup dialog it opens is answered without
    // a user.
    headless::scriptDialog({headless::clickControl(startButton)});
    return WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}

void forgetShow() {
    // The text buffer is reached through demoSystem, so it goes first, and only when there is a
    // system.
    if (demoSystem != nullptr)
        delete[] demoSystem->textBuffer;
    delete demoSystem;
    demoSystem = nullptr;
    delete pictureBank;
    pictureBank = nullptr;
    resetShowState();
    // Puts the run flag back as the program starts, so the next run's loop is not left stopped.
    running = 1;
}

void ShowFolderTest::SetUp() {
    scratch = std::make_unique<ScratchDirectory>();
    // A failed write stops the test here, before any run.
    ASSERT_TRUE(writeShowMedia(folder(), 0.5));
    headless::reset();
}

void ShowFolderTest::TearDown() {
    forgetShow();
    headless::reset();
    // The folder goes last, after nothing of the run is left to use it.
    scratch.reset();
}
