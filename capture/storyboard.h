// The show at a glance: a thumbnail at the middle of every window and step of the timeline and
// one every N seconds, each captioned with its time and the trace label printed in that frame.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Storyboard {
public:
    explicit Storyboard(int everySeconds);
    ~Storyboard();
    Storyboard(const Storyboard&) = delete;
    Storyboard& operator=(const Storyboard&) = delete;

    // Keeps a thumbnail of the frame if it is the first at or after the next mark.
    void offer(int64_t nanoseconds, const std::vector<uint8_t>& bgra, int width, int height,
               const std::string& label);
    // The thumbnails kept so far under a heading, as one PNG.
    bool write(const std::filesystem::path& file, const std::string& heading,
               std::string& error) const;

private:
    struct Thumbnail {
        cairo_surface_t* image;
        int64_t nanoseconds;
        std::string label;
    };
    std::vector<int64_t> marks; // nanoseconds of show time, ascending
    size_t nextMark = 0;
    std::vector<Thumbnail> thumbnails;
};
