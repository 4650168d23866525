// All the show's slots on one picture, each framed as the show frames it.
#pragma once

#include <filesystem>
#include <string>

// Writes the sheet of the folder's pictures as a PNG file; false with the reason when it cannot.
bool writeFolderSheet(const std::filesystem::path& folder, const std::filesystem::path& file,
                       std::string& error);
