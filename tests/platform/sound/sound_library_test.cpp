// Our sound library on the headless machine: what reaches the output, at what pace, and the
// error each failing call reports. Every MP3 is made here with libmp3lame and checked against
// libmpg123's own decode of it.
#include "tests/support/mp3_files.h"
#include "tests/support/tone_analysis.h"

#include "platform/headless/control.h"
#include "platform/sound_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>

namespace {

constexpr unsigned int streamMode = FSOUND_LOOP_OFF | FSOUND_16BITS | FSOUND_STEREO;

// Each test begins and ends with the headless machine reset, so a started library, a failure
// switched on or samples left unread cannot pass from one test to the next. The scratch member is
// held for the whole test, while the test writes its MP3s by relative name.
class SoundLibrary : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    void TearDown() override { headless::reset(); }

    // Starts the library at `mixRate` and plays the file from the clock's present reading.
    static void play(const char* file, int mixRate = 44100) {
        // ASSERT in a helper returns only from the helper, so a failing start or open ends play()
        // and leaves the calling test running on.
        ASSERT_NE(FSOUND_Init(mixRate, 32, FSOUND_INIT_GLOBALFOCUS), 0);
        FSOUND_STREAM* stream = FSOUND_Stream_OpenFile(file, streamMode, 0);
        ASSERT_NE(stream, nullptr) << "error " << FSOUND_GetError();
        // Play returns the channel it took. The first stream after a reset is expected on channel
        // 0, the channel that FSOUND_SetPaused(0, …) addresses later.
        EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    }

    ScratchDirectory scratch;
};

// The sink's output is interleaved stereo even for a mono file, so a frame is two samples: 0.7 s
// at 44100 Hz is 30870 frames, or 61740 samples.
size_t frames(const std::vector<int16_t>& stereo) {
    return stereo.size() / 2;
}

TEST_F(SoundLibrary, PlaysLibmpg123sOwnDecodeSampleForSample) {
    // Two tones, so that a swap or a mix of the channels shows.
    const std::vector<int16_t> left = sineTone(440, 44100, 1.5);
    const std::vector<int16_t> right = sineTone(1250, 44100, 1.5);
    std::vector<int16_t> stereo;
    for (size_t i = 0; i < left.size(); ++i)
        stereo.insert(stereo.end(), {left[i], right[i]});
    ASSERT_TRUE(writeMp3("music.mp3", stereo, 44100, 2));
    const DecodedAudio reference = decodeMp3("music.mp3");
    // The comparison is sample for sample only because the file's rate equals the mix rate, so the
    // library has nothing to convert.
    ASSERT_EQ(reference.rate, 44100);
    ASSERT_EQ(reference.channels, 2);

    play("music.mp3");
    // Taken in two parts, as a capture takes it frame by frame: nothing lost, nothing twice.
    headless::advanceMilliseconds(700);
    std::vector<int16_t> played = headless::takeAudioSamples();
    // 44100 * 7 / 10 = 30870 frames: exactly the time advanced, with no frame held back or added.
    EXPECT_EQ(frames(played), 44100u * 7 / 10);
    // 0.7 s plus 2.3 s makes 3 s, well past 1.5 s of tone plus the encoder's padding, so the
    // stream reaches its end inside this step.
    headless::advanceMilliseconds(2300);
    const std::vector<int16_t> rest = headless::takeAudioSamples();
    played.insert(played.end(), rest.begin(), rest.end());
    EXPECT_TRUE(headless::audioSamples().empty()) << "taken samples are not kept";
    // Equal sizes mean the stream stopped at its last decoded frame and appended no silence after
    // it.
    ASSERT_EQ(played.size(), reference.samples.size());
    const auto mismatch = std::mismatch(played.begin(), played.end(), reference.samples.begin());
    // When no sample differs, mismatch stops at the end and the index equals the size. On a
    // failure, the printed index is the first sample that differs.
    EXPECT_EQ(mismatch.first - played.begin(), std::ssize(played)) << "first differing sample";
}

