// Pictures of the show drawn with cairo, as the contact sheets draw them.
#pragma once

#include <cairo.h>

#include <cstdint>

// An RGBA picture, rows top first, as a cairo surface: premultiplied, in cairo's pixel order.
cairo_surface_t* rgbaSurface(const uint8_t* rgba, int width, int height);

// A grey chequer under a picture, so that its transparency shows as such.
void drawChequer(cairo_t* cr, double x, double y, double width, double height);
