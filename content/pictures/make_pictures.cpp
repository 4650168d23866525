// Writes the show's pictures, gfx/pic00.png .. gfx/pic34.png, into the folder it is given.
//   pelvaro-make-pictures FOLDER [--slot N]... [--contact-sheet FILE]
#include "content/pictures/design_sheet.h"
#include "content/pictures/gl_canvas.h"
#include "content/pictures/picture_designs.h"
#include "content/pictures/png_file.h"
#include "show/schedule.h"
#include "show/show_start.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// True for the slide-in slot and for slots that slotFlips accepts; the design sheet gets one flag
// per picture from here.
bool isSquare(int slot) {
    return slot == slideInSlot || slotFlips(slot);
}

int usage() {
    std::fputs("usage: pelvaro-make-pictures FOLDER [--slot N]... [--contact-sheet FILE]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::filesystem::path folder = argv[1];
    std::vector<int> slots;
    std::string sheet;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        // Every option takes a value, so an option in last place is a usage error.
        if (i + 1 == argc)
            return usage();
        if (option == "--slot")
            slots.push_back(std::atoi(argv[++i]));
        else if (option == "--contact-sheet")
            sheet = argv[++i];
        else
            return usage();
    }
    // Asking for a contact sheet overrides --slot: every slot is drawn, so the sheet always shows
    // all of them.
    if (slots.empty() || !sheet.empty()) {
        slots.clear();
        for (int slot = 0; slot < pictureCount; ++slot)
            slots.push_back(slot);
    }
    if (!openCanvas())
        return 1;
    std::error_code error;
    // The error is set aside; a folder that could not be made shows up below as a failed write.
    std::filesystem::create_directories(folder / "gfx", error);
    std::vector<Image> pictures;
    std::vector<bool> square;
    for (int slot : slots) {
        char name[16];
        std::snprintf(name, sizeof name, pictureFileFormat, slot);
        const Image image = drawSlot(slot);
        // Only the slide-in slot keeps its alpha. An out-of-range slot is drawn at size 0 and ends
        // the run with status 1.
        if (image.size == 0 || !writePng(folder / name, image, slot == slideInSlot)) {
            std::fprintf(stderr, "pelvaro-make-pictures: cannot write slot %d\n", slot);
            return 1;
        }
        pictures.push_back(image);
        square.push_back(isSquare(slot));
    }
    if (!sheet.empty() && !writeDesignSheet(sheet, pictures, square)) {
        std::fprintf(stderr, "pelvaro-make-pictures: cannot write %s\n", sheet.c_str());
        return 1;
    }
    return 0;
}