// A player of the music moves the stream and holds it: what follows comes from the time asked
// for, and a held stream gives silence and goes on from where it was held.
TEST_F(SoundLibrary, PlaysOnFromTheTimeItIsMovedToAndHoldsWherePaused) {
    // The sweep's pitch changes all the time, so any shift in position gives different samples.
    // The right channel at half amplitude makes a channel swap show.
    std::vector<int16_t> stereo;
    for (int16_t sample : sineSweep(200, 2000, 44100, 3))
        stereo.insert(stereo.end(), {sample, int16_t(sample / 2)});
    ASSERT_TRUE(writeMp3("music.mp3", stereo, 44100, 2));
    const DecodedAudio reference = decodeMp3("music.mp3");
    // The stream is opened here rather than through play(), because the test needs its handle for
    // SetTime and Close.
    ASSERT_NE(FSOUND_Init(44100, 32, FSOUND_INIT_GLOBALFOCUS), 0);
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile("music.mp3", streamMode, 0);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), 0);
    // Cuts count frames out of the reference starting at frame, turned into sample indices by
    // doubling: from(88200, 8820) is 0.2 s starting at 2 s.
    const auto from = [&](size_t frame, size_t count) {
        return std::vector<int16_t>(reference.samples.begin() + std::ptrdiff_t(frame * 2),
                                    reference.samples.begin() +
                                        std::ptrdiff_t((frame + count) * 2));
    };

    headless::advanceMilliseconds(300);
    headless::takeAudioSamples();
    // SetTime takes milliseconds and returns 1 on success. The 300 ms played before it were taken
    // and thrown away, so they do not count toward what follows.
    EXPECT_EQ(FSOUND_Stream_SetTime(stream, 2000), 1);
    headless::advanceMilliseconds(200);
    // 200 ms at 44100 Hz is 8820 frames, starting at frame 2 * 44100 = 88200.
    EXPECT_TRUE(headless::takeAudioSamples() == from(88200, 8820)) << "on from 2 s";
    EXPECT_EQ(FSOUND_Stream_SetTime(stream, 500), 1);
    headless::advanceMilliseconds(100);
    EXPECT_TRUE(headless::takeAudioSamples() == from(22050, 4410)) << "back to 0.5 s";

    // Channel 0 is the channel the stream took in Play.
    EXPECT_EQ(FSOUND_SetPaused(0, 1), 1);
    headless::advanceMilliseconds(100);
    const std::vector<int16_t> held = headless::takeAudioSamples();
    // A held channel still fills the sink at the mix rate: 100 ms gives 4410 frames, or 8820
    // samples, all zero.
    EXPECT_EQ(held.size(), 4410u * 2);
    EXPECT_TRUE(std::ranges::all_of(held, [](int16_t sample) { return sample == 0; }));
    EXPECT_EQ(FSOUND_SetPaused(0, 0), 1);
    headless::advanceMilliseconds(100);
    // The hundred milliseconds spent held are not counted: playback goes on from 22050 + 4410 =
    // 26460.
    EXPECT_TRUE(headless::takeAudioSamples() == from(26460, 4410)) << "on from where it was held";

    // Past its end the stream ends; moved back, it plays again.
    FSOUND_Stream_SetTime(stream, 60'000);
    headless::advanceMilliseconds(100);
    // Past its end, a stream gives nothing at all, unlike a held stream, which gives zeros.
    EXPECT_TRUE(headless::takeAudioSamples().empty());
    EXPECT_EQ(FSOUND_Stream_SetTime(stream, 1000), 1);
    headless::advanceMilliseconds(100);
    EXPECT_TRUE(headless::takeAudioSamples() == from(44100, 4410)) << "again from 1 s";

    EXPECT_EQ(FSOUND_Stream_SetTime(nullptr, 0), 0);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    // A negative time fails like a null stream does, though the error code is not checked here.
    EXPECT_EQ(FSOUND_Stream_SetTime(stream, -1), 0);

    // Closed while it plays, it falls silent at once; it cannot be closed twice.
    EXPECT_EQ(FSOUND_Stream_Close(stream), 1);
    headless::advanceMilliseconds(100);
    // Closing stops the output outright, with no silence written after it.
    EXPECT_TRUE(headless::takeAudioSamples().empty());
    EXPECT_EQ(FSOUND_Stream_Close(stream), 0);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
}

TEST_F(SoundLibrary, HoldingNeedsTheLibraryStarted) {
    // No FSOUND_Init has run since the fixture's reset, so there is no started library to hold a
    // channel in.
    EXPECT_EQ(FSOUND_SetPaused(0, 1), 0);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
}

struct ConversionCase {
    const char* name;
    int fileRate;
    int channels;
    double hertz; // of the left channel; the right one, if any, is half as high again
    int mixRate;
};

