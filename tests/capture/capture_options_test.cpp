// The capture's command line and its frame clock, in process.
#include "frame_stepping/frame_clock.h"
#include "capture/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One command line and the options it must yield. The rows that do not set them expect the
// defaults: 1440x1080, 60/1, no --at times and 10 seconds.
struct Accepted {
    std::vector<std::string> arguments;
    int width, height;
    FrameRate rate;
    std::vector<uint32_t> atMs;
    int everySeconds;
};

// error is only a fragment that the message must contain somewhere.
struct Rejected {
    std::vector<std::string> arguments;
    std::string error;
};

// Frame n at a rate of frames over seconds, and its exact start time in nanoseconds.
struct FrameTime {
    int64_t n;
    FrameRate rate;
    int64_t nanoseconds;
};

} // namespace

TEST(CaptureOptions, AcceptedCommandLines) {
    // The rows cover both "--opt value" and "--opt=value", a later --fps overriding an earlier one
    // (1, then 240), and the largest side, 8192.
    const Accepted table[] = {
        {{"--out", "a.mp4"}, 1440, 1080, {60, 1}, {}, 10},
        {{"--size", "640x480", "--fps", "60000/1001", "--out", "a.mp4"},
         640,
         480,
         {60000, 1001},
         {},
         10},
        {{"--size=33x17", "--fps=25", "--storyboard=b.png", "--every=3"}, 33, 17, {25, 1}, {}, 3},
        {{"--at", "0,1288,1289", "--frames", "f"}, 1440, 1080, {60, 1}, {0, 1288, 1289}, 10},
        {{"--fps", "1", "--fps", "240", "--out", "a.mp4"}, 1440, 1080, {240, 1}, {}, 10},
        {{"--size", "8192x16", "--out", "a.mp4"}, 8192, 16, {60, 1}, {}, 10},
    };
    for (const Accepted& row : table) {
        const CommandLine parsed = parseCommandLine(row.arguments);
        // The first two arguments are enough to tell the rows apart in a failure.
        SCOPED_TRACE(row.arguments[0] + " " + row.arguments[1]);
        // Inside the loop, a failing ASSERT ends the whole test, not just this row.
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.width, row.width);
        EXPECT_EQ(parsed.options.height, row.height);
        EXPECT_EQ(parsed.options.rate.frames, row.rate.frames);
        EXPECT_EQ(parsed.options.rate.seconds, row.rate.seconds);
        EXPECT_EQ(parsed.options.atMs, row.atMs);
        EXPECT_EQ(parsed.options.everySeconds, row.everySeconds);
    }
}

