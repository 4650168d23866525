/*
 * Runs the show headlessly and captures what it draws: PNGs at listed times, or a video fed
 * through an encoder thread and a storyboard. runCapture checks the paths, prepares the outputs,
 * enters the data folder, installs takeFrame as the swap hook and startShow as the init callback,
 * then blocks in the host's loop. Each swap reads the pixels and the printed label, hands them on,
 * and moves the headless clock to the next frame's time. The callbacks share one Capture through a
 * file-scope pointer, and any failure goes through stop, which keeps the first reason and quits
 * the loop.
 */
#include "tools/capture/capture_run.h"

#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "show/show_start.h"
#include "show/timeline.h"
#include "tools/capture/encoder_thread.h"
#include "tools/capture/frame_image.h"
#include "tools/capture/printed_output.h"
#include "tools/capture/progress.h"
#include "tools/capture/storyboard.h"
#include "tools/capture/timeline_bounds.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int64_t nanosecondsPerMs = 1'000'000;
// About a third of a second of frames: enough to ride out the encoder's slower moments.
constexpr size_t queuedFrames = 16;

// Per-run state, living on runCapture's stack for the whole loop.
struct Capture {
    CaptureOptions options;
    VideoFile video;
    std::unique_ptr<EncoderThread> encoder;
    std::unique_ptr<Storyboard> storyboard;
    Progress progress;
    int64_t origin = 0; // the clock at the show's time zero
    // Count of swaps taken so far, so also the index of the next frame.
    int64_t framesDone = 0;
    // How much of the host's cumulative audio buffer has already gone to the encoder.
    size_t samplesTaken = 0;
    // First reason to end the run; empty means none.
    std::string failure;
};

// Set by runCapture to its local run before any callback can fire; the host callbacks reach the
// run only through it.
Capture* capture = nullptr;

// Offset of frame n from the origin in nanoseconds; with listed times {500, 2000}, frame 1 is at
// 2,000,000,000 ns. With listed times, n must stay below their count.
int64_t frameTime(int64_t n) {
    const CaptureOptions& options = capture->options;
    if (!options.atMs.empty())
        return options.atMs[size_t(n)] * nanosecondsPerMs;
    return frameNanoseconds(n, options.rate);
}

// Ends the run at the next turn of the host's loop.
void stop(const std::string& failure) {
    // Only the first reason is kept, so the empty reason of a normal end never hides an earlier
    // error.
    if (capture->failure.empty())
        capture->failure = failure;
    PostQuitMessage(0);
}

void startShow(const char* title) {
    // The text printed during start-up is passed on and discarded, so it never becomes the first
    // frame's label.
    showStart(title);
    takePrintedText();
    capture->origin = headless::clockNanoseconds();
    // Pins the clock so the first frame is drawn at the first frame time, not at whatever the
    // clock read.
    headless::setClockNanoseconds(capture->origin + frameTime(0));
    const CaptureOptions& options = capture->options;
    if (options.video.empty())
        return;
    if (!capture->video.start(options.width, options.height, options.rate, headless::audioRate()))
        return stop(capture->video.error());
    capture->encoder = std::make_unique<EncoderThread>(capture->video, queuedFrames);
}

// Names the file after the listed millisecond, so 2000 gives frame-2000.png; the surface is
// destroyed whether or not the write worked.
void writeFrame(int64_t n, const std::vector<uint8_t>& bgra, int width, int height) {
    const uint32_t ms = capture->options.atMs[size_t(n)];
    cairo_surface_t* image = frameSurface(bgra, width, height);
    std::string error;
    if (!writePng(image, capture->options.framesFolder / ("frame-" + std::to_string(ms) + ".png"),
                  error))
        stop(error);
    cairo_surface_destroy(image);
}