// Two cases convert up and two convert down, by ratios of 2, 2.75625, 0.91875 and about 1.0884.
const ConversionCase conversionCases[] = {
    {"Mono22050To44100", 22050, 1, 440, 44100},
    {"Mono16000To44100", 16000, 1, 300, 44100},
    {"Stereo48000To44100", 48000, 2, 1000, 44100},
    {"Stereo44100To48000", 44100, 2, 440, 48000},
};

// GoogleTest calls this overload to print a parameter in failure messages, so a case shows as its
// name instead of its raw bytes.
void PrintTo(const ConversionCase& conversion, std::ostream* out) {
    *out << conversion.name;
}

class Conversion : public SoundLibrary, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversion, KeepsLengthAndPitchAtTheMixRate) {
    const ConversionCase& conversion = GetParam();
    const double seconds = 2.0;
    const std::vector<int16_t> left = sineTone(conversion.hertz, conversion.fileRate, seconds);
    std::vector<int16_t> signal = left;
    if (conversion.channels == 2) {
        const std::vector<int16_t> right =
            sineTone(1.5 * conversion.hertz, conversion.fileRate, seconds);
        signal.clear();
        for (size_t i = 0; i < left.size(); ++i)
            signal.insert(signal.end(), {left[i], right[i]});
    }
    ASSERT_TRUE(writeMp3("tone.mp3", signal, conversion.fileRate, conversion.channels));
    const DecodedAudio reference = decodeMp3("tone.mp3");
    // Checking the decoded rate and channel count makes sure the encoder kept the file's own
    // layout, so the library is the only thing converting.
    ASSERT_EQ(reference.rate, conversion.fileRate);
    ASSERT_EQ(reference.channels, conversion.channels);

    play("tone.mp3", conversion.mixRate);
    // Four seconds is enough to cover the two-second tone and the encoder's delay and padding.
    headless::advanceMilliseconds(4000);
    // Nothing was taken yet, so audioSamples() returns everything played so far.
    const std::vector<int16_t>& played = headless::audioSamples();

    const double ratio = double(conversion.mixRate) / conversion.fileRate;
    // Length scales by the ratio of rates: for Mono16000To44100, each file frame becomes 2.75625
    // mixed frames, and the count must land within one frame of that.
    const double expectedFrames = double(reference.samples.size()) / conversion.channels * ratio;
    EXPECT_NEAR(double(frames(played)), expectedFrames, 1);

    // The tone lies in the middle second; the ends hold the encoder's delay and padding.
    const size_t from = frames(played) / 4;
    const size_t to = from + size_t(conversion.mixRate);
    ASSERT_LE(to, frames(played));
    const double rightHertz = conversion.hertz * (conversion.channels == 2 ? 1.5 : 1.0);
    // The output is stereo for every case, so channels is 2 and only the channel index changes.
    // For a mono file, both channels carry the left pitch.
    const double leftPlayed = pitchHertz(played, 2, 0, from, to, conversion.mixRate);
    const double rightPlayed = pitchHertz(played, 2, 1, from, to, conversion.mixRate);
    // The tolerance is a ten-thousandth of the pitch: 0.044 Hz at 440 Hz.
    EXPECT_NEAR(leftPlayed, conversion.hertz, conversion.hertz / 10000);
    EXPECT_NEAR(rightPlayed, rightHertz, rightHertz / 10000);
    // RecordProperty adds these values to the test's XML report, so the errors can be followed
    // even when the test passes.
    RecordProperty("pitchErrorHertz", std::to_string(leftPlayed - conversion.hertz));
    RecordProperty("lengthErrorFrames", std::to_string(double(frames(played)) - expectedFrames));
    if (conversion.channels == 1) {
        for (size_t frame = 0; frame < frames(played); ++frame)
            ASSERT_EQ(played[2 * frame], played[2 * frame + 1]) << "frame " << frame;
    }
}

// The name lambda makes test names such as
// SoundFiles/Conversion.KeepsLengthAndPitchAtTheMixRate/Mono22050To44100.
INSTANTIATE_TEST_SUITE_P(SoundFiles, Conversion, ::testing::ValuesIn(conversionCases),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) {
                             return info.param.name;
                         });

struct SweepCase {
    const char* name;
    int fileRate;
    int mixRate;
    double topHertz; // the sweep rises to it from 200 Hz
};

// Near the top of the band, where a converter folds most back down.
const SweepCase sweepCases[] = {
    {"Down48000To44100", 48000, 44100, 20000},
    {"Up22050To44100", 22050, 44100, 10000},
};

