#include "capture/frame_image.h"

#include <bit>
#include <cstring>
#include <system_error>

cairo_surface_t* frameSurface(const std::vector<uint8_t>& bgra, int width, int height) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // Cairo's pixel is a native 32-bit xRGB: on a little-endian machine the same bytes as BGRA,
    // its unused top byte where the alpha was.
    static_assert(std::endian::native == std::endian::little);
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(data + size_t(y) * size_t(stride), bgra.data() + size_t(y) * rowBytes,
                    rowBytes);
    cairo_surface_mark_dirty(image);
    return image;
}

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
