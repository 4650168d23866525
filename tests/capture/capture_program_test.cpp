// The capture program run as a user runs it, on pictures of one grey each (slot n is n * 7), read
// back through libpng, ffprobe and ffmpeg.
#include "show/schedule.h"
#include "tests/support/mp3_files.h"
#include "tests/support/show_media.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// status is -1 when the child did not exit normally, so a crash never passes as 0. Standard error
// is split into lines.
struct Outcome {
    int status = -1;
    std::string output;
    std::vector<std::string> errorLines;
};

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// getline drops each newline, so text ending in "\n" gives no empty last line, and empty text
// gives no lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Standard output of a shell command.
std::string commandOutput(const std::string& command) {
    // A failed popen gives an empty string. The command's exit status is not looked at.
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t count;
    while (pipe != nullptr && (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, count);
    if (pipe != nullptr)
        ::pclose(pipe);
    return text;
}

// ffprobe's key=value lines for one stream.
std::map<std::string, std::string> probeStream(const fs::path& video, const char* stream,
                                               const char* entries) {
    std::map<std::string, std::string> values;
    // Lines without '=' are skipped. The split is at the first '=', so a value containing '=' is
    // kept whole. A repeated key keeps its last value.
    for (const std::string& line : lines(commandOutput(
             std::string("ffprobe -v error -select_streams ") + stream +
             " -show_entries stream=" + entries + " -of default=nw=1 " + video.string())))
        if (const size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    return values;
}

// rgb is packed rows of width * 3 bytes, top row first. All fields are zero and empty when a read
// fails.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

Image readPngFile(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Image result;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return result;
    // The format must be set before PNG_IMAGE_SIZE so that the buffer is sized for 3 bytes a
    // pixel. A row stride of 0 then means packed rows.
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr))
        return Image{};
    result.width = int(image.width);
    result.height = int(image.height);
    return result;
}

class CaptureProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder, whose data is written before every test and removed after
        // it.
        root = testFolder("capture");
        fs::create_directories(root / "out");
        ASSERT_TRUE(writeShowMedia(data(), 3.0));
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path data() const { return root / "data"; }
    fs::path out(const std::string& name) const { return root / "out" / name; }

    // Runs the program to its end; `fileSizeLimit` bytes, if not 0, is the most any file it
    // writes may hold.
    Outcome capture(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = 0) const {
        // Both captured streams live in root, outside out/, so outputs() never lists them.
        const fs::path output = root / "stdout";
        const fs::path errors = root / "stderr";
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
            ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
            if (fileSizeLimit != 0) {
                // Writes past the limit then fail with EFBIG instead of killing the program.
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            // argv[0] is the program path and the list ends with null, as execv requires. If execv
            // returns, the child exits with 127.
            std::vector<char*> argv{const_cast<char*>(CAPTURE_PROGRAM)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(CAPTURE_PROGRAM, argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(output),
                lines(readText(errors))};
    }

    // Every file the runs left in out/, by name.
    std::vector<std::string> outputs() const {
        std::vector<std::string> names;
        // The walk is recursive, so a frames folder appears along with files such as
        // "frames/frame-0.png". Sorting gives a stable order to compare.
        for (const auto& entry : fs::recursive_directory_iterator(root / "out"))
            names.push_back(fs::relative(entry.path(), root / "out").string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

// The exit status is 2 for a bad command line and 1 for a folder or file the program cannot use.
struct Refusal {
    std::vector<std::string> arguments;
    int status;
    std::string message;
};

struct Slot {
    uint32_t ms;
    int slot; // -1: nothing drawn, the white clear colour
};

} // namespace

TEST_F(CaptureProgram, HelpGoesToStandardOutput) {
    const Outcome outcome = capture({"--help"});
    EXPECT_EQ(outcome.status, 0) << testing::PrintToString(outcome.errorLines);
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(outcome.output.rfind("Usage: pelvaro-capture", 0), 0u) << outcome.output;
    EXPECT_TRUE(outcome.errorLines.empty());
}

TEST_F(CaptureProgram, VersionGoesToStandardOutput) {
    const Outcome outcome = capture({"--version"});
    EXPECT_EQ(outcome.status, 0) << testing::PrintToString(outcome.errorLines);
    EXPECT_EQ(outcome.output, "pelvaro-capture " PELVARO_VERSION "\n");
}

TEST_F(CaptureProgram, RefusesInOneLineAndLeavesNothingBehind) {
    const std::string video = out("show.mp4");
    const std::string board = out("board.png");
    const std::string frames = out("frames");
    // The soundtrack file stands in for a folder, so no path under it can be made.
    const std::string notAFolder = (data() / "soundtrack.mp3").string();
    const std::string at = data().string();
    const Refusal table[] = {
        {{"--data", at, "--size", "640", "--out", video}, 2, "--size: '640'"},
        {{"--data", at, "--fps", "60000/0", "--out", video}, 2, "--fps: '60000/0'"},
        {{"--data", at, "--at", "9,8", "--frames", frames}, 2, "must ascend"},
        {{"--data", at, "--frames", frames}, 2, "--at and --frames go together"},
        {{"--data", at, "--out"}, 2, "--out needs a value"},
        {{"--data", at, "--quality", "9", "--out", video}, 2, "unknown option '--quality'"},
        {{"--data", (root / "nowhere").string(), "--out", video}, 1, "no data folder"},
        {{"--data", (data() / "gfx").string(), "--out", video}, 1, "has no gfx/ folder"},
        {{"--data", at, "--out", notAFolder + "/show.mp4"}, 1, "cannot write"},
        {{"--data", at, "--storyboard", notAFolder + "/board.png"}, 1, "cannot write"},
        {{"--data", at, "--at", "0", "--frames", notAFolder + "/frames"}, 1, "cannot make"},
    };
    for (const Refusal& row : table) {
        SCOPED_TRACE(row.message);
        const Outcome outcome = capture(row.arguments);
        EXPECT_EQ(outcome.status, row.status);
        ASSERT_EQ(outcome.errorLines.size(), 1u);
        EXPECT_EQ(outcome.errorLines[0].rfind("pelvaro-capture: ", 0), 0u);
        EXPECT_NE(outcome.errorLines[0].find(row.message), std::string::npos)
            << outcome.errorLines[0];
        // Nothing at all may remain in out/, not even a partial output.
        EXPECT_EQ(outputs(), std::vector<std::string>{});
    }
}

TEST_F(CaptureProgram, OutputThatFailsPartWayIsRemoved) {
    // The 64 KiB limit makes writing the video fail partway, after some files may already exist.
    const Outcome outcome = capture({"--data", data().string(), "--size", "64x48", "--out",
                                     out("show.mp4"), "--storyboard", out("board.png")},
                                    64 * 1024);
    EXPECT_EQ(outcome.status, 1);
    // Looked for among all lines: a sanitizer build may write its own after the program's.
    const bool said = std::any_of(
        outcome.errorLines.begin(), outcome.errorLines.end(), [](const std::string& line) {
            return line.find("cannot write the video: File too large") != std::string::npos;
        });
    EXPECT_TRUE(said) << testing::PrintToString(outcome.errorLines);
    EXPECT_EQ(outputs(), std::vector<std::string>{});
}

TEST_F(CaptureProgram, FramesAtTheTimelinesThresholdsShowItsPictures) {
    // The video's frame on screen at a picture step's time shows the picture before it; the first
    // frame drawn past that millisecond shows its own. Past the end the show draws nothing. A frame
    // at 60 a second is drawn at n * 50 / 3 ms and on screen until the next.
    const auto firstFramePast = [](uint32_t ms) {
        // n is the first frame at or after ms + 1, because n * 50 / 3 >= ms + 1, and the return
        // value is that frame's time rounded up. For 1288: n = 3916 / 50 = 78, which is 1300 ms,
        // so 1300 must show slot 1.
        const uint32_t n = ((ms + 1) * 3 + 49) / 50;
        return (n * 50 + 2) / 3; // the first whole millisecond it is on screen
    };
    std::vector<Slot> table;
    for (size_t i = 0; i < std::size(showSchedule); ++i) {
        const ShowStep& step = showSchedule[i];
        if (step.shows != StepShows::Picture)
            continue;
        // At a step's own millisecond the previous picture is still on screen. This is checked
        // only when that previous step is a plain picture too.
        if (i > 0 && showSchedule[i - 1].shows == StepShows::Picture)
            table.push_back({uint32_t(step.fromMs), showSchedule[i - 1].slot});
        table.push_back({firstFramePast(uint32_t(step.fromMs)), step.slot});
    }
    // At exactly 132000 ms the last step, slot 29, still shows. The first frame past it, at 132017
    // ms, must be white.
    table.push_back({uint32_t(showEndMs), std::end(showSchedule)[-1].slot});
    table.push_back({firstFramePast(uint32_t(showEndMs)), -1});
    std::string times;
    for (const Slot& row : table)
        times += (times.empty() ? "" : ",") + std::to_string(row.ms);
    const Outcome outcome = capture(
        {"--data", data().string(), "--size", "64x48", "--at", times, "--frames", out("frames")});
    ASSERT_EQ(outcome.status, 0) << testing::PrintToString(outcome.errorLines);
    EXPECT_TRUE(outcome.errorLines.empty());
    for (const Slot& row : table) {
        const Image frame = readPngFile(out("frames/frame-" + std::to_string(row.ms) + ".png"));
        ASSERT_EQ(frame.width, 64) << row.ms << " ms";
        ASSERT_EQ(frame.height, 48);
        // The centre pixel is row 24, column 32 of 64x48: (24 * 64 + 32) * 3 = 4704. Slot 29
        // should read 203, and white reads 255.
        const size_t centre = (size_t(24) * 64 + 32) * 3;
        const int grey = row.slot < 0 ? 255 : row.slot * 7;
        EXPECT_EQ(frame.rgb[centre], grey) << row.ms << " ms shows slot " << row.slot;
        EXPECT_EQ(frame.rgb[centre + 1], grey) << row.ms << " ms";
        EXPECT_EQ(frame.rgb[centre + 2], grey) << row.ms << " ms";
    }
    // That is one file per time plus the frames folder itself.
    EXPECT_EQ(outputs().size(), std::size(table) + 1) << "the frames and their folder, no more";
}

// Frames that repeat the one before are not drawn again; each must still be the show's own. Runs
// of frames through every flip and slide-in and a run of flicker steps, each a frame apart,
// against the same frames all drawn.
TEST_F(CaptureProgram, FramesNotDrawnAgainAreTheShowsOwn) {
    std::string times;
    for (const ShowStep& step : showSchedule)
        if (step.shows != StepShows::Picture || (step.fromMs > 9000 && step.fromMs < 13000))
            for (int ms = step.fromMs - 50; ms < step.fromMs + 700; ms += 17)
                if (times.empty() || ms > std::stoi(times.substr(times.rfind(',') + 1)))
                    times += (times.empty() ? "" : ",") + std::to_string(ms);
    // The same times are captured twice, once with every frame drawn, and the files are then
    // compared byte for byte by name.
    for (const char* run : {"skipped", "drawn"}) {
        std::vector<std::string> arguments{"--data", data().string(), "--size",   "64x48",
                                           "--at",   times,           "--frames", out(run)};
        if (std::string(run) == "drawn")
            arguments.push_back("--every-frame");
        const Outcome outcome = capture(arguments);
        ASSERT_EQ(outcome.status, 0) << run << testing::PrintToString(outcome.errorLines);
    }
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(out("drawn"))) {
        std::ifstream drawn(entry.path(), std::ios::binary);
        std::ifstream skipped(out("skipped") / entry.path().filename(), std::ios::binary);
        const std::string drawnBytes{std::istreambuf_iterator<char>(drawn), {}};
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(skipped), {}), drawnBytes)
            << entry.path().filename();
        ++compared;
    }
    // The lower bound shows that the time list and the comparison were not quietly empty.
    EXPECT_GT(compared, 300u);
}