void PrintTo(const SweepCase& sweep, std::ostream* out) {
    *out << sweep.name;
}

class Sweep : public SoundLibrary, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(Sweep, LeavesNoAliasWithin60DecibelsOfTheTone) {
    const SweepCase& sweep = GetParam();
    const double seconds = 3.0;
    ASSERT_TRUE(writeMp3("sweep.mp3", sineSweep(200, sweep.topHertz, sweep.fileRate, seconds),
                         sweep.fileRate, 1, true));
    const DecodedAudio reference = decodeMp3("sweep.mp3");
    ASSERT_EQ(reference.rate, sweep.fileRate);

    play("sweep.mp3", sweep.mixRate);
    // Five seconds covers the three-second sweep and the encoder's padding.
    headless::advanceMilliseconds(5000);
    const std::vector<int16_t>& played = headless::audioSamples();

    // Windows of 2048 frames, leaving out a tenth of a second at each end, where the sweep
    // starts and stops with a click; the tone's own bins are those it sweeps over in a window,
    // and its window's main lobe on either side.
    const size_t window = 2048;
    auto toneAboveRest = [&](const std::vector<int16_t>& audio, int channels, int rate) {
        // Bin width follows from the rate: 44100 / 2048 ≈ 21.5 Hz.
        const double binHertz = double(rate) / window;
        // This is how far the sweep climbs in one window. For Down48000To44100 it climbs 6600
        // Hz/s, which is about 281.6 Hz per window at 48000 and about 306.5 Hz at 44100.
        const double sweptHertz = (sweep.topHertz - 200) / seconds * window / rate;
        // Half the bins swept, rounded up, plus six for the main lobe. At 48000 that is ceil(12.01
        // / 2) + 6 = 13; at 44100 it is ceil(14.23 / 2) + 6 = 14.
        const size_t toneBins = size_t(std::ceil(sweptHertz / binHertz / 2)) + 6;
        // Analysis runs from frame rate/10 to frame (seconds - 0.1) * rate: frames 4410 to 127890
        // at 44100.
        return toneAboveRestDecibels(audio, channels, 0, size_t(rate / 10),
                                     size_t((seconds - 0.1) * rate), window, toneBins);
    };
    // The reference is the file's own mono decode, while the played output is stereo, measured on
    // channel 0.
    const double file = toneAboveRest(reference.samples, 1, sweep.fileRate);
    const double converted = toneAboveRest(played, 2, sweep.mixRate);
    RecordProperty("fileDecibels", std::to_string(file));
    RecordProperty("convertedDecibels", std::to_string(converted));
    // The file is judged first. If the encode itself holds less than 70 dB between tone and rest,
    // the converter cannot be told apart from it.
    ASSERT_GE(file, 70) << "the file itself is too noisy to measure the converter by";
    // The converter is allowed 10 dB less than the file: any alias it adds must stay 60 dB below
    // the tone.
    EXPECT_GE(converted, 60);
}

INSTANTIATE_TEST_SUITE_P(SoundFiles, Sweep, ::testing::ValuesIn(sweepCases),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             return info.param.name;
                         });

TEST_F(SoundLibrary, SinkTakesTheMixRateOfFramesPerSecondFromThePlayRequestOn) {
    ASSERT_TRUE(writeMp3("tone.mp3", sineTone(440, 44100, 3.0), 44100, 1));
    ASSERT_NE(FSOUND_Init(44100, 32, FSOUND_INIT_GLOBALFOCUS), 0);
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile("tone.mp3", streamMode, 0);
    ASSERT_NE(stream, nullptr);
    // Advancing the clock before Play must add nothing to the sink.
    headless::advanceMilliseconds(700);
    EXPECT_TRUE(headless::audioSamples().empty()) << "nothing plays before the play request";

    FSOUND_Stream_Play(FSOUND_FREE, stream);
    // Play alone writes nothing: samples come only as the clock advances.
    EXPECT_TRUE(headless::audioSamples().empty());
    headless::advanceMilliseconds(100);
    // 100 ms at 44100 Hz is 4410 frames.
    EXPECT_EQ(frames(headless::audioSamples()), 4410u);
    headless::advanceMilliseconds(250);
    // Nothing was taken, so the count keeps growing: 350 ms in all is 15435 frames.
    EXPECT_EQ(frames(headless::audioSamples()), 15435u);
    EXPECT_EQ(frames(headless::audioSamples()), 15435u) << "reading takes no time";
}

