#include "capture/capture_run.h"

#include "capture/encoder_thread.h"
#include "capture/frame_image.h"
#include "capture/gl_routing.h"
#include "capture/progress.h"
#include "capture/storyboard.h"
#include "frame_stepping/show_driver.h"
#include "platform/headless/control.h"
#include "frame_stepping/frame_clock.h"
#include "frame_stepping/frame_replay.h"
#include "show/schedule.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A few frames at the largest usual sizes, or many that repeat the one before: enough to ride out
// the encoder's slower moments.
constexpr size_t queuedBytes = 32 << 20;

struct Capture {
    CaptureOptions options;
    VideoFile video;
    std::unique_ptr<EncoderThread> encoder;
    std::unique_ptr<Storyboard> storyboard;
    Progress progress;
    int64_t framesDone = 0;
    // The last frame drawn, which every frame after it that repeats it shows too.
    std::vector<uint8_t> bgra;
    int width = 0;
    int height = 0;
    std::string failure;

    // Whether the run goes on; a failure ends it with its reason, an empty one just ends it.
    bool stop(const std::string& reason) {
        if (failure.empty())
            failure = reason;
        return false;
    }
};

// The video's frame on screen at the k-th time asked for with --at.
int64_t videoFrameAt(const CaptureOptions& options, int64_t k) {
    return frameAt(options.atMs[size_t(k)] * nanosecondsPerMs, options.rate);
}

int64_t frameTime(const CaptureOptions& options, int64_t n) {
    if (!options.atMs.empty())
        return frameNanoseconds(videoFrameAt(options, n), options.rate);
    return frameNanoseconds(n, options.rate);
}

// The run of --at frames under way; the host's frame hook is a plain function.
const Capture* framesRun = nullptr;

// Each --at frame is the video's: the video frames before it are replayed without drawing.
void drawVideoFrame(const char* title) {
    const int64_t n = videoFrameAt(framesRun->options, framesRun->framesDone);
    drawFrameAsTheVideo(n, framesRun->options.rate, title);
}

// The video starts with the show's first frame, when the sound's rate is known.
bool startVideo(Capture& run) {
    const CaptureOptions& options = run.options;
    if (!run.video.start(options.width, options.height, options.rate, headless::audioRate()))
        return run.stop(run.video.error());
    run.encoder = std::make_unique<EncoderThread>(run.video, queuedBytes);
    return true;
}

bool writeFrame(Capture& run, const DrivenFrame& frame) {
    const uint32_t ms = run.options.atMs[size_t(frame.number)];
    cairo_surface_t* image = frameSurface(run.bgra, run.width, run.height);
    std::string error;
    const bool written =
        writePng(image, run.options.framesFolder / ("frame-" + std::to_string(ms) + ".png"), error);
    cairo_surface_destroy(image);
    if (!written)
        return run.stop(error);
    return size_t(run.framesDone) < run.options.atMs.size() || run.stop("");
}

bool takeFrame(Capture& run, const DrivenFrame& frame) {
    const bool repeats = frameRepeatsTheOneBefore();
    if (!repeats)
        run.bgra = headless::readFrame(&run.width, &run.height, GL_BGRA);
    ++run.framesDone;
    showProgress(run.progress, run.framesDone);

    if (!run.options.atMs.empty())
        return writeFrame(run, frame);
    if (run.storyboard)
        run.storyboard->offer(frame.showNanoseconds, run.bgra, run.width, run.height, frame.label);
    if (run.options.video.empty())
        return true;
    if (frame.number == 0 && !startVideo(run))
        return false;
    // What played while this frame was on screen.
    CapturedFrame captured{repeats ? std::vector<uint8_t>() : run.bgra,
                           headless::takeAudioSamples()};
    // The encoder's reason for refusing comes with its finish.
    return run.encoder->push(std::move(captured)) || run.stop("");
}

int fail(const std::string& line) {
    std::fprintf(stderr, "pelvaro-capture: %s\n", line.c_str());
    return 1;
}

