// A video file whose set-up meets a refused allocation, at each of its allocations in turn:
// start fails with the reason in its error text, and neither crashes, leaks (under the
// sanitizers) nor leaves a file behind.
#include "capture/video_file.h"
#include "tests/capture/refusing_ffmpeg.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr FrameRate sixty{60, 1};

// Opens and starts a 33 by 17 video, with audio at this rate unless it is 0; its error text.
std::string setUp(const std::string& file, int sampleRate) {
    VideoFile video;
    if (video.open(file) && video.start(33, 17, sixty, sampleRate))
        return "";
    return video.error();
}

class VideoFileOutOfMemory : public testing::TestWithParam<int> {};

TEST_P(VideoFileOutOfMemory, EachRefusedAllocationIsReportedAndLeavesNothing) {
    const int sampleRate = GetParam();
    ScratchFolder folder;
    const std::string file = folder.file("video.mp4");
    refuseAllocation(0);
    ASSERT_EQ(setUp(file, sampleRate), "");
    const int allocations = allocationsMade();
    ASSERT_GT(allocations, 0);
    for (int n = 1; n <= allocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
        refuseAllocation(n);
        const std::string error = setUp(file, sampleRate);
        EXPECT_NE(error.find(": Cannot allocate memory"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(file + ".partial"));
    }
    refuseAllocation(0);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAudio, VideoFileOutOfMemory, testing::Values(44100, 0));

} // namespace
