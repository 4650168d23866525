/*
 * Turns a captured frame's bytes into a cairo image and saves images as PNG without leaving a
 * half-written file under the final name.
 */
#include "tools/capture/frame_image.h"

#include <system_error>

// Source rows are packed at width * 4 bytes while the surface's rows are stride apart. Flushing
// before and marking dirty after bracket the direct writes to the surface's memory.
cairo_surface_t* frameSurface(const std::vector<uint8_t>& rgba, int width, int height) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        const uint8_t* source = rgba.data() + size_t(y) * width * 4;
        for (int x = 0; x < width; ++x, source += 4)
            row[x] = uint32_t(source[0]) << 16 | uint32_t(source[1]) << 8 | source[2];
    }
    cairo_surface_mark_dirty(image);
    return image;
}

// Writes to a .partial file and renames it over the target; on failure the message comes from the
// rename if it failed, otherwise from cairo, and the partial file is removed.
bool writePng(cairo_surface_t* image, const std::filesystem::path& file, std::string& error) {
    std::filesystem::path partial = file;
    partial += ".partial";
    std::error_code failure;
    const cairo_status_t status = cairo_surface_write_to_png(image, partial.c_str());
    if (status == CAIRO_STATUS_SUCCESS) {
        std::filesystem::rename(partial, file, failure);
        if (!failure)
            return true;
    }
    error = "cannot write " + file.string() + ": " +
            (failure ? failure.message() : cairo_status_to_string(status));
    std::filesystem::remove(partial, failure);
    return false;
}