// Appended piece by piece: in "/" + std::to_string(...), which inserts the slash before the
// number, GCC 12 at -O2 sees a copy of 2^63 bytes that overlaps itself, and warns (its bug 105329).
std::string rateText(FrameRate rate) {
    std::string text = std::to_string(rate.frames);
    if (rate.seconds != 1)
        text.append("/").append(std::to_string(rate.seconds));
    return text;
}

// Checks now that the places to write to can be written, before a long run.
std::string prepareOutputs(Capture& run) {
    CaptureOptions& options = run.options;
    std::error_code error;
    if (!options.video.empty() && !run.video.open(options.video))
        return run.video.error();
    if (!options.storyboard.empty()) {
        fs::path partial = options.storyboard;
        partial += ".partial";
        FILE* probe = std::fopen(partial.c_str(), "wb");
        if (probe == nullptr)
            return "cannot write " + options.storyboard.string() + ": " + std::strerror(errno);
        std::fclose(probe);
        fs::remove(partial, error);
        run.storyboard = std::make_unique<Storyboard>(options.everySeconds);
    }
    if (!options.framesFolder.empty() && !fs::is_directory(options.framesFolder) &&
        !fs::create_directories(options.framesFolder, error))
        return "cannot make the folder " + options.framesFolder.string() + ": " + error.message();
    return "";
}

int64_t expectedFrames(const CaptureOptions& options) {
    if (!options.atMs.empty())
        return int64_t(options.atMs.size());
    // Every frame up to the end, and the one that ends the show.
    return showEndMs * options.rate.frames / (1000 * options.rate.seconds) + 2;
}

int finishOutputs(Capture& run) {
    const CaptureOptions& options = run.options;
    if (run.encoder) {
        std::string error;
        if (!run.encoder->finish(error))
            return fail(error);
    }
    if (run.storyboard) {
        const std::string heading = "Pelvaro, fast-intro   " + std::to_string(options.width) + "x" +
                                    std::to_string(options.height) + " at " +
                                    rateText(options.rate) +
                                    " fps   the middle of every window and step, and every " +
                                    std::to_string(options.everySeconds) + " s";
        std::string error;
        if (!run.storyboard->write(options.storyboard, heading, error))
            return fail(error);
    }
    if (!options.atMs.empty() && size_t(run.framesDone) < options.atMs.size())
        return fail("the show ended before " +
                    std::to_string(options.atMs[size_t(run.framesDone)]) +
                    " ms; no frame for it or after it");
    return 0;
}

} // namespace

int runCapture(const CaptureOptions& given) {
    Capture run;
    CaptureOptions& options = run.options;
    options = given;
    // The show reads its data from the working directory; the outputs stay where they were named.
    for (fs::path* place :
         {&options.data, &options.video, &options.storyboard, &options.framesFolder})
        if (!place->empty())
            *place = fs::absolute(*place);
    if (!fs::is_directory(options.data))
        return fail("no data folder " + given.data.string());
    if (!fs::is_directory(options.data / "gfx"))
        return fail(given.data.string() + " has no gfx/ folder: is it the show's data?");
    if (const std::string error = prepareOutputs(run); !error.empty())
        return fail(error);
    std::error_code entered;
    fs::current_path(options.data, entered);
    if (entered)
        return fail("cannot enter " + given.data.string() + ": " + entered.message());

    skipRepeatedFrames(!options.everyFrame);
    run.progress = startProgress(expectedFrames(options));
    headless::onMessageBox([&](const headless::MessageBoxRecord& box) {
        printAboveProgress(run.progress, box.caption + ": " + box.text);
        return IDOK;
    });
    const ShowDrive drive{[&](int64_t n) { return frameTime(options, n); },
                          [&](const DrivenFrame& frame) { return takeFrame(run, frame); }, true};
    framesRun = options.atMs.empty() ? nullptr : &run;
    const int result = driveShow(drive, [&] {
        return runHostAt(uint32_t(options.width), uint32_t(options.height), false,
                         framesRun ? drawVideoFrame : showFrame);
    });
    framesRun = nullptr;
    headless::onMessageBox(nullptr);
    endProgress(run.progress, run.framesDone);

    if (result != 0)
        return fail("the show could not start");
    if (!run.failure.empty())
        return fail(run.failure);
    return finishOutputs(run);
}
