// pelvaro-preview: a maker's view of a show of their own. --check reads every file the show needs
// and says what the show will make of each.
#include "preview/contact_sheet.h"
#include "preview/folder_check.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const usageText =
    "Usage: pelvaro-preview --check DIR [--sheet FILE.png]\n"
    "\n"
    "  --check DIR          reads every file the show in DIR needs and prints one line for each\n"
    "                       picture slot and one for the soundtrack: OK and how the show frames\n"
    "                       it, or why the show cannot use it\n"
    "  --sheet FILE.png     with --check, also writes all 35 slots on one picture, each framed\n"
    "                       as the show frames it\n"
    "  --version            the version\n"
    "  --help               this text\n"
    "\n"
    "Exit status: 0 when the show would play every file, 1 when it would not or the sheet\n"
    "could not be written, 2 for a bad command line.\n";

int refuse(const std::string& reason) {
    std::fprintf(stderr, "pelvaro-preview: %s (see --help)\n", reason.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string folder, sheet;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(usageText, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::puts("pelvaro-preview " PELVARO_VERSION);
            return 0;
        }
        if (argument != "--check" && argument != "--sheet")
            return refuse("unknown option '" + argument + "'");
        if (i + 1 == arguments.size())
            return refuse(argument + " needs a value");
        (argument == "--check" ? folder : sheet) = arguments[++i];
    }
    if (folder.empty())
        return refuse("--check DIR is the one mode built");
    const FolderCheck check = checkFolder(folder);
    for (const std::string& line : check.lines)
        std::puts(line.c_str());
    std::string error;
    if (!sheet.empty() && !writeContactSheet(folder, sheet, error)) {
        std::fprintf(stderr, "pelvaro-preview: %s\n", error.c_str());
        return 1;
    }
    return check.usable ? 0 : 1;
}
