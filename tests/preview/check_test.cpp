// pelvaro-preview --check run as a maker runs it: on the generated show, and on a copy of it in
// which single files are replaced by the faults a maker's own files may have.
#include "tests/support/mp3_files.h"
#include "tests/support/show_media.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Status stays -1 when the program did not exit normally, for example when a signal ended it.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;
};

Outcome check(const fs::path& folder, const std::string& more = "") {
    Outcome outcome;
    // 2>&1 merges the program's error output into the pipe, so its complaints land in lines in the
    // order they were printed.
    const std::string command =
        std::string(PREVIEW_PROGRAM) + " --check '" + folder.string() + "' " + more + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        outcome.lines.emplace_back(line);
        // pop_back removes the newline that fgets keeps at the end of each line.
        outcome.lines.back().pop_back();
    }
    const int status = ::pclose(pipe);
    // pclose returns a wait status. WEXITSTATUS extracts the exit code only when WIFEXITED shows a
    // normal exit.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

const fs::path show = SHOW_FOLDER;
const fs::path suite = PNGSUITE_FOLDER;

class PreviewCheck : public ::testing::Test {
protected:
    // The generated show, each file linked into a folder of the test's own.
    void SetUp() override {
        folder = testFolder("check");
        fs::create_directories(folder / "gfx");
        // 35 pictures, pic00 to pic34, are linked rather than copied, so each test can replace
        // single files without touching the generated show.
        for (int slot = 0; slot < 35; ++slot) {
            char name[32];
            std::snprintf(name, sizeof name, "gfx/pic%02d.png", slot);
            fs::create_symlink(show / name, folder / name);
        }
        fs::create_symlink(show / "soundtrack.mp3", folder / "soundtrack.mp3");
    }
    // remove_all deletes the links themselves and leaves the show's files they point to.
    void TearDown() override { fs::remove_all(folder); }