// Reads the pixels and the label before moving the clock, so both belong to the frame just drawn.
void takeFrame(HWND) {
    Capture& run = *capture;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra = headless::readFrame(&width, &height, GL_BGRA);
    const std::string printed = takePrintedText();
    // Only a label has no line break; a line before it is the show's report of a bad picture.
    const std::string label = printed.substr(printed.find_last_of('\n') + 1);
    // Incremented before showProgress, so the bar shows frames finished.
    const int64_t n = run.framesDone++;
    showProgress(run.progress, run.framesDone);

    if (!run.options.atMs.empty()) {
        writeFrame(n, bgra, width, height);
        // Stops on the last listed time before frameTime(n + 1), which would read past the end of
        // the list.
        if (size_t(run.framesDone) == run.options.atMs.size())
            return stop("");
        headless::setClockNanoseconds(run.origin + frameTime(n + 1));
        return;
    }
    if (run.storyboard)
        run.storyboard->offer(frameTime(n), bgra, width, height, label);
    headless::setClockNanoseconds(run.origin + frameTime(n + 1));
    if (!run.encoder)
        return;
    // What played while this frame was on screen.
    const std::vector<int16_t>& played = headless::audioSamples();
    // The host's buffer only grows, so this frame's share is everything past samplesTaken.
    CapturedFrame frame{std::move(bgra), {played.begin() + long(run.samplesTaken), played.end()}};
    run.samplesTaken = played.size();
    // A refused push ends the run with no reason here.
    if (!run.encoder->push(std::move(frame)))
        stop(""); // the encoder's reason comes with its finish
}

// Prints the reason and yields the exit status 1.
int fail(const std::string& line) {
    std::fprintf(stderr, "pelvaro-capture: %s\n", line.c_str());
    return 1;
}

// 60 frames per 1 second gives "60"; 30000 per 1001 gives "30000/1001".
std::string rateText(FrameRate rate) {
    return std::to_string(rate.frames) +
           (rate.seconds == 1 ? "" : "/" + std::to_string(rate.seconds));
}

// Checks now that the places to write to can be written, before a long run.
std::string prepareOutputs(Capture& run) {
    CaptureOptions& options = run.options;
    std::error_code error;
    if (!options.video.empty() && !run.video.open(options.video))
        return run.video.error();
    if (!options.storyboard.empty()) {
        // Probes with a sibling .partial file, so an existing storyboard is left untouched.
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

// At 25 frames per second: 132000 * 25 / 1000 + 2 = 3302 frames.
int64_t expectedFrames(const CaptureOptions& options) {
    if (!options.atMs.empty())
        return int64_t(options.atMs.size());
    // Every frame up to the end, and the one that ends the show.
    return showEndMs * options.rate.frames / (1000 * options.rate.seconds) + 2;
}

// The encoder is finished first, since its error explains an earlier refused push; then the
// storyboard is written; then the check that every listed time got a frame, e.g. three times
// listed but two frames taken names the third time.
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
    capture = &run;
    CaptureOptions& options = run.options;
    // Works on a copy; messages still quote the paths as given.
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
    // Outputs are checked before the long run and before the working directory changes.
    if (const std::string error = prepareOutputs(run); !error.empty())
        return fail(error);
    std::error_code entered;
    fs::current_path(options.data, entered);
    if (entered)
        return fail("cannot enter " + given.data.string() + ": " + entered.message());

    run.progress = startProgress(expectedFrames(options));
    // Each message box is printed above the progress bar and answered OK.
    headless::onMessageBox([](const headless::MessageBoxRecord& box) {
        printAboveProgress(capture->progress, box.caption + ": " + box.text);
        return IDOK;
    });
    headless::onSwap(takeFrame);
    // Started before the host runs, so the show's start-up printing is caught too.
    startTakingPrintedText();
    demoSystem = new DemoSystem(uint32_t(options.width), uint32_t(options.height), 32, 16, 0,
                                "Pelvaro, fast-intro", "");
    demoSystem->showSetupDialog = 0;
    demoSystem->initCallback = startShow;
    demoSystem->frameCallback = showFrame;
    // Blocks until a quit message ends the loop.
    const int32_t result = demoSystem->run();
    stopTakingPrintedText();
    endProgress(run.progress, run.framesDone);

    // A host failure is reported before any failure the callbacks recorded.
    if (result != 0)
        return fail("the show could not start");
    if (!run.failure.empty())
        return fail(run.failure);
    return finishOutputs(run);
}
