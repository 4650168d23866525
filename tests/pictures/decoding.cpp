/*
 * Runs readPng on a path with both standard streams captured and returns the picture with each
 * stream's text; also counts the process's open descriptors by listing /proc/self/fd.
 */
#include "tests/pictures/decoding.h"

#include "pictures/read_png.h"

#include <gtest/gtest.h>

#include <filesystem>

Decoded decodeCapturing(const std::string& path) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Picture picture = readPng(path.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    return {picture, out, err};
}

int openDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}
