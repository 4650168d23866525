// Writes the program's resources as a resource script for the Windows resource compiler: each
// dialog template as a DIALOGEX statement, each bitmap as a BMP file beside the script and a
// BITMAP statement naming it. The resources are written down once, in resources.cpp; this is how
// the Windows build gets them from there.
#include "platform/resources.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A string as the script quotes it: a quote is doubled.
std::string quoted(const char* text) {
    std::string result = "\"";
    for (const char* c = text; *c != '\0'; ++c)
        result += *c == '"' ? std::string("\"\"") : std::string(1, *c);
    return result + "\"";
}

std::string hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
    return text;
}

// A control's text, or the number of the bitmap a picture control shows.
std::string controlText(LPCSTR title) {
    return IS_INTRESOURCE(title) ? std::to_string(LOWORD(title)) : quoted(title);
}

void writeDialog(std::ostream& script, WORD id, const DialogTemplate& dialog) {
    script << id << " DIALOGEX " << dialog.x << ", " << dialog.y << ", " << dialog.cx << ", "
           << dialog.cy << "\nSTYLE " << hex(dialog.style) << "\nEXSTYLE " << hex(dialog.exStyle)
           << "\nCAPTION " << quoted(dialog.caption) << "\nFONT " << dialog.pointSize << ", "
           << quoted(dialog.typeface) << ", " << dialog.weight << ", " << int(dialog.italic)
           << "\nBEGIN\n";
    for (size_t i = 0; i < dialog.itemCount; ++i) {
        const DialogItem& item = dialog.items[i];
        script << "    CONTROL " << controlText(item.title) << ", " << item.id << ", "
               << hex(item.windowClass) << ", " << hex(item.style) << ", " << item.x << ", "
               << item.y << ", " << item.cx << ", " << item.cy << ", " << hex(item.exStyle) << "\n";
    }
    script << "END\n\n";
}

// A bitmap resource is a BMP file less its 14-byte file header.
bool writeBitmapFile(const fs::path& file, const Resource& bitmap) {
    const auto* bytes = static_cast<const uint8_t*>(bitmap.data);
    uint32_t headerSize = 0;
    uint32_t colourCount = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    std::memcpy(&headerSize, bytes, 4);
    std::memcpy(&bitCount, bytes + 14, 2);
    std::memcpy(&compression, bytes + 16, 4);
    std::memcpy(&colourCount, bytes + 32, 4);
    const uint32_t masks = compression == BI_BITFIELDS ? 12 : 0;
    const uint32_t palette =
        bitCount <= 8 ? 4 * (colourCount != 0 ? colourCount : 1u << bitCount) : 4 * colourCount;
    const uint32_t fileSize = uint32_t(14 + bitmap.size);
    const uint32_t pixelsAt = 14 + headerSize + masks + palette;
    uint8_t fileHeader[14] = {'B', 'M'};
    std::memcpy(fileHeader + 2, &fileSize, 4);
    std::memcpy(fileHeader + 10, &pixelsAt, 4);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(fileHeader), sizeof fileHeader);
    out.write(static_cast<const char*>(bitmap.data), std::streamsize(bitmap.size));
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <script.rc>\n", argv[0]);
        return 2;
    }
    const fs::path scriptFile = argv[1];
    std::ofstream script(scriptFile);
    script << "// Made by the build from the program's resources; not to be edited.\n\n";
    const ResourceTable& resources = programResources();
    for (size_t i = 0; i < resources.count; ++i) {
        const Resource& resource = resources.entries[i];
        if (resource.type == RT_DIALOG) {
            writeDialog(script, resource.id, *static_cast<const DialogTemplate*>(resource.data));
        } else if (resource.type == RT_BITMAP) {
            const std::string name = "bitmap" + std::to_string(resource.id) + ".bmp";
            if (!writeBitmapFile(scriptFile.parent_path() / name, resource)) {
                std::fprintf(stderr, "cannot write %s\n", name.c_str());
                return 1;
            }
            script << resource.id << " BITMAP " << quoted(name.c_str()) << "\n\n";
        }
    }
    if (!script.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
