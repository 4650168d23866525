/*
 * Runs the program's entry under the headless platform with the clock under the test's control,
 * and keeps what it printed frame by frame. OutputTap points a standard stream at a non-blocking
 * pipe for as long as it lives. On each buffer swap, playShow takes the output since the last swap
 * as that frame's label, then sets the clock to the show's start plus the Pacing's time for the
 * next frame. forgetShow frees the globals a run leaves behind so that the next test starts fresh.
 */
#include "tests/show/show_run.h"

#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "resources/resource.h"
#include "show/show_clock.h"
#include "show/show_start.h"
#include "show/timeline.h"
#include "tests/show/show_media.h"
#include "tests/show/show_view.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>

OutputTap::OutputTap(int stream) : stream(stream) {
    // Flushes stdio buffers first, so that text printed before the tap goes to the old target
    // rather than into the pipe.
    std::fflush(nullptr);
    saved = ::dup(stream);
    int ends[2];
    if (::pipe(ends) == 0) {
        reader = ends[0];
        ::fcntl(reader, F_SETFL, O_NONBLOCK);
        // Room for the labels of many frames, or for libpng's lines, before anyone reads.
        ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
        ::dup2(ends[1], stream);
        ::close(ends[1]);
    }
}

OutputTap::~OutputTap() {
    std::fflush(nullptr);
    ::dup2(saved, stream);
    ::close(saved);
    ::close(reader);
}

std::string OutputTap::take() {
    std::fflush(nullptr);
    std::string text;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(reader, buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(count));
    return text;
}

Pacing steady(int64_t framesPerSecond) {
    // For example, steady(60) gives frame 3 the time 3 * 1'000'000'000 / 60 = 50'000'000 ns.
    return [=](int64_t frame) { return frame * 1'000'000'000 / framesPerSecond; };
}

Pacing irregular(unsigned seed) {
    std::printf("irregular frame times, seed %u\n", seed);
    // The times are shared by every copy of the Pacing and grow only as far as the highest frame
    // asked for. Each step is 0 to 50 ms, and the same seed gives the same times.
    auto times = std::make_shared<std::vector<int64_t>>(1, 0);
    auto random = std::make_shared<std::mt19937>(seed);
    return [=](int64_t frame) {
        std::uniform_int_distribution<int64_t> microseconds(0, 50'000);
        while (static_cast<int64_t>(times->size()) <= frame)
            times->push_back(times->back() + microseconds(*random) * 1000);
        return (*times)[static_cast<size_t>(frame)];
    };
}

const std::vector<std::string> showLabels{
    "default", "retten er satt", "scene1", "trans1", "scene2", "trans2", "scene3", "trans3",
    "scene4",  "trans4",         "scene5", "ja4",    "ja5",    "ja6",    "nei",    "hevet"};

std::vector<std::string> distinctLabels(const std::vector<std::string>& frameLabels) {
    std::vector<std::string> labels;
    // Drops empty labels and merges repeats in a row: {"a", "a", "", "a", "b"} gives {"a", "b"}.
    for (const std::string& label : frameLabels)
        if (!label.empty() && (labels.empty() || labels.back() != label))
            labels.push_back(label);
    return labels;
}

ShowRun playShow(const std::function<int()>& entry, const Pacing& pacing,
                 const std::function<void()>& onFrame) {
    headless::setClockNanoseconds(30'000'000'000);
    ShowRun run;
    OutputTap output(STDOUT_FILENO);
    OutputTap errors(STDERR_FILENO);
    headless::onSwap([&](HWND) {
        const std::string text = output.take();
        if (run.labels.empty() && run.startOutput.empty()) {
            // The trace of the first frame follows whatever start-up printed.
            const size_t cut = text.rfind('\n');
            run.startOutput = cut == std::string::npos ? "" : text.substr(0, cut + 1);
            run.labels.push_back(cut == std::string::npos ? text : text.substr(cut + 1));
        } else {
            run.labels.push_back(text);
        }
        run.lastShowMs =
            static_cast<uint32_t>(headless::clockNanoseconds() / 1'000'000) - showStartMs;
        if (onFrame)
            onFrame();
        // The label count is the number of frames drawn so far. After the first swap under
        // steady(60), the clock reads showStartMs in ns plus 16'666'666.
        const int64_t showStartNs = int64_t{showStartMs} * 1'000'000;
        headless::setClockNanoseconds(showStartNs +
                                      pacing(static_cast<int64_t>(run.labels.size())));
    });
    run.exitCode = entry();
    headless::onSwap(nullptr);
    // With no swap, everything printed counts as start-up output.
    if (run.labels.empty())
        run.startOutput = output.take();
    run.errors = errors.take();
    return run;
}

int runEntry() {
    headless::scriptDialog({headless::clickControl(startButton)});
    return WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}

int runShowAt(uint32_t width, uint32_t height) {
    demoSystem = new DemoSystem(width, height, 32, 16, 1, "Pelvaro, fast-intro", "");
    demoSystem->initCallback = showStart;
    demoSystem->frameCallback = showFrame;
    return demoSystem->run();
}

void forgetShow() {
    // The text buffer is reached through demoSystem, so it is freed before the object itself.
    if (demoSystem != nullptr)
        delete[] demoSystem->textBuffer;
    delete demoSystem;
    demoSystem = nullptr;
    delete pictureBank;
    pictureBank = nullptr;
    resetShowState();
    running = 1;
}

void ShowFolderTest::SetUp() {
    scratch = std::make_unique<ScratchDirectory>();
    ASSERT_TRUE(writeShowMedia(folder(), 0.5));
    headless::reset();
}

void ShowFolderTest::TearDown() {
    forgetShow();
    headless::reset();
    scratch.reset();
}