TEST_F(CaptureProgram, MessageBoxesGoToStandardErrorAndTheRunGoesOn) {
    fs::remove(data() / "soundtrack.mp3");
    const Outcome outcome =
        capture({"--data", data().string(), "--size", "64x48", "--at", "0", "--frames", out("f")});
    EXPECT_EQ(outcome.status, 0) << testing::PrintToString(outcome.errorLines);
    EXPECT_EQ(outcome.errorLines, std::vector<std::string>{"DUDIZA ZA ZUDOVOV: File not found"});
    // One time, 0 ms, gives one frame and so one "default" label.
    EXPECT_EQ(outcome.output, "default");
}

// A whole capture at 59.94 frames a second, at a small odd size, twice.
TEST_F(CaptureProgram, WholeShowIsExactInTimeAndTheSameOnEveryRun) {
    const Outcome first =
        capture({"--data", data().string(), "--size", "33x25", "--fps", "60000/1001", "--out",
                 out("first.mp4"), "--storyboard", out("board.png")});
    ASSERT_EQ(first.status, 0) << testing::PrintToString(first.errorLines);
    EXPECT_TRUE(first.errorLines.empty()) << "no terminal, so no progress bar";
    // Each drawn frame prints its label, so at least the first two frames say "default" and the
    // last two say "hevet".
    EXPECT_EQ(first.output.rfind("defaultdefault", 0), 0u);
    EXPECT_TRUE(first.output.ends_with("hevethevet"));

    auto video =
        probeStream(out("first.mp4"), "v:0", "codec_name,pix_fmt,width,height,nb_frames,time_base");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["pix_fmt"], "yuv420p");
    EXPECT_EQ(video["width"], "34") << "an odd side is padded to even";
    EXPECT_EQ(video["height"], "26");
    ASSERT_EQ(video["time_base"].rfind("1/", 0), 0u) << video["time_base"];
    // The time base is 1/N. Frame k lies at k * 1001 / 60000 s, which is pts / N, so pts * 60000
    // must be a multiple of 1001 * N, and dividing the two gives k.
    const int64_t timeBase = std::stoll(video["time_base"].substr(2));
    // Frames 0 to 7912 are at or before 132000 ms; frame 7913 ends the show. Only those whose
    // picture differs from the frame before are stored, each at its own frame's time, and the
    // last frame too.
    std::vector<int64_t> stored;
    for (const std::string& line : lines(commandOutput(
             "ffprobe -v error -select_streams v:0 -show_entries frame=pts -of csv=p=0 " +
             out("first.mp4").string())))
        if (!line.empty()) { // the first frame's line comes with a blank one for its side data
            const int64_t ticks = std::stoll(line) * 60000;
            EXPECT_EQ(ticks % (1001 * timeBase), 0) << line << " is not a frame's time";
            stored.push_back(ticks / (1001 * timeBase));
        }
    ASSERT_GT(stored.size(), 100u);
    EXPECT_LT(stored.size(), 7914u / 2) << "most frames repeat the one before";
    EXPECT_EQ(video["nb_frames"], std::to_string(stored.size()));
    EXPECT_EQ(stored.front(), 0);
    EXPECT_EQ(stored.back(), 7913) << "the last frame at exactly 7913 * 1001 / 60000 s";
    // The stored frame numbers must strictly increase.
    EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end()) &&
                std::adjacent_find(stored.begin(), stored.end()) == stored.end());
    const std::vector<std::string> played =
        lines(commandOutput("ffmpeg -v error -i " + out("first.mp4").string() +
                            " -an -vf fps=60000/1001 -f framemd5 -"));
    EXPECT_EQ(std::count_if(played.begin(), played.end(),
                            [](const std::string& line) { return line.starts_with("0,"); }),
              7914)
        << "played at its rate, a picture for every frame of the show";

    auto audio = probeStream(out("first.mp4"), "a:0", "codec_name,sample_rate,channels,duration");
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["sample_rate"], "44100");
    EXPECT_EQ(audio["channels"], "2");
    const DecodedAudio soundtrack = decodeMp3(data() / "soundtrack.mp3");
    const double soundtrackSeconds =
        double(soundtrack.samples.size()) / soundtrack.channels / double(soundtrack.rate);
    // The tolerance is one AAC frame of 1024 samples.
    EXPECT_NEAR(std::stod(audio["duration"]), soundtrackSeconds, 1024.0 / 44100)
        << "all of the soundtrack, no more";

    const Image board = readPngFile(out("board.png"));
    EXPECT_EQ(board.width, 2036) << "eight thumbnails of 240 in a row";
    EXPECT_GT(board.height, 9 * 180) << "at least nine rows of thumbnails";

    // A second run, this time without a storyboard, must decode to the same frame checksums.
    const Outcome second = capture({"--data", data().string(), "--size", "33x25", "--fps",
                                    "60000/1001", "--out", out("second.mp4")});
    ASSERT_EQ(second.status, 0) << testing::PrintToString(second.errorLines);
    const std::string firstFrames =
        commandOutput("ffmpeg -v error -i " + out("first.mp4").string() + " -f framemd5 -");
    const auto videoLines =
        std::count_if(firstFrames.begin(), firstFrames.end(), [&](char c) { return c == '\n'; });
    EXPECT_GT(videoLines, long(stored.size())) << "a checksum for every frame stored";
    EXPECT_EQ(firstFrames,
              commandOutput("ffmpeg -v error -i " + out("second.mp4").string() + " -f framemd5 -"));

    const Outcome every = capture({"--data", data().string(), "--size", "33x25", "--fps",
                                   "60000/1001", "--every-frame", "--out", out("every.mp4")});
    ASSERT_EQ(every.status, 0) << testing::PrintToString(every.errorLines);
    // With --every-frame, all 7914 frames are stored.
    EXPECT_EQ(probeStream(out("every.mp4"), "v:0", "nb_frames")["nb_frames"], "7914");
    // Removed so that out/ ends with exactly the three files expected.
    fs::remove(out("every.mp4"));
    EXPECT_EQ(outputs(), (std::vector<std::string>{"board.png", "first.mp4", "second.mp4"}));
}