TEST(CaptureOptions, RejectedCommandLinesSayWhy) {
    // The rows mark the bounds: sides from 16 to 8192, and rates from 1 to 240 as a whole number
    // or a fraction, so 1/2 is too slow. 4294967296 is one past the uint32_t range, --at must
    // strictly ascend, and --at with --out is refused as "another run".
    const Rejected table[] = {
        {{"--size", "640", "--out", "a.mp4"}, "--size: '640'"},
        {{"--every-frame=yes"}, "--every-frame takes no value"},
        {{"--size", "640x", "--out", "a.mp4"}, "--size: '640x'"},
        {{"--size", "15x480", "--out", "a.mp4"}, "--size: '15x480'"},
        {{"--size", "8193x480", "--out", "a.mp4"}, "--size"},
        {{"--size", "640x480x2", "--out", "a.mp4"}, "--size"},
        {{"--size", "-640x480", "--out", "a.mp4"}, "--size"},
        {{"--fps", "0", "--out", "a.mp4"}, "--fps: '0'"},
        {{"--fps", "241", "--out", "a.mp4"}, "--fps: '241'"},
        {{"--fps", "1/2", "--out", "a.mp4"}, "--fps: '1/2'"},
        {{"--fps", "60000/0", "--out", "a.mp4"}, "--fps"},
        {{"--fps", "29.97", "--out", "a.mp4"}, "--fps"},
        {{"--fps", "60/", "--out", "a.mp4"}, "--fps"},
        {{"--every", "0", "--storyboard", "b.png"}, "--every: '0'"},
        {{"--at", "5,3", "--frames", "f"}, "must ascend"},
        {{"--at", "5,5", "--frames", "f"}, "must ascend"},
        {{"--at", "1,x", "--frames", "f"}, "--at: 'x'"},
        {{"--at", "1,", "--frames", "f"}, "--at: ''"},
        {{"--at", "4294967296", "--frames", "f"}, "--at"},
        {{"--at", "1"}, "--at and --frames go together"},
        {{"--frames", "f"}, "--at and --frames go together"},
        {{"--at", "1", "--frames", "f", "--out", "a.mp4"}, "another run"},
        {{"--out"}, "--out needs a value"},
        {{"--colour", "red"}, "unknown option '--colour'"},
        {{"--out", "a.mp4", "extra"}, "unexpected argument 'extra'"},
    };
    for (const Rejected& row : table) {
        const CommandLine parsed = parseCommandLine(row.arguments);
        EXPECT_NE(parsed.error.find(row.error), std::string::npos)
            << "got '" << parsed.error << "', wanted '" << row.error << "'";
        // Every refusal message must also fit on a single line.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

TEST(CaptureOptions, NothingAskedForMakesTheVideo) {
    const CommandLine parsed = parseCommandLine({});
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.video, "pelvaro.mp4");
    // An empty data folder means the program looks for the data itself.
    EXPECT_EQ(parsed.options.data, "") << "found by the program: here, else the installed show";
    EXPECT_EQ(parseCommandLine({"--data", "d", "--out", "a.mp4"}).options.data, "d");
    // A storyboard on its own asks for no video.
    EXPECT_EQ(parseCommandLine({"--storyboard", "b.png"}).options.video, "");
    EXPECT_FALSE(parsed.options.everyFrame) << "a frame that repeats the one before is not stored";
    const CommandLine every = parseCommandLine({"--every-frame", "--fps", "30"});
    EXPECT_EQ(every.error, "");
    EXPECT_TRUE(every.options.everyFrame);
    EXPECT_EQ(every.options.rate.frames, 30) << "the flag takes no value from the next argument";
}

// --version wins over a bad option and clears its error, but --help still wins over --version.
TEST(CaptureOptions, VersionWinsOverAllButHelp) {
    EXPECT_TRUE(parseCommandLine({"--size", "bad", "--version"}).options.version);
    EXPECT_EQ(parseCommandLine({"--size", "bad", "--version"}).error, "");
    EXPECT_TRUE(parseCommandLine({"--version", "--help"}).options.help);
}

TEST(CaptureOptions, HelpWinsOverEverythingElse) {
    // Help wins from any position, and so does the short form -h.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--size", "bad", "--help"}, {"--help", "--size", "bad"}, {"-h"}}) {
        const CommandLine parsed = parseCommandLine(arguments);
        EXPECT_TRUE(parsed.options.help) << arguments[0];
        EXPECT_EQ(parsed.error, "");
    }
}

TEST(FrameClock, FrameNIsAtNFrameLengthsExactly) {
    // Expected times are n * seconds * 10^9 / frames, truncated rather than rounded. 1/60 s is
    // 16666666.67 ns, giving 16666666, and 1001/60000 s gives 16683333.
    const FrameTime table[] = {
        {0, {60, 1}, 0},
        {1, {60, 1}, 16'666'666},
        {3, {60, 1}, 50'000'000},
        {7920, {60, 1}, 132'000'000'000},
        {1, {60000, 1001}, 16'683'333},
        {60000, {60000, 1001}, 1'001'000'000'000},
        // The frame that ends the show at 59.94: 7913 * 1001 / 60000 s.
        {7913, {60000, 1001}, 132'015'216'666},
        {7, {7, 1}, 1'000'000'000},
        // Past where n * 1001 * 10^9 fits in 64 bits: about 106 days at 59.94.
        {550'000'000, {60000, 1001}, 9'175'833'333'333'333},
    };
    for (const FrameTime& row : table)
        EXPECT_EQ(frameNanoseconds(row.n, row.rate), row.nanoseconds)
            << "frame " << row.n << " at " << row.rate.frames << "/" << row.rate.seconds;
}
