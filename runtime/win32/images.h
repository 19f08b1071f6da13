// The core's decoded images drawn with GDI: the picture stretched by whole device pixels, and
// the program icon as Windows icons. Nothing is decoded here.
#pragma once

#include "image.h"

#include <windows.h>

#include <vector>

namespace rt::win32 {

// Draws the image with its top-left at (x, y), each pixel `scale` device pixels wide and high
// (1.5 at 144 DPI), taking the colour of exactly one pixel of the image: never blended.
void DrawImage(HDC dc, const Image &image, int x, int y, double scale);

// The icon image nearest in size to `pixels` (the larger where two are as near); null for none.
const Image *NearestImage(const std::vector<Image> &images, int pixels);

// A Windows icon of the image, alpha included; the caller destroys it. Null for an empty image.
HICON IconOf(const Image &image);

// The icon of the program's own image nearest the size the system draws `metric` (SM_CXICON,
// SM_CXSMICON) at this DPI; never one scaled. Null for none.
HICON IconAt(const std::vector<Image> &images, int metric, UINT dpi);

} // namespace rt::win32
