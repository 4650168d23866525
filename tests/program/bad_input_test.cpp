// The program's entry on the headless machine against each bad input it may meet in its folder:
// the exact lines on both streams and the boxes, the exit code, and the whole show played to its
// end, since no such failure ends the run.
#include "platform/headless/control.h"
#include "platform/opengl.h"
#include "show/show_start.h"
#include "tests/pictures/png_fixtures.h"
#include "tests/program/show_run.h"

#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The caption that every expected sound box carries; the expected box lines join it to the box's
// text as "caption: text".
const char soundCaption[] = "DUDIZA ZA ZUDOVOV";

// Builds the picture's path relative to the show folder, with the slot in two digits: slot 7 gives
// "gfx/pic07.png".
std::string picture(int slot) {
    char name[20];
    std::snprintf(name, sizeof(name), "gfx/pic%02d.png", slot);
    return name;
}

// The file is truncated first, so an empty vector leaves an empty file, as EmptyPictures and
// EmptySoundtrack need.
void writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A grey RGB picture written a row at a time, so that the test never holds it whole.
void writeLargePicture(const fs::path& file, uint32_t width, uint32_t height) {
    FILE* out = std::fopen(file.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    // Level 1 compression and no row filter; every row holds the same 0x70 bytes, so the written
    // file stays small however large the picture.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row of width * 3 bytes is reused for every line: for 16384 by 16384 that is 48 KiB held,
    // where the whole picture would be 768 MiB.
    std::vector<png_byte> row(size_t{width} * 3, 0x70);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// The soundtrack behind an ID3v2.4 tag whose body is that many bytes of padding.
void tagSoundtrack(const fs::path& file, uint32_t tagBytes) {
    const std::vector<uint8_t> audio = readBytes(file);
    // The ten-byte ID3v2 header: "ID3", version 4.0, no flags, then the four size bytes pushed
    // below.
    std::vector<uint8_t> tagged{'I', 'D', '3', 4, 0, 0};
    // The size is synchsafe, seven bits to a byte, high first: 64 MiB, 2^26, gives 0x20, 0, 0, 0.
    for (int shift : {21, 14, 7, 0})
        tagged.push_back(static_cast<uint8_t>((tagBytes >> shift) & 0x7f));
    // The declared body is zeros, and the audio follows right after it.
    tagged.resize(tagged.size() + tagBytes, 0);
    tagged.insert(tagged.end(), audio.begin(), audio.end());
    writeBytes(file, tagged);
}

// The resident memory the process has now, and the most it had since the last reset.
size_t statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    // Only a line that starts with the field matches. The kernel gives the value in kB: "VmHWM:
    // 204800 kB" gives 204800 * 1024 bytes, since stoul skips the spaces and stops at " kB". An
    // absent field gives 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stoul(line.substr(std::string(field).size())) * 1024;
    return 0;
}
void resetPeakMemory() {
    // Writing 5 to clear_refs sets the peak resident size, VmHWM, back to the current resident
    // size, so the peak read later is the run's own.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// What the texture of a slot holds, asked while the show's context is current.
GLint textureWidth(int slot) {
    GLint width = -1;
    // A texture that was never given an image has a level-0 width of 0, which is what
    // PictureWiderThanOpenGLTakes expects.
    glBindTexture(GL_TEXTURE_2D, pictureBank->slots[slot].textureName);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    return width;
}

// AddressSanitizer holds freed memory back and keeps shadow memory of its own: the process's
// peak says nothing of the show's there.
#ifdef __SANITIZE_ADDRESS__
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

constexpr uint32_t bigSide = 16384;
constexpr size_t mib = 1 << 20;

// One way to spoil the show folder and what the run must give after it. Entries fill the fields in
// order and leave the defaults off, so the defaults mean no lines, no errors, no box, music
// reaching the sink and no memory bound.
struct BadInput {
    std::string name;
    std::function<void(const fs::path& folder)> spoil;
    std::string output = "";             // standard output before the first frame
    std::string errors = "";             // standard error during the whole run
    std::vector<std::string> boxes = {}; // each as "caption: text"
    bool music = true;                   // whether the sink gets the soundtrack
    size_t peakGrowth = 0; // the most the run may add to resident memory; 0: unchecked
    // Called once, at the first frame, while the show's OpenGL context is current.
    std::function<void()> atFirstFrame = {};
};

// Lets gtest print a parameter by its name.
void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.name;
}

// The catalogue in its fixed order: NoPicturesFolder, then one MissingPicture per slot, then the
// others. The names become the test names, so each must be unique and made of letters and digits
// only.
std::vector<BadInput> badInputs() {
    std::vector<BadInput> inputs{
        {"NoPicturesFolder", [](const fs::path& folder) { fs::remove_all(folder / "gfx"); },
         [] {
             std::string lines;
             for (int slot = 0; slot < pictureCount; ++slot)
                 lines += "cannot open " + picture(slot) + "\n";
             return lines;
         }()},
    };
    // Characters 7 and 8 of the path are the two digits, giving "MissingPicture03" for slot 3. The
    // slot is captured by value because the lambda outlives the loop.
    for (int slot = 0; slot < pictureCount; ++slot)
        inputs.push_back({"MissingPicture" + picture(slot).substr(7, 2),
                          [=](const fs::path& folder) { fs::remove(folder / picture(slot)); },
                          "cannot open " + picture(slot) + "\n"});
    const std::vector<BadInput> others{
        {"EmptyPictures",
         [](const fs::path& folder) {
             // Every picture is emptied, and the expected output is one "read error" line per
             // slot.
             for (int slot = 0; slot < pictureCount; ++slot)
                 writeBytes(folder / picture(slot), {});
         },
         [] {
             std::string lines;
             for (int slot = 0; slot < pictureCount; ++slot)
                 lines += "read error\n";
             return lines;
         }()},
        {"FolderNamedLikeAPicture",
         [](const fs::path& folder) {
             // A directory stands where pic07 was; it is expected to give "read error", not
             // "cannot open".
             fs::remove(folder / "gfx/pic07.png");
             fs::create_directory(folder / "gfx/pic07.png");
         },
         "read error\n"},
        {"HeaderClaims100000By100000",
         [](const fs::path& folder) {
             // The header claims 100000 by 100000, which is 30 000 000 000 bytes as RGB. The 16
             // MiB bound on growth holds the run far below that.
             writeBytes(folder / "gfx/pic07.png", fixture("claims_100000x100000").file);
         },
         "picture too large\n",
         "",
         {},
         true,
         16 * mib},
        {"Picture16384By16384",
         [](const fs::path& folder) {
             // The bound is 768 MiB of RGB, 1024 MiB of RGBA and 128 MiB over, 1920 MiB in all.
             writeLargePicture(folder / "gfx/pic07.png", bigSide, bigSide);
         },
         "",
         "",
         {},
         true,
         // One decoded picture and OpenGL's copy of it, never a second one.
         size_t{bigSide} * bigSide * 3 + size_t{bigSide} * bigSide * 4 + 128 * mib,
         [] { EXPECT_EQ(textureWidth(7), GLint(bigSide)) << "the picture became a texture"; }},
        {"PictureWiderThanOpenGLTakes",
         [](const fs::path& folder) { writeLargePicture(folder / "gfx/pic07.png", 65536, 1); },
         "",
         "",
         {},
         true,
         0,
         [] {
             GLint largest = 0;
             glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
             // The case stands only where the limit is below 65536. There, a width of 0 shows that
             // slot 7 got no image, with nothing printed on either stream.
             ASSERT_LT(largest, 65536) << "this OpenGL takes the picture";
             EXPECT_EQ(textureWidth(7), 0) << "the texture has no image";
         }},
        {"TruncatedPicture",
         [](const fs::path& folder) {
             // Standard output is expected empty, and standard error holds libpng's line.
             writeBytes(folder / "gfx/pic07.png", fixture("cut_in_image_data").file);
         },
         "", "libpng error: Read Error\n"},
        {"GifNamedPng",
         [](const fs::path& folder) { writeBytes(folder / "gfx/pic07.png", fixture("gif").file); },
         "not png\n"},
        {"NoSoundtrack",
         [](const fs::path& folder) { fs::remove(folder / "soundtrack.mp3"); },
         "",
         "",
         {std::string(soundCaption) + ": File not found"},
         false},
        {"EmptySoundtrack",
         [](const fs::path& folder) { writeBytes(folder / "soundtrack.mp3", {}); },
         "",
         "",
         {std::string(soundCaption) + ": Unknown file format"},
         false},
        {"TruncatedSoundtrack",
         [](const fs::path& folder) {
             const fs::path file = folder / "soundtrack.mp3";
             // Half of the file is cut off. The defaults expect no box, and the soundtrack still
             // reaching the sink.
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"TextAsSoundtrack",
         [](const fs::path& folder) {
             std::ofstream(folder / "soundtrack.mp3") << "This is not music at all.\n";
         },
         "",
         "",
         {std::string(soundCaption) + ": Unknown file format"},
         false},
        {"FolderNamedLikeTheSoundtrack",
         [](const fs::path& folder) {
             fs::remove(folder / "soundtrack.mp3");
             fs::create_directory(folder / "soundtrack.mp3");
         },
         "",
         "",
         {std::string(soundCaption) + ": Error loading file"},
         false},
        {"UnreadableSoundtrack",
         [](const fs::path& folder) {
             // This case is skipped under root, since root reads the file anyway.
             fs::permissions(folder / "soundtrack.mp3", fs::perms::none);
         },
         "",
         "",
         {std::string(soundCaption) + ": Error loading file"},
         false},
        // The tag is skipped, not read into memory.
        {"SoundtrackBehindAHugeId3Tag",
         [](const fs::path& folder) { tagSoundtrack(folder / "soundtrack.mp3", 64 * mib); },
         "",
         "",
         {},
         true,
         32 * mib},
        {"SoundtrackBehindAnId3TagLongerThanTheFile",
         [](const fs::path& folder) {
             const fs::path file = folder / "soundtrack.mp3";
             // A tag of size 0 leaves the header alone before the audio; its four size bytes are
             // overwritten next.
             tagSoundtrack(file, 0);
             std::vector<uint8_t> bytes = readBytes(file);
             bytes[6] = bytes[7] = bytes[8] = bytes[9] = 0x7f; // 256 MiB claimed
             writeBytes(file, bytes);
         },
         "",
         "",
         {std::string(soundCaption) + ": Unknown file format"},
         false},
        {"NoAudioDevice",
         [](const fs::path&) { headless::setFailing(headless::Failure::AudioDevice, true); },
         "",
         "",
         {std::string(soundCaption) + ": Error initializing output device."},
         false},
    };
    // The others follow the per-slot entries.
    inputs.insert(inputs.end(), others.begin(), others.end());
    return inputs;
}

// The folder and playShow come from ShowFolderTest; the parameter is one catalogue entry.
class BadInputs : public ShowFolderTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputs, ReportsItAsTheSystemDoesAndPlaysTheShowToItsEnd) {
    const BadInput& input = GetParam();
    // An effective user id of 0 ignores the missing permission bits, so no box would come.
    if (input.name == "UnreadableSoundtrack" && geteuid() == 0)
        GTEST_SKIP() << "root reads a file without read permission";
    // Memory is measured only where the entry gives a bound, and never under AddressSanitizer.
    const bool measured = input.peakGrowth != 0 && !underAddressSanitizer;
    if (measured) {
        // A first show with the good media loads and compiles all that OpenGL keeps.
        ASSERT_EQ(playShow(runEntry, steady(2)).exitCode, 0);
        // The show and the headless machine are reset, so the spoiled run starts after the first
        // one's state is gone.
        forgetShow();
        headless::reset();
    }
    // The folder is spoiled only after the first run, which needs the good media.
    input.spoil(folder());
    // The resident size now is the base, and the peak is reset to it, so peak minus base is what
    // the spoiled run added.
    const size_t before = statusBytes("VmRSS:");
    resetPeakMemory();
    // Makes sure atFirstFrame runs only at the first frame.
    bool first = true;
    const ShowRun run = playShow(runEntry, steady(2), [&] {
        if (first && input.atFirstFrame)
            input.atFirstFrame();
        first = false;
    });
    // Read at once, before the checks can add to the process's memory.
    const size_t peak = statusBytes("VmHWM:");

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, input.output);
    EXPECT_EQ(run.errors, input.errors);
    std::vector<std::string> boxes;
    for (const headless::MessageBoxRecord& box : headless::messageBoxes())
        boxes.push_back(box.caption + ": " + box.text);
    EXPECT_EQ(boxes, input.boxes);
    // The show is played to its end: every label is seen, the show time passes 132000 ms, and the
    // last frame carries no label.
    ASSERT_FALSE(run.labels.empty());
    EXPECT_EQ(distinctLabels(run.labels), showLabels);
    EXPECT_GT(run.lastShowMs, 132000u);
    EXPECT_EQ(run.labels.back(), "") << "the last frame only ends the show";
    // Samples are empty exactly when the entry expects no music.
    EXPECT_EQ(headless::audioSamples().empty(), !input.music);
    if (measured) {
        // On failure, the message gives the growth in whole MiB.
        EXPECT_LE(peak - before, input.peakGrowth) << "peak " << (peak - before) / mib << " MiB";
    }
}

// Each entry's name is its test's name.
INSTANTIATE_TEST_SUITE_P(Catalogue, BadInputs, ::testing::ValuesIn(badInputs()),
                         [](const auto& info) { return info.param.name; });

} // namespace
