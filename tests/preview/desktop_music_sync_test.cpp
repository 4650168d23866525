// The preview's music against its picture on the desktop backend, under Xvfb, with SDL's disk
// driver as the sound device: after seeks to five of the schedule's thresholds (and a pause),
// the click on each sounds within one frame of the picture's change on screen.
#include "platform/desktop/audio_tap.h"
#include "platform/desktop/control.h"
#include "preview/preview_window.h"
#include "tests/support/desktop/processes.h"
#include "tests/preview/click_track.h"
#include "tests/support/show_media.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int width = 160;
constexpr int height = 120;
constexpr int stripHeight = 56;
// The thresholds whose step a 60-frame video shows 1.7 ms after; the one at 1288 ms shows 12 ms
// after, which leaves a loaded machine too little of the frame. The headless test hears it.
constexpr int soughtThresholds[] = {3915, 6915, 9915, 10415, 14915};

// What the device pulled, and when.
struct Pull {
    Clock::time_point at;
    std::vector<int16_t> samples;
};

// What a frame put on screen, and when.
struct Shown {
    Clock::time_point at;
    uint8_t centre;
};

std::mutex pullsLock;
std::vector<Pull> pulls;
std::vector<Shown> frames;
// Called after each frame's swap, with the window's id for the keys it may send.
std::function<void(Uint32)> afterSwap;

void pressKeys(Uint32 window, const std::vector<SDL_Scancode>& keys) {
    for (SDL_Scancode key : keys)
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = window;
            event.key.keysym.scancode = key;
            SDL_PushEvent(&event);
        }
}

} // namespace

// Linked in place of SDL's own with --wrap: the test sees what each frame put on screen, with the
// moment it happened.
extern "C" void __real_SDL_GL_SwapWindow(SDL_Window*);
extern "C" void __wrap_SDL_GL_SwapWindow(SDL_Window* window) {
    uint8_t centre[4];
    glReadPixels(width / 2, stripHeight + height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    __real_SDL_GL_SwapWindow(window);
    frames.push_back({Clock::now(), centre[0]});
    afterSwap(SDL_GetWindowID(window));
}

namespace {

class DesktopMusicSync : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testFolder("desktop-sync");
        ASSERT_TRUE(writeShowMedia(folder, 0, true));
        ASSERT_TRUE(writeClickTrack(folder / "soundtrack.mp3"));
        setAudioTap([](Clock::time_point asked, const Uint8* stream, int bytes) {
            const auto* samples = reinterpret_cast<const int16_t*>(stream);
            const std::lock_guard<std::mutex> hold(pullsLock);
            pulls.push_back({asked, {samples, samples + bytes / sizeof(int16_t)}});
        });
        server = XServer::xvfb();
        ASSERT_TRUE(server);
        setenv("DISPLAY", server->display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder / "device.raw").c_str(), 1);
        home = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override {
        fs::current_path(home);
        server.reset();
        fs::remove_all(folder);
    }
    fs::path folder, home;
    std::unique_ptr<XServer> server;
};

