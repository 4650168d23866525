// The show's start-up on the headless machine, in a folder of pictures made for each test.
#include "platform/headless/control.h"
#include "show/show_clock.h"
#include "show/show_start.h"
#include "tests/support/show_media.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binds the texture to the 2D target and asks GL for the height of its level 0, so a slot can be
// checked against the image its file held. The binding stays changed after the call.
GLint textureHeight(GLuint name) {
    glBindTexture(GL_TEXTURE_2D, name);
    GLint height = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    return height;
}

// A picture that takes a while to load, as from a slow disk: its file becomes a pipe, and once
// the show opens it the machine's clock moves on by the loading time before the bytes come.
class SlowPicture {
public:
    // Reads the picture's bytes into memory first, then puts a FIFO of the same name in its place.
    // The feeder's write-only open blocks until the show opens the file for reading, so the clock
    // moves on by loadingMs while the show waits on that file, and only then are the bytes
    // written. The bytes are captured by copy because the local string ends with the constructor.
    SlowPicture(fs::path file, int64_t loadingMs) : file(std::move(file)) {
        std::ifstream in(this->file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        fs::remove(this->file);
        EXPECT_EQ(::mkfifo(this->file.c_str(), 0600), 0);
        feeder = std::thread([this, bytes, loadingMs] {
            const int pipe = ::open(this->file.c_str(), O_WRONLY);
            headless::advanceMilliseconds(loadingMs);
            EXPECT_EQ(::write(pipe, bytes.data(), bytes.size()), std::ssize(bytes));
            ::close(pipe);
        });
    }

    ~SlowPicture() {
        // Lets the feeder go if the show never opened the picture.
        const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
        // Joins before closing the read end, so that the feeder's write always finds a reader and
        // does not write into a pipe nobody holds open.
        feeder.join();
        ::close(reader);
    }

private:
    fs::path file;
    // Started in the constructor and joined in the destructor, so a SlowPicture must stay alive
    // until the show has read the picture.
    std::thread feeder;
};

// Each test gets a fresh folder holding the show's media, with that folder as the working
// directory so the show's relative paths such as gfx/pic07.png resolve inside it, plus a 64x48
// headless window. TearDown resets the headless machine before it restores the directory and
// removes the folder.
class ShowStart : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testFolder("show-start");
        ASSERT_TRUE(writeShowMedia(folder, 0));
        previous = fs::current_path();
        fs::current_path(folder);
        // SetUp does not fail when no context is had, so each test asserts renderContext before it
        // touches GL.
        opened = openTestWindow(64, 48);
    }

    void TearDown() override {
        headless::reset();
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path previous;
    TestWindow opened;
};

} // namespace

TEST_F(ShowStart, FillsEverySlotInOrderThenStartsTheMusicThenTheClock) {
    ASSERT_NE(opened.renderContext, nullptr);
    // Writes the media again with a half-second soundtrack, in place of the one SetUp made.
    ASSERT_TRUE(writeShowMedia(folder, 0.5));
    // Turns blending off and sets a black clear colour first, so the checks below can only pass if
    // showStart sets these itself.
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    headless::setClockNanoseconds(123'456'000'000);
    headless::recordCalls(true);

    showStart("(Pelvaro, fast-intro) -- [640x480^32^16]");

    ASSERT_NE(pictureBank, nullptr);
    GLuint previousName = 0;
    for (int slot = 0; slot < pictureCount; ++slot) {
        const Picture& picture = pictureBank->slots[slot];
        // Rising texture names are taken as the sign that the slots were filled in index order.
        // Slot n is expected to hold a picture n + 1 rows high.
        EXPECT_GT(picture.textureName, previousName) << "slot " << slot;
        previousName = picture.textureName;
        EXPECT_EQ(picture.height, static_cast<uint32_t>(slot + 1));
        EXPECT_EQ(textureHeight(picture.textureName), slot + 1) << "slot " << slot;
    }
    EXPECT_TRUE(headless::messageBoxes().empty());

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<float>(clear, clear + 4), (std::vector<float>{1, 1, 1, 0}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // The clock was set to 123,456,000,000 ns, which is 123,456 ms, so showStartMs is the clock's
    // reading in milliseconds.
    EXPECT_EQ(showStartMs, 123'456u);

    // The music is asked to play before the clock is read, and nothing of it after.
    const auto& calls = headless::calls();
    // The first occurrence of each call is found and the two iterators are compared. Counting the
    // clock reads as exactly one also rules out a second read after Play.
    auto play = std::find(calls.begin(), calls.end(), "FSOUND_Stream_Play");
    auto clock = std::find(calls.begin(), calls.end(), "timeGetTime");
    ASSERT_NE(play, calls.end());
    ASSERT_NE(clock, calls.end());
    EXPECT_LT(play, clock);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "timeGetTime"), 1);
}

TEST_F(ShowStart, MusicStartsWithTheShowHoweverLongThePicturesTakeToLoad) {
    ASSERT_NE(opened.renderContext, nullptr);
    ASSERT_TRUE(writeShowMedia(folder, 2));
    headless::setClockNanoseconds(10'000'000'000);
    {
        SlowPicture last(folder / "gfx" / "pic34.png", 1'000);
        // showStart returns only after it has read the FIFO, so when the scope ends the join finds
        // a feeder that has already written.
        showStart("title");
    }
    EXPECT_EQ(textureHeight(pictureBank->slots[34].textureName), 35);
    // The clock starts at 10,000 ms and the load adds 1,000 ms, which gives 11,000.
    EXPECT_EQ(showStartMs, 11'000u) << "the loading time falls before the show's time zero";

    // There are no samples yet even though a second passed while loading, so the music was not
    // started before the pictures were in.
    EXPECT_TRUE(headless::audioSamples().empty()) << "none of the music before the show begins";
    headless::advanceMilliseconds(500);
    const int stereoSamplesPerSecond = 2 * headless::audioRate();
    EXPECT_EQ(headless::audioSamples().size(), static_cast<size_t>(stereoSamplesPerSecond / 2))
        << "half a second of music half a second into the show";
}

TEST_F(ShowStart, MissingPictureAndSoundtrackDoNotStopTheStart) {
    ASSERT_NE(opened.renderContext, nullptr);
    fs::remove(folder / "gfx" / "pic07.png");
    headless::setClockNanoseconds(1'000'000'000);
    // The viewer reads the box for four seconds; the show's time begins after it.
    headless::onMessageBox([](const headless::MessageBoxRecord&) {
        headless::advanceMilliseconds(4'000);
        return IDOK;
    });

    ::testing::internal::CaptureStdout();
    showStart("title");
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_NE(printed.find("gfx/pic07.png"), std::string::npos) << printed;
    const Picture& missing = pictureBank->slots[7];
    EXPECT_NE(missing.textureName, 0u);
    // The missing picture still gets a texture name, but a height of 0 means no image was uploaded
    // to it. Only the soundtrack raises a box; the picture's path goes to standard output.
    EXPECT_EQ(textureHeight(missing.textureName), 0) << "a texture without an image";
    EXPECT_EQ(textureHeight(pictureBank->slots[8].textureName), 9) << "the next slot still loads";

    ASSERT_EQ(headless::messageBoxes().size(), 1u);
    EXPECT_EQ(headless::messageBoxes()[0].text, "File not found");
    EXPECT_EQ(headless::messageBoxes()[0].caption, "DUDIZA ZA ZUDOVOV");
    EXPECT_EQ(showStartMs, 5'000u);
}