TEST_F(SoundLibrary, ReadsTheFileWhileItPlays) {
    ASSERT_TRUE(writeMp3("tone.mp3", sineTone(440, 44100, 4.0), 44100, 1));
    play("tone.mp3");
    headless::advanceMilliseconds(500);
    ASSERT_FALSE(headless::audioSamples().empty());

    // Cut the file to its first half while it plays: a decoder that had read it all up front
    // would not notice.
    std::filesystem::resize_file("tone.mp3", std::filesystem::file_size("tone.mp3") / 2);
    // Six seconds covers the whole four-second file, so only the cut can end the playback early.
    headless::advanceMilliseconds(6000);
    const double secondsPlayed = double(frames(headless::audioSamples())) / 44100;
    // Half the file's bytes should give about half its four seconds.
    EXPECT_NEAR(secondsPlayed, 2.0, 0.2);
}

struct FailureCase {
    const char* name;
    // Makes the failing call; true when its result reports the failure.
    std::function<bool()> failingCall;
    // This is the code FSOUND_GetError must report right after the failing call.
    int error;
};

bool init() {
    return FSOUND_Init(44100, 32, FSOUND_INIT_GLOBALFOCUS) != 0;
}

bool openFails(const char* file) {
    return FSOUND_Stream_OpenFile(file, streamMode, 0) == nullptr;
}

// The result is true while the stream is still good after the write. Writing an empty text leaves
// it good, so this also makes an empty file.
bool writeText(const char* file, const char* text) {
    return static_cast<bool>(std::ofstream(file) << text);
}

const FailureCase failureCases[] = {
    {"NoAudioDevice",
     [] {
         // This switch is cleared by the fixture's reset, so it does not reach the next case.
         headless::setFailing(headless::Failure::AudioDevice, true);
         return !init();
     },
     FMOD_ERR_INIT},
    {"SecondInit", [] { return init() && !init(); }, FMOD_ERR_BUSY},
    {"MixRateZero", [] { return FSOUND_Init(0, 32, FSOUND_INIT_GLOBALFOCUS) == 0; },
     FMOD_ERR_INVALID_PARAM},
    {"MissingFile", [] { return init() && openFails("missing.mp3"); }, FMOD_ERR_FILE_NOTFOUND},
    {"EmptyFile", [] { return init() && writeText("empty.mp3", "") && openFails("empty.mp3"); },
     FMOD_ERR_FILE_FORMAT},
    {"TextFile",
     [] {
         return init() && writeText("text.mp3", "no frames here, only words\n") &&
                openFails("text.mp3");
     },
     FMOD_ERR_FILE_FORMAT},
    {"Directory",
     [] {
         // create_directory returns true only when it made the folder, so a leftover folder would
         // fail the case early.
         return init() && std::filesystem::create_directory("folder.mp3") &&
                openFails("folder.mp3");
     },
     FMOD_ERR_FILE_BAD},
    {"NoFileName", [] { return init() && openFails(nullptr); }, FMOD_ERR_INVALID_PARAM},
    {"PlayWithoutInit",
     [] {
         // Opening works before Init; only Play is expected to refuse, and it reports a refusal as
         // -1.
         FSOUND_STREAM* stream = FSOUND_Stream_OpenFile("tone.mp3", streamMode, 0);
         return stream != nullptr && FSOUND_Stream_Play(FSOUND_FREE, stream) == -1;
     },
     FMOD_ERR_UNINITIALIZED},
    {"PlayEmptyHandle", [] { return init() && FSOUND_Stream_Play(FSOUND_FREE, nullptr) == -1; },
     FMOD_ERR_INVALID_PARAM},
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class Failure : public SoundLibrary, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, ReportsItsCodeAndPlaysNothing) {
    // Every case gets tone.mp3 first, because PlayWithoutInit needs a real file to open.
    ASSERT_TRUE(writeMp3("tone.mp3", sineTone(440, 44100, 0.5), 44100, 1));
    // If the call did not report its failure, the error code and the silence would mean nothing,
    // so the test stops here.
    ASSERT_TRUE(GetParam().failingCall());
    EXPECT_EQ(FSOUND_GetError(), GetParam().error);
    headless::advanceMilliseconds(1000);
    // A full second of clock must still give no samples after the failure.
    EXPECT_TRUE(headless::audioSamples().empty());
}

INSTANTIATE_TEST_SUITE_P(SoundCalls, Failure, ::testing::ValuesIn(failureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return info.param.name;
                         });

} // namespace
