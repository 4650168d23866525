/*
 * Times each frame against a steady clock as the caller reports each buffer swap, and turns those
 * times into what the chosen mode asks for. parseBenchOptions fills the options and, for frame
 * times, reserves room for them. showStarted sets the zero that written times count from.
 * frameShown, called after every swap, either ends the process at the first frame, stores the
 * moment, or counts frames in a window after a skipped stretch and then prints the rates and ends
 * the process. writeFrameTimes writes the stored moments after the run. All state sits in
 * file-scope variables shared by these calls, so one process measures one show.
 */
#include "bench/measure.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point origin;
std::vector<Clock::time_point> shown; // every frame's, with --frame-times
Clock::time_point firstShown;
Clock::time_point countFrom;
long framesCounted = -1; // -1 until the counting window opens
// Processor seconds when the counting window opened, subtracted at the end so that only the
// window's processor time divides the frame count.
double cpuFrom = 0;

// Seconds of processor time used by every thread of the process so far.
double cpuSeconds() {
    rusage usage{};
    // User and system time are summed: 1 s 600000 µs of user time plus 0 s 500000 µs of system
    // time gives 1 + 1.1 = 2.1 s.
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

} // namespace
bool parseBenchOptions(int argc, char** argv, BenchOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // An option that takes a value skips it with ++i only when it matches and its value
        // parses; otherwise the usage line ends parsing.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(argument, "--fullscreen") == 0) {
            options.fullscreen = true;
        } else if (std::strcmp(argument, "--setup-dialog") == 0) {
            options.setupDialog = true;
        } else if (std::strcmp(argument, "--first-frame") == 0) {
            options.mode = BenchOptions::firstFrame;
        } else if (std::strcmp(argument, "--size") == 0 && value != nullptr &&
                   std::sscanf(value, "%dx%d", &options.width, &options.height) == 2) {
            ++i;
        } else if (std::strcmp(argument, "--frame-rate") == 0 && value != nullptr &&
                   std::sscanf(value, "%lf,%lf", &options.skipSeconds, &options.countSeconds) ==
                       2) {
            // "--frame-rate 1,3" skips 1 s and counts over 3 s. The last mode option given wins.
            options.mode = BenchOptions::frameRate;
            ++i;
        } else if (std::strcmp(argument, "--frame-times") == 0 && value != nullptr) {
            options.mode = BenchOptions::frameTimes;
            options.timesFile = value;
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--size WxH] [--fullscreen] [--setup-dialog] [--first-frame | "
                         "--frame-rate "
                         "SKIP,COUNT | --frame-times FILE]\n",
                         argv[0]);
            return false;
        }
    }
    // The whole show's frames, so that keeping them never reallocates mid-show.
    if (options.mode == BenchOptions::frameTimes)
        shown.reserve(1 << 20);
    return true;
}

void showStarted() {
    origin = Clock::now();
}

void frameShown(const BenchOptions& options) {
    const Clock::time_point now = Clock::now();
    switch (options.mode) {
    case BenchOptions::firstFrame:
        // Nothing after the first frame is the benchmark's business, on either side.
        _exit(0);
    case BenchOptions::frameTimes:
        shown.push_back(now);
        return;
    case BenchOptions::frameRate:
        break;
    }
    // The very first frame only opens the skipped stretch; a default time_point means none has
    // been shown yet.
    if (firstShown == Clock::time_point{}) {
        firstShown = now;
        return;
    }
    // Frames within skipSeconds of the first are ignored; the frame that crosses it opens the
    // window and is not counted itself.
    if (framesCounted < 0) {
        if (secondsBetween(firstShown, now) >= options.skipSeconds) {
            countFrom = now;
            cpuFrom = cpuSeconds();
            framesCounted = 0;
        }
        return;
    }
    // Each frame after the opening one counts one interval, so 180 frames over 3 s give 60 frames
    // per second.
    ++framesCounted;
    const double seconds = secondsBetween(countFrom, now);
    if (seconds >= options.countSeconds) {
        // Frames per second of the process's own processor time too: nearly blind to the other
        // programs on a busy machine, though blind to the X server's share as well.
        std::fprintf(stderr, "frames-per-second %.3f\nframes-per-cpu-second %.3f\n",
                     double(framesCounted) / seconds,
                     double(framesCounted) / (cpuSeconds() - cpuFrom));
        // The rates are the run's last output; _exit leaves at once without running destructors or
        // exit handlers.
        _exit(0);
    }
}

bool writeFrameTimes(const std::string& file) {
    FILE* out = std::fopen(file.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, "# show_seconds frame_ms\n");
    // Each line is the gap to the frame before, so n stored frames give n - 1 lines, and none when
    // fewer than two were shown.
    for (size_t i = 1; i < shown.size(); ++i)
        std::fprintf(out, "%.6f %.4f\n", secondsBetween(origin, shown[i]),
                     1000 * secondsBetween(shown[i - 1], shown[i]));
    // fclose's result also catches a failure to write out the buffered lines.
    return std::fclose(out) == 0;
}
