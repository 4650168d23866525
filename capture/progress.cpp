#include "capture/progress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

void draw(const Progress& progress, int64_t done) {
    constexpr int barWidth = 30;
    const double seconds = std::chrono::duration<double>(Clock::now() - progress.start).count();
    const double rate = seconds > 0 ? double(done) / seconds : 0;
    // The end rule may add a frame or two to the estimate.
    const int64_t total = std::max(progress.total, done);
    const int filled = total > 0 ? int(barWidth * done / total) : barWidth;
    const int64_t left = rate > 0 ? int64_t(double(total - done) / rate + 0.5) : 0;
    std::fprintf(stderr, "\r[%s%s] %lld/%lld frames  %.1f fps  %lld:%02lld left\033[K",
                 std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(barWidth - filled), '.').c_str(), static_cast<long long>(done),
                 static_cast<long long>(total), rate, static_cast<long long>(left / 60),
                 static_cast<long long>(left % 60));
    std::fflush(stderr);
}

} // namespace

Progress startProgress(int64_t totalFrames) {
    Progress progress;
    progress.shown = isatty(STDERR_FILENO) == 1;
    progress.total = totalFrames;
    progress.start = Clock::now();
    progress.drawn = progress.start;
    return progress;
}

void showProgress(Progress& progress, int64_t framesDone) {
    if (!progress.shown || Clock::now() - progress.drawn < std::chrono::milliseconds(200))
        return;
    progress.drawn = Clock::now();
    draw(progress, framesDone);
}

void printAboveProgress(const Progress& progress, const std::string& line) {
    std::fprintf(stderr, progress.shown ? "\r\033[K%s\n" : "%s\n", line.c_str());
}

void endProgress(Progress& progress, int64_t framesDone) {
    if (!progress.shown)
        return;
    draw(progress, framesDone);
    std::fputc('\n', stderr);
    progress.shown = false;
}
