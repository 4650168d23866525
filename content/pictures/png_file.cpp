/*
 * Writes an Image row by row through libpng, either as RGBA or as RGB with the alpha bytes
 * stripped.
 */
#include "content/pictures/png_file.h"

#include <png.h>

#include <cstdio>

bool writePng(const std::string& fileName, const Image& image, bool withAlpha) {
    FILE* file = std::fopen(fileName.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool written = false;
    // libpng jumps back to this setjmp on any error. setjmp then returns non-zero, the body is
    // skipped and written stays false.
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(image.size), png_uint_32(image.size), 8,
                     withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // With the filler set after the header, libpng takes four bytes per pixel and drops the
        // fourth, so the same RGBA rows serve both modes.
        if (!withAlpha)
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        for (int row = 0; row < image.size; ++row)
            png_write_row(png, image.rgba.data() + size_t(row) * size_t(image.size) * 4);
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    // The file is closed whatever happened; success needs both a finished write and a clean close.
    return std::fclose(file) == 0 && written;
}
