// Drawings that ship with the window: the small picture of plane figures
// and the program icon. Everything here is pure: same bytes on every run.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRgb>

namespace torvalen::art {

// The six colours of the picture.
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kTeal = 0xFF008080;
inline constexpr QRgb kRed = 0xFFFF0000;
inline constexpr QRgb kOrange = 0xFFFF8040;
inline constexpr QRgb kBlue = 0xFF0000FF;
inline constexpr QRgb kYellow = 0xFFFFFF00;

inline constexpr int kPictureWidth = 114;
inline constexpr int kPictureHeight = 74;
inline constexpr int kPictureDotsPerMeterX = 3790;
inline constexpr int kPictureDotsPerMeterY = 3800;

// The 114 x 74 picture, RGB888, dots per metre set.
QImage picture();
// The picture as a 24-bit uncompressed Windows BMP file.
QByteArray pictureBmp();

// One image of the icon: indexed (1 or 4 bits per pixel) plus transparency.
struct IconImage {
    int size = 0;          // width == height
    int bitsPerPixel = 0;  // 1 or 4
    QList<QRgb> palette;   // 2 or 16 entries
    QList<uchar> pixels;   // palette index per pixel, row-major, top row first
    QList<bool> opaque;    // per pixel, row-major
    QImage toImage() const;  // ARGB32, transparent ground
};

// The three images in file order: 32x32 1 bpp, 32x32 4 bpp, 16x16 4 bpp.
QList<IconImage> iconImages();
// The icon file (ICO) holding those three images.
QByteArray iconIco();
// The icon for Windows' shell, which also wants it large: the three images above, then 24, 48,
// 64 and 128 px in 32-bit colour with alpha and 256 px PNG-compressed, each iconPng() of its size.
QByteArray shellIconIco();
inline constexpr int kShellIconSizes[] = {24, 48, 64, 128, 256};
// A square ARGB32 rendering of the icon at any size: up to 32 pixels the nearest of the
// images above, larger ones drawn from the same shapes with smooth edges.
QImage iconPng(int size);
// The icon for launchers that cut it to a shape of their own (a "maskable" icon): the square
// filled with `ground`, the drawing from the shapes inside the middle circle of 80% of the
// side, which every such shape keeps.
QImage iconMaskable(int size, QRgb ground);
// Every PNG written at zlib's strongest (Qt's quality 0): each is made once and fetched or
// installed many times, and the web site's three are a tenth of what its first visit fetches.
inline constexpr int kPngQuality = 0;
// The icon as a scalable SVG document, drawn from those shapes on a 32-unit grid.
QByteArray iconSvg();

}  // namespace torvalen::art
