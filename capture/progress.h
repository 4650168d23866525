// A progress bar on standard error while frames are made, shown only when that is a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct Progress {
    bool shown = false;
    int64_t total = 0;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point drawn;
};

Progress startProgress(int64_t totalFrames);
// Redraws the bar at most a few times a second.
void showProgress(Progress& progress, int64_t framesDone);
// A line of its own on standard error, above the bar.
void printAboveProgress(const Progress& progress, const std::string& line);
void endProgress(Progress& progress, int64_t framesDone);
