// Decoded images in plain C++: the window's picture and the program icon, read straight from
// their BMP and ICO bytes so that every host shows the same pixels without an image library.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rt {

// Straight (not premultiplied) 0xAARRGGBB pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    int dotsPerMetreX = 0; // 0 where the file gives none
    int dotsPerMetreY = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    friend bool operator==(const Image &, const Image &) = default;
};

// An uncompressed BMP file of 1, 4 or 8 bits with its palette, or of 24 or 32 bits, opaque;
// an empty image for anything else (compressed, 16 bits) or a damaged file.
Image DecodeBmp(std::span<const std::uint8_t> file);

// The images of an ICO file whose images are all uncompressed bitmaps with their masks, one
// per size in the order of the file (the deepest where a size comes twice); empty for
// anything else or a damaged file.
std::vector<Image> DecodeIco(std::span<const std::uint8_t> file);

} // namespace rt
