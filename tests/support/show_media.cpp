/*
 * Writes the media the show loads into a folder: one small PNG per slot, whose grey and height
 * tell the slot, and, if a length is given, a mono 440 Hz MP3 soundtrack. testFolder names a
 * folder for the running test and process under the temporary directory and clears anything left
 * there.
 */
#include "tests/support/show_media.h"

#include "show/show_start.h"
#include "tests/support/mp3_files.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

bool writeSlotPicture(const std::filesystem::path& file, int slot, bool square) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = square ? 8 : 4;
    // Height is slot + 1 unless square: slot 3 gives a picture 4 wide and 4 high in grey 21.
    image.height = static_cast<png_uint_32>(square ? 8 : slot + 1);
    image.format = PNG_FORMAT_RGB;
    // PNG_FORMAT_RGB takes three bytes per pixel, and giving every byte the same value makes a
    // grey.
    std::vector<png_byte> pixels(image.width * image.height * 3,
                                 static_cast<png_byte>(slotGrey(slot)));
    return png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

bool writeShowMedia(const std::filesystem::path& folder, double soundtrackSeconds, bool square) {
    std::error_code error;
    // Errors are ignored here; a folder that could not be made shows up when the first picture
    // fails to write.
    std::filesystem::create_directories(folder / "gfx", error);
    for (int slot = 0; slot < pictureCount; ++slot) {
        char name[16];
        // The slot is written with two digits: slot 7 gives pic07.png.
        std::snprintf(name, sizeof(name), "pic%02d.png", slot);
        if (!writeSlotPicture(folder / "gfx" / name, slot, square))
            return false;
    }
    if (soundtrackSeconds == 0)
        return true;
    return writeMp3(folder / "soundtrack.mp3", sineTone(440, 44100, soundtrackSeconds), 44100, 1);
}

std::filesystem::path testFolder(const std::string& kind) {
    // A parameterised test's name holds a slash.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("pelvaro-" + kind + "-" + std::to_string(getpid()) + "-" + name);
    // Clearing it means nothing from an earlier run with the same process id and test name is left
    // there.
    std::filesystem::remove_all(folder);
    return folder;
}
