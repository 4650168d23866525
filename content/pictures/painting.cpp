/*
 * Builds a picture in two steps. paintShader renders at 2048 and halves the result to 1024.
 * drawOver then lets cairo draw on the same bytes and turns cairo's premultiplied pixels back into
 * straight RGBA in place. darken scales only the colour channels.
 */
#include "content/pictures/painting.h"

#include "content/pictures/gl_canvas.h"
#include "cairo_drawing/cairo_pictures.h"

Image paintShader(const Shader& shader, const std::string& defines, Frame frame) {
    // Defined ahead of the prelude, so the prelude's #ifndef keeps its 1.25 (1280 / 1024) only for
    // plain frames.
    const std::string aspect = frame == Frame::square ? "#define ASPECT 1.0\n" : "";
    Image large;
    large.size = 2 * pictureSize;
    large.rgba = renderFragment(aspect + defines + programPrelude(shader), shader.body, large.size);
    if (large.rgba.empty())
        return Image{pictureSize, std::vector<uint8_t>(size_t(pictureSize) * pictureSize * 4, 0)};
    return halve(large);
}

void drawOver(Image& image, Frame frame, const std::function<void(cairo_t*)>& draw) {
    const int size = image.size;
    cairo_surface_t* surface = rgbaSurface(image.rgba.data(), size, size);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);

    cairo_t* cairo = cairo_create(surface);
    if (frame == Frame::plain)
        cairo_scale(cairo, 0.8, 1.0);
    draw(cairo);
    cairo_destroy(cairo);

    cairo_surface_flush(surface);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint32_t pixel =
                *reinterpret_cast<const uint32_t*>(data + size_t(y) * stride + size_t(x) * 4);
            const uint32_t a = pixel >> 24;
            const auto straight = [a](uint32_t c) {
                // Undoes premultiplication with rounding: channel 64 at alpha 128 gives (64 * 255
                // + 64) / 128 = 128, and zero alpha gives 0.
                return uint8_t(a == 0 ? 0 : (c * 255 + a / 2) / a);
            };
            uint8_t* to = &image.rgba[(size_t(y) * size + size_t(x)) * 4];
            to[0] = straight(pixel >> 16 & 255);
            to[1] = straight(pixel >> 8 & 255);
            to[2] = straight(pixel & 255);
            to[3] = uint8_t(a);
        }
    cairo_surface_destroy(surface);
}

void darken(Image& image, double factor) {
    for (size_t i = 0; i < image.rgba.size(); ++i)
        if (i % 4 != 3)
            image.rgba[i] = uint8_t(image.rgba[i] * factor + 0.5);
}
