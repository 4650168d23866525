// startSoundtrack on the desktop backend, from a scratch folder that holds a two-second 440 Hz
// MP3 at 22050 Hz mono. Says on standard output whether the music started and whether it played
// to its end. The output device is whatever SDL_AUDIODRIVER gives; with SDL's disk driver the
// probe also reads back what the device was given, from the file SDL_DISKAUDIOFILE names.
// PROBE_EXPECTS names the outcome the test wants ("silence", "the end" or "the tone"); the exit
// code says whether it came, so that a sanitizer's report, which changes the exit code, fails.
// No audio thread may be left running once the process exits.
#include "sound/soundtrack.h"
#include "tests/support/mp3_files.h"

#include "platform/core/audio_backend.h"
#include "platform/win32.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double toneSeconds = 2.0;
constexpr double toneHertz = 440;

// Polls until the condition holds or far longer than the music has passed.
template <typename Condition> bool waitFor(Condition condition) {
    const DWORD started = timeGetTime();
    while (!condition() && timeGetTime() - started < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

// The device's output as 16-bit stereo at 44100 Hz: whether it holds the tone, its length and
// pitch on both channels.
bool deviceGotTheTone(const char* file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    std::copy(bytes.begin(), bytes.begin() + std::ssize(samples) * 2,
              reinterpret_cast<char*>(samples.data()));
    size_t first = samples.size();
    size_t last = 0;
    bool sameChannels = true;
    for (size_t frame = 0; frame < samples.size() / 2; ++frame) {
        sameChannels = sameChannels && samples[2 * frame] == samples[2 * frame + 1];
        if (std::abs(samples[2 * frame]) > 1000) {
            first = std::min(first, frame);
            last = frame;
        }
    }
    if (first >= last) {
        std::puts("the device got silence");
        return false;
    }
    const double seconds = double(last - first) / 44100;
    const size_t middle = (first + last) / 2;
    const double hertz = pitchHertz(samples, 2, 0, middle - 22050, middle + 22050, 44100);
    std::printf("the device got %.3f s at %.1f Hz%s\n", seconds, hertz,
                sameChannels ? " on both channels" : "");
    return std::abs(seconds - toneSeconds) < 0.05 &&
           std::abs(hertz - toneHertz) < toneHertz / 100 && sameChannels;
}

// What came of the start, as PROBE_EXPECTS names it.
std::string outcome() {
    if (!platform::soundPlaying())
        return "silence";
    std::puts("started");
    if (!waitFor([] { return !platform::soundPlaying(); })) {
        std::puts("still playing");
        return "no end";
    }
    std::puts("played to its end");
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    if (file == nullptr)
        return "the end";
    // The last of the music is written out a buffer or two after the decoder's end.
    const auto endedAt = std::filesystem::file_size(file);
    waitFor([&] { return std::filesystem::file_size(file) > endedAt + 2 * 4 * 4096; });
    return deviceGotTheTone(file) ? "the tone" : "no tone";
}

// Runs after every exit handler registered later, the sound library's among them: by then no
// audio thread may be left to outlive the source it pulls from.
void checkNoAudioThreadAtExit() {
    bool left = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream name(task.path() / "comm");
        std::string comm;
        std::getline(name, comm);
        if (comm.starts_with("SDLAudio")) {
            std::printf("still running at exit: %s\n", comm.c_str());
            left = true;
        }
    }
    std::fflush(stdout);
    if (left)
        std::_Exit(3);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const char* expected = std::getenv("PROBE_EXPECTS");
    if (expected == nullptr) {
        std::puts("PROBE_EXPECTS is not set");
        return 2;
    }
    std::atexit(checkNoAudioThreadAtExit);
    ScratchDirectory scratch;
    if (!writeMp3("soundtrack.mp3", sineTone(toneHertz, 22050, toneSeconds), 22050, 1))
        return 2;
    startSoundtrack();
    const std::string got = outcome();
    std::printf("outcome: %s\n", got.c_str());
    return got == expected ? 0 : 1;
}
