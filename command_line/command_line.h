// What the show's command-line tools (the capture, the preview) read from their command lines
// alike, and where they find the show.
#pragma once

#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A whole number from least to most, written as nothing else.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text, Number least, Number most) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < least ||
        value > most)
        return std::nullopt;
    return value;
}

struct FrameSize {
    int width;
    int height;
};

// WxH with sides from 16 to 8192; else the line that says what is wrong.
std::optional<FrameSize> parseSize(std::string_view text, std::string& error);

// The current folder when it holds a show, else the one installed beside the running program.
std::filesystem::path showFolder();