    void replace(const std::string& name, const fs::path& with) {
        // The link is removed first, because copy_file refuses an existing target and would
        // otherwise reach the show's file through the link.
        fs::remove(folder / name);
        fs::copy_file(with, folder / name);
    }
    void write(const std::string& name, const std::string& bytes) {
        // Without this removal, the ofstream would follow the link and overwrite the generated
        // show's own file.
        fs::remove(folder / name);
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    fs::path folder;
};

TEST_F(PreviewCheck, EveryFileOfTheGeneratedShowIsOk) {
    const Outcome outcome = check(folder, "--sheet " + (folder / "sheet.png").string());
    EXPECT_EQ(outcome.status, 0);
    // There are 36 lines: one per picture slot in order, then the soundtrack.
    ASSERT_EQ(outcome.lines.size(), 36u);
    for (int slot = 0; slot < 35; ++slot) {
        char start[32];
        std::snprintf(start, sizeof start, "gfx/pic%02d.png: OK, ", slot);
        // rfind from position 0 finds the text only at the start of the line, so this is a prefix
        // test.
        EXPECT_EQ(outcome.lines[slot].rfind(start, 0), 0u) << outcome.lines[slot];
    }
    EXPECT_EQ(outcome.lines[4], "gfx/pic04.png: OK, 1024x1024 8-bit RGB, flips, square");
    EXPECT_EQ(outcome.lines[7], "gfx/pic07.png: OK, 1024x1024 8-bit RGBA, slides in square, the "
                                "picture behind showing through its transparent surround");
    EXPECT_EQ(outcome.lines[12], "gfx/pic12.png: OK, 1024x1024 8-bit RGB, shown at 5:4, "
                                 "stretched from 1:1");
    EXPECT_EQ(outcome.lines[35],
              "soundtrack.mp3: OK, MP3 at 44100 Hz, stereo, 132.0 s, the show's length");

    png_image sheet{};
    sheet.version = PNG_IMAGE_VERSION;
    // Only the header is read, which is enough to learn the sheet's width and height.
    ASSERT_TRUE(png_image_begin_read_from_file(&sheet, (folder / "sheet.png").c_str()));
    EXPECT_EQ(sheet.width, 1496u) << "seven columns of 5:4 cells";
    EXPECT_EQ(sheet.height, 982u) << "five rows";
    png_image_free(&sheet);
}

// A picture of 100 by 100 pixels, all grey.
std::string hundredSquare(const fs::path& scratch) {
    // 100 × 100 pixels of three bytes each, all set to 128.
    std::vector<uint8_t> pixels(100 * 100 * 3, 128);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = 100;
    image.format = PNG_FORMAT_RGB;
    const fs::path file = scratch / "hundred.png";
    // A row stride of 0 has libpng derive the stride from the width and format. The return value
    // is not checked.
    png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr);
    return file;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(PreviewCheck, EachFaultIsOnePreciseLine) {
    replace("gfx/pic03.png", suite / "basi2c08.png");
    replace("gfx/pic05.png", suite / "basn2c16.png");
    replace("gfx/pic09.png", hundredSquare(folder));
    fs::remove(folder / "gfx/pic12.png");
    write("gfx/pic20.png", "a picture\n");
    // An 8-bit RGB file cut off in its image data.
    const std::string whole = bytesOf(suite / "basn2c08.png");
    // Half of the file keeps the header but cuts the image data, so the PNG is recognised and then
    // fails while decoding.
    write("gfx/pic21.png", whole.substr(0, whole.size() / 2));
    write("soundtrack.mp3", "not music at all\n");
    const Outcome outcome = check(folder);
    // Exit status 1 marks faults, while 0 is used when every file is OK.
    EXPECT_EQ(outcome.status, 1);
    // Each file still has exactly one line, including the missing one.
    ASSERT_EQ(outcome.lines.size(), 36u);
    const struct {
        int line;
        std::string text;
    } faults[] = {
        {3, "gfx/pic03.png: 32x32 8-bit RGB, interlaced: the show reads only non-interlaced "
            "files"},
        {5, "gfx/pic05.png: 32x32 16-bit RGB: the show needs 8-bit RGB or RGBA"},
        {9, "gfx/pic09.png: 100x100 8-bit RGB: its sides must be powers of two (1, 2, 4, ... "
            "1024, ...)"},
        {12, "gfx/pic12.png: missing"},
        {20, "gfx/pic20.png: not a PNG file"},
        {21, "gfx/pic21.png: cannot be decoded: Read Error"},
        {35, "soundtrack.mp3: not MPEG audio: no MP3 frame in it"},
    };
    for (const auto& fault : faults)
        EXPECT_EQ(outcome.lines[size_t(fault.line)], fault.text);
    // The slots left untouched must still read OK after their neighbours failed.
    for (int line : {0, 4, 7, 34})
        EXPECT_NE(outcome.lines[size_t(line)].find(": OK, "), std::string::npos);
}

TEST_F(PreviewCheck, ASlideInPictureWithoutTransparencyAndAShortSoundtrackAreSaidOf) {
    replace("gfx/pic07.png", suite / "basn6a08.png");
    // The link is removed before writeMp3, so the new file does not go through it into the show's
    // soundtrack.
    fs::remove(folder / "soundtrack.mp3");
    // Thirty seconds, and the encoder's padding, which the show plays too.
    ASSERT_TRUE(writeMp3(folder / "soundtrack.mp3", sineTone(440, 22050, 30), 22050, 1));
    const Outcome outcome = check(folder);
    // Both files are only remarked on, not faulted, so the exit status stays 0.
    EXPECT_EQ(outcome.status, 0) << "the show plays them";
    ASSERT_EQ(outcome.lines.size(), 36u);
    EXPECT_EQ(outcome.lines[7], "gfx/pic07.png: OK, 32x32 8-bit RGBA, slides in square; needs a "
                                "transparent surround for the slide-in, or it covers the picture "
                                "behind as a square");
    // The encoder's padding makes 30.1 s, and 132 - 30.1 = 101.9 s.
    EXPECT_EQ(outcome.lines[35], "soundtrack.mp3: OK, MP3 at 22050 Hz, mono, 30.1 s, 101.9 s "
                                 "shorter than the show's 132 s: the end is silent");
}

} // namespace
