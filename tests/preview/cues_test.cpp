// The cue sheets a musician loads beside the show: the label track's times against the schedule,
// the steps' names, and a click at each step of the click track.
#include "preview/cues.h"
#include "show/schedule.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// One line of the label file: where the label starts and ends, in seconds, and its name.
struct Label {
    double start;
    double end;
    std::string name;
};

// Each line read becomes one label, so the count of labels is the count of lines. The start and
// end are read as numbers, and the rest of the line after one separator is the name.
std::vector<Label> readLabels(const std::string& file) {
    std::vector<Label> labels;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Label label;
        fields >> label.start >> label.end;
        // Skips the one character between the end time and the name, so spaces inside the name are
        // kept.
        fields.ignore(1);
        std::getline(fields, label.name);
        labels.push_back(label);
    }
    return labels;
}

// The click track's samples, past its 44-byte header of a plain PCM file.
std::vector<int16_t> readSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    // Whole 16-bit samples only: an odd last byte is dropped.
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    // Each sample is two bytes, low byte first. The uint8_t casts stop a negative char from
    // filling the high bits.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint8_t(bytes[44 + 2 * i]) | (uint8_t(bytes[45 + 2 * i]) << 8));
    return samples;
}

// The peak absolute sample between two times, counting one sample per 1/44100 s and stopping at
// the end of the samples. It is a share of 32768, so a peak of 16384 gives 0.5.
double loudest(const std::vector<int16_t>& samples, double fromSeconds, double toSeconds) {
    int peak = 0;
    for (auto i = size_t(fromSeconds * 44100); i < size_t(toSeconds * 44100) && i < samples.size();
         ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak / 32768.0;
}

// Each test reads cues written fresh into a folder two levels below its own scratch folder.
class Cues : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeCues(folder.path() + "/made/here", error)) << error;
    }
    std::string file(const std::string& name) const { return folder.file("made/here/" + name); }
    ScratchFolder folder;
};

TEST_F(Cues, EveryStepHasALabelFromItsTimeToTheNextStepsWithin1Ms) {
    const std::vector<Label> labels = readLabels(file("cues.txt"));
    ASSERT_EQ(labels.size(), std::size(showSchedule));
    for (size_t i = 0; i < labels.size(); ++i) {
        // Both ends are compared in whole milliseconds, with 1 ms either way allowed.
        EXPECT_NEAR(labels[i].start * 1000, showSchedule[i].fromMs, 1) << labels[i].name;
        EXPECT_NEAR(labels[i].end * 1000, stepEndMs(i), 1) << labels[i].name;
    }
    // The last label must end exactly at the show's end, not within 1 ms.
    EXPECT_DOUBLE_EQ(labels.back().end, showEndMs / 1000.0);
}

TEST_F(Cues, EachStepIsNamedByItsWindowAndWhatItShows) {
    struct Case {
        int fromMs;
        const char* name;
    };
    const Case cases[] = {
        {0, "default, slot 0"},      {6915, "scene1, slot 3"},
        {9915, "scene1, slot 30"},   {19570, "trans1, flip 4 to 5"},
        {23396, "scene2, slide-in"}, {85000, "scene5, slide-in"},
        {101966, "slot 16"},         {129296, "hevet, slot 29"},
    };
    const std::vector<Label> labels = readLabels(file("cues.txt"));
    for (const Case& expected : cases) {
        const auto label = std::find_if(labels.begin(), labels.end(), [&](const Label& label) {
            // Rounds the start to the millisecond, so a label at 6.915 s matches the case at 6915.
            return std::lround(label.start * 1000) == expected.fromMs;
        });
        ASSERT_NE(label, labels.end()) << expected.fromMs;
        EXPECT_EQ(label->name, expected.name);
    }
}

TEST_F(Cues, TheClickTrackClicksAtEveryStepAndIsSilentBetween) {
    const std::vector<int16_t> samples = readSamples(file("cues.wav"));
    // The track lasts the whole show at one sample per 1/44100 s.
    ASSERT_EQ(samples.size(), size_t(showEndMs) * 44100 / 1000);
    for (size_t i = 0; i < std::size(showSchedule); ++i) {
        const double at = showSchedule[i].fromMs / 1000.0;
        // Loud within 2 ms of the step, quiet for the 100 ms before it, and quiet from 100 ms
        // after it until 300 ms after it or the step's end, whichever comes first.
        EXPECT_GT(loudest(samples, at, at + 0.002), 0.3) << "no click at " << at << " s";
        EXPECT_LT(loudest(samples, at - 0.1, at), 0.01) << "sound before " << at << " s";
        EXPECT_LT(loudest(samples, at + 0.1, std::min(at + 0.3, stepEndMs(i) / 1000.0)), 0.01)
            << "a click that rings on past " << at << " s";
    }
}

TEST(CuesFolder, ThatCannotBeMadeIsSaid) {
    ScratchFolder folder;
    // A plain file stands where the folder must go, so writeCues has to fail and name that path in
    // its error.
    std::ofstream(folder.file("a file")) << "not a folder";
    std::string error;
    EXPECT_FALSE(writeCues(folder.file("a file/cues"), error));
    EXPECT_NE(error.find("a file"), std::string::npos) << error;
}

} // namespace
