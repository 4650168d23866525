/*
 * Gives each test a fresh folder under GoogleTest's temporary directory, made by mkdtemp and
 * removed with its contents on destruction.
 */
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

ScratchFolder::ScratchFolder() {
    std::string pattern = testing::TempDir() + "pelvaro-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "no scratch folder under " << testing::TempDir();
    folder = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::filesystem::remove_all(folder);
}
