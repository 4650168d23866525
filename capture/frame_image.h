// Frames as cairo images, and frames written as PNG files.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A frame read back from OpenGL (BGRA rows, top first) as an opaque cairo image: the show's clear
// colour has alpha 0, which must not make the picture transparent.
cairo_surface_t* frameSurface(const std::vector<uint8_t>& bgra, int width, int height);

// Writes the image under a temporary name and renames it, so that a file of that name is whole.
bool writePng(cairo_surface_t* image, const std::filesystem::path& file, std::string& error);
