// The core's decoded images as Qt images and icons.
#pragma once

#include "image.h"

#include <QIcon>
#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

namespace rt::qt {

// Format_ARGB32, with the image's dots per metre.
QImage ToQImage(const Image &image);

// The picture of a picture box, opaque; null for none.
QImage PictureOf(const Image &picture);

// The program icon from its images, one pixmap per size.
QIcon IconOf(const std::vector<Image> &images);

} // namespace rt::qt