TEST_F(DesktopMusicSync, ClicksSoundWithinAFrameOfThePicturesChange) {
    using namespace std::chrono_literals;
    constexpr auto frame = std::chrono::duration<double, std::milli>(1000.0 / 60);
    // Each stretch starts with a seek to the second before its threshold, Home then a second on
    // per Right; the third threshold's stretches pause for half a second before the click. Each
    // threshold is heard in three steady rounds, and their middle result counts.
    constexpr size_t rounds = 3;
    // A loaded machine may stop the program, picture and sound alike, for longer than the frame
    // the test measures. Where that happened at a moment the measure rests on, the round says
    // nothing of the program, and its threshold is sought once more, up to this many stretches
    // in all.
    constexpr size_t mostStretches = 3 * rounds * std::size(soughtThresholds);
    struct Stretch {
        size_t which;              // in soughtThresholds
        Clock::time_point from;    // when its seek was sent
        Clock::time_point lastKey; // when the last key that moves the music was sent
        size_t firstFrame;         // the first frame drawn after the seek was sent
        size_t lastKeyFrame;       // the first frame drawn after the last key was sent
        std::chrono::milliseconds length;
        bool pauses;
        std::optional<Clock::time_point> pausedAt;
        std::optional<size_t> change; // the first frame that shows the threshold's step
        bool steady = false;
    };
    std::vector<Stretch> stretches;
    const auto roundsOf = [&](size_t which, bool steady) {
        return size_t(std::count_if(stretches.begin(), stretches.end(), [&](const Stretch& s) {
            return s.which == which && s.steady == steady;
        }));
    };
    // Steady: the frame that took the last key was shown, and the sound device pulled, each
    // within a frame of the key; the frame before the change began within a frame of the
    // change's (the frame shown before it); and by the stretch's end the device had pulled the
    // sound of two frames past the change, however late its thread ran.
    const auto judge = [&](Stretch& stretch) {
        const Clock::time_point to = stretch.from + stretch.length;
        const uint8_t grey = slotGrey(slotPast(soughtThresholds[stretch.which]));
        for (size_t k = stretch.firstFrame; k < frames.size() && frames[k].at < to; ++k)
            if (frames[k].centre == grey) {
                stretch.change = k;
                break;
            }
        if (!stretch.change || *stretch.change < stretch.firstFrame + 2 ||
            stretch.lastKeyFrame >= frames.size())
            return;
        const size_t k = *stretch.change;
        std::optional<Clock::time_point> firstPull;
        int64_t samplesPulled = 0;
        {
            const std::lock_guard<std::mutex> hold(pullsLock);
            for (const Pull& pull : pulls)
                if (pull.at >= stretch.lastKey) {
                    firstPull = firstPull.value_or(pull.at);
                    samplesPulled += int64_t(pull.samples.size() / 2);
                }
        }
        const auto heardTo =
            firstPull
                ? *firstPull + std::chrono::nanoseconds(samplesPulled * 1'000'000'000 / clickRate)
                : stretch.lastKey;
        stretch.steady = frames[stretch.lastKeyFrame].at - stretch.lastKey <= frame && firstPull &&
                         *firstPull - stretch.lastKey <= frame &&
                         heardTo >= frames[k].at + 2 * frame &&
                         frames[k].at - frames[k - 2].at <= frame;
    };
    afterSwap = [&](Uint32 window) {
        const Clock::time_point now = Clock::now();
        // The first stretch starts once the show runs.
        if (frames.size() < 10)
            return;
        size_t next = 0;
        if (!stretches.empty()) {
            Stretch& current = stretches.back();
            if (current.pauses && !current.pausedAt && now - current.from > 100ms) {
                pressKeys(window, {SDL_SCANCODE_SPACE});
                current.pausedAt = now;
            } else if (current.pausedAt && current.lastKey < *current.pausedAt &&
                       now - *current.pausedAt > 500ms) {
                pressKeys(window, {SDL_SCANCODE_SPACE});
                current.lastKey = now;
                current.lastKeyFrame = frames.size();
            }
            if (now - current.from < current.length)
                return;
            judge(current);
            // The next threshold in turn that still lacks steady rounds.
            next = (current.which + 1) % std::size(soughtThresholds);
            for (size_t tried = 0;
                 tried < std::size(soughtThresholds) && roundsOf(next, true) >= rounds; ++tried)
                next = (next + 1) % std::size(soughtThresholds);
            if (roundsOf(next, true) >= rounds || stretches.size() == mostStretches) {
                pressKeys(window, {SDL_SCANCODE_ESCAPE});
                return;
            }
        }
        std::vector<SDL_Scancode> seek{SDL_SCANCODE_HOME};
        seek.insert(seek.end(), size_t(soughtThresholds[next] / 1000), SDL_SCANCODE_RIGHT);
        pressKeys(window, seek);
        const bool pauses = next == 2;
        stretches.push_back({next, now, now, frames.size(), frames.size(), pauses ? 1800ms : 1200ms,
                             pauses, std::nullopt, std::nullopt});
    };

    PreviewOptions options;
    options.data = folder;
    options.width = width;
    options.height = height;
    options.holdClock = desktop::holdMilliseconds;
    // The show's trace of a label at every frame, hundreds a second, is not the test's output.
    std::fflush(stdout);
    const int output = ::dup(STDOUT_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    const int exitCode = runPreview(options);
    std::fflush(stdout);
    ::dup2(output, STDOUT_FILENO);
    ::close(nowhere);
    ::close(output);
    ASSERT_EQ(exitCode, 0);

    // SDL's null and file sinks pull a buffer every whole number of milliseconds, 11 ms for
    // 11.6 ms of sound, where a card plays at its rate. So a sample sounds when the first pull
    // after the music last moved took it, and then one sample per 1/44100 s: where the program
    // put the sound, whether or not the machine held the sound's thread back on the way.
    std::vector<double> offsets[std::size(soughtThresholds)];
    for (const Stretch& stretch : stretches) {
        // A stretch the machine held back may end before its click; it was sought again.
        if (!stretch.steady)
            continue;
        const int threshold = soughtThresholds[stretch.which];
        SCOPED_TRACE("the click at " + std::to_string(threshold) + " ms");
        const Clock::time_point to = stretch.from + stretch.length;
        std::optional<Clock::time_point> click;
        std::optional<Clock::time_point> anchor;
        int64_t samplesSinceAnchor = 0;
        for (const Pull& pull : pulls) {
            if (pull.at < stretch.lastKey || pull.at > to || click)
                continue;
            if (!anchor)
                anchor = pull.at;
            for (size_t s = 0; s < pull.samples.size() && !click; s += 2, ++samplesSinceAnchor)
                if (isClick(pull.samples[s]))
                    click = *anchor + std::chrono::nanoseconds(samplesSinceAnchor * 1'000'000'000 /
                                                               clickRate);
        }
        ASSERT_TRUE(click) << "no click";
        offsets[stretch.which].push_back(
            std::chrono::duration<double, std::milli>(*click - frames[*stretch.change].at).count());
    }
    for (size_t which = 0; which < std::size(soughtThresholds); ++which) {
        const int threshold = soughtThresholds[which];
        std::vector<double>& heard = offsets[which];
        ASSERT_EQ(heard.size(), rounds)
            << "the click at " << threshold << " ms: the machine held the program back at a "
            << "moment measured in " << roundsOf(which, false) << " rounds";
        std::sort(heard.begin(), heard.end());
        std::printf("the click at %d ms: %+.1f, %+.1f and %+.1f ms from the picture's change "
                    "(%zu rounds sought again)\n",
                    threshold, heard[0], heard[1], heard[2], roundsOf(which, false));
        EXPECT_LE(std::abs(heard[1]), frame.count()) << "the click at " << threshold << " ms";
    }

    // What the test heard is what the device wrote to its file, after the silence that SDL
    // writes of its own until the music first plays. The pulls taken as the device closed may not
    // have reached the file.
    std::ifstream file(folder / "device.raw", std::ios::binary);
    const std::vector<char> written{std::istreambuf_iterator<char>(file), {}};
    std::vector<char> heard;
    for (const Pull& pull : pulls) {
        const auto* bytes = reinterpret_cast<const char*>(pull.samples.data());
        heard.insert(heard.end(), bytes, bytes + pull.samples.size() * sizeof(int16_t));
    }
    const size_t unwritten = 2 * pulls.back().samples.size() * sizeof(int16_t);
    const auto silent = std::find_if(written.begin(), written.end(), [](char c) { return c != 0; });
    bool found = false;
    for (auto from = written.begin(); from <= silent && !found; from += sizeof(int16_t) * 2) {
        const size_t length = std::min(heard.size(), size_t(written.end() - from));
        found =
            length + unwritten >= heard.size() && std::equal(from, from + length, heard.begin());
    }
    EXPECT_TRUE(found) << written.size() << " bytes written, " << heard.size() << " heard";
}

} // namespace
