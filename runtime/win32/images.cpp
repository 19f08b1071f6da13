/*
 * Draws the core's decoded images with GDI and turns them into Windows icons. TopDown describes an
 * image's 32-bit pixels as a top-down DIB; DrawImage stretches them to the screen, and IconOf
 * copies them into a DIB section with a mask made from their alpha. IconAt chooses the image
 * through NearestImage and then builds its icon.
 */
#include "win32/images.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace rt::win32 {
namespace {

// The image's pixels as a top-down 32-bit DIB: 0xAARRGGBB in memory is Windows' BGRA.
BITMAPINFO TopDown(const Image &image)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    // A negative height makes the first stored row the top one, as the image keeps its pixels.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace

void DrawImage(HDC dc, const Image &image, int x, int y, double scale)
{
    if (image.empty())
        return;
    const BITMAPINFO info = TopDown(image);
    // Sizes are rounded: 3 pixels at scale 1.5 give lround(4.5), which is 5.
    const int width = int(std::lround(image.width * scale));
    const int height = int(std::lround(image.height * scale));
    const int old = SetStretchBltMode(dc, COLORONCOLOR); // nearest neighbour: no colour is blended
    StretchDIBits(dc, x, y, width, height, 0, 0, image.width, image.height, image.pixels.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, old);
}

const Image *NearestImage(const std::vector<Image> &images, int pixels)
{
    const Image *best = nullptr;
    for (const Image &image : images) {
        if (image.empty())
            continue;
        const int distance = std::abs(image.width - pixels);
        // On a tie the wider image wins: for 32 pixels, images 16 and 48 are both 16 away, so 48
        // is chosen.
        if (!best || distance < std::abs(best->width - pixels) ||
            (distance == std::abs(best->width - pixels) && image.width > best->width))
            best = &image;
    }
    return best;
}

HICON IconOf(const Image &image)
{
    if (image.empty())
        return nullptr;
    BITMAPINFO info = TopDown(image);
    void *bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour)
        return nullptr;
    std::memcpy(bits, image.pixels.data(), image.pixels.size() * sizeof(std::uint32_t));

    // The mask, for whoever draws without alpha: 1 where the icon is transparent. Rows of a
    // monochrome bitmap are padded to 16 bits.
    const int stride = ((image.width + 15) / 16) * 2;
    std::vector<BYTE> mask(std::size_t(stride) * std::size_t(image.height), 0);
    for (int row = 0; row < image.height; ++row)
        for (int col = 0; col < image.width; ++col)
            if ((image.at(col, row) >> 24) == 0)
                mask[std::size_t(row * stride + col / 8)] |= BYTE(0x80 >> (col % 8));
    HBITMAP monochrome = CreateBitmap(image.width, image.height, 1, 1, mask.data());

    ICONINFO icon{};
    icon.fIcon = TRUE;
    icon.hbmColor = colour;
    icon.hbmMask = monochrome;
    HICON result = CreateIconIndirect(&icon);
    // The icon keeps its own copies of both bitmaps, so these are freed whether or not it was
    // made.
    DeleteObject(colour);
    DeleteObject(monochrome);
    return result;
}

HICON IconAt(const std::vector<Image> &images, int metric, UINT dpi)
{
    const Image *image = NearestImage(images, GetSystemMetricsForDpi(metric, dpi));
    return image ? IconOf(*image) : nullptr;
}

} // namespace rt::win32
