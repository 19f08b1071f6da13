// The window's picture and the program icon, decoded straight from their bytes.
// Qt's image reader would first list every image plugin and load the ICO one, which costs
// more at start-up than the decoding itself; files these decoders do not take go to Qt.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

#include <cstdint>
#include <span>

class QString;

namespace rt {

// An uncompressed 24- or 32-bit BMP file as Format_RGB32 with its dots per metre, as Qt's
// own reader gives it; a null image for anything else or a damaged file.
QImage DecodeBmp(std::span<const std::uint8_t> file);

// The images of an ICO file whose images are all uncompressed bitmaps with their masks, one
// per size (the deepest where a size comes twice), as ARGB32_Premultiplied; empty for
// anything else or a damaged file.
QList<QImage> DecodeIco(std::span<const std::uint8_t> file);

// The picture of a picture box: DecodeBmp, or Qt's reader for what it does not take.
QImage PictureFromBmp(std::span<const std::uint8_t> file);

// The program icon from a file or resource: DecodeIco, or Qt's loader for what it does not take.
QIcon IconFromFile(const QString &path);

} // namespace rt
