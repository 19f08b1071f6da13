/*
 * Copies the core's decoded images into Qt images row by row; PictureOf makes them opaque for
 * picture boxes, and IconOf gathers them into one icon.
 */
#include "qt/images.h"

#include <QPixmap>

#include <cstring>

namespace rt::qt {

QImage ToQImage(const Image &image)
{
    if (image.empty())
        return {};
    QImage q(image.width, image.height, QImage::Format_ARGB32);
    // The source pixels are packed, one 32-bit pixel each and `width` to a row, so row y starts at
    // y * width.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(q.scanLine(y), image.pixels.data() + std::size_t(y) * std::size_t(image.width),
                    std::size_t(image.width) * sizeof(std::uint32_t));
    // A resolution of zero or less leaves Qt's default in place.
    if (image.dotsPerMetreX > 0)
        q.setDotsPerMeterX(image.dotsPerMetreX);
    if (image.dotsPerMetreY > 0)
        q.setDotsPerMeterY(image.dotsPerMetreY);
    return q;
}

QImage PictureOf(const Image &picture)
{
    return ToQImage(picture).convertToFormat(QImage::Format_RGB32);
}

QIcon IconOf(const std::vector<Image> &images)
{
    QIcon icon;
    for (const Image &image : images)
        icon.addPixmap(QPixmap::fromImage(ToQImage(image).convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    return icon;
}

} // namespace rt::qt
