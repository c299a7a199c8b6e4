// tools/shot/png.cpp -- pictures as PNG files (written with an 8-bit palette,
// read back as RGB), through libpng.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "tools/shot/shot.h"

namespace tesseline::shot {

// Writes one byte per pixel as an index into the image's 16 colours, row by row from the top. A
// libpng failure in any later step jumps back to the setjmp test, so that one branch frees the
// structs, closes the file and reports the error.
bool write_png(const std::string& path, const indexed_image& image, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    // Depth 8 matches the one-byte indices in memory, so rows go out unpacked: at width 640, row 2
    // starts at byte 1280.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
        palette[i] = {image.palette[i][0], image.palette[i][1], image.palette[i][2]};
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at this close, so a full disk can first show here.
    if (std::fclose(file) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// On a false return, width, height and rgb_pixels may already have been changed.
bool read_png(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgb_pixels,
              std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which depends on it: 640 x 400 at three bytes a pixel gives
    // 768000.
    image.format = PNG_FORMAT_RGB;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgb_pixels.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means rows packed without padding. With no background given, transparent
    // pixels blend onto the zeroed buffer, that is, onto black.
    if (!png_image_finish_read(&image, nullptr, rgb_pixels.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace tesseline::shot
