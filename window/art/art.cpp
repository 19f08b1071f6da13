#include "art.h"

#include "bytes.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>

#include <cmath>

namespace torvalen::art {
namespace {

QPainter *aliased(QPainter &p)
{
    // Antialiasing would blend in colours that must never appear.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    return &p;
}

// Pixels whose centre lies inside the filled path.
QImage coverage(int w, int h, const QPainterPath &path)
{
    QImage mask(w, h, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    aliased(p)->setBrush(Qt::black);
    p.drawPath(path);
    return mask;
}

bool covered(const QImage &mask, int x, int y)
{
    return mask.rect().contains(x, y) && qAlpha(mask.pixel(x, y)) != 0;
}

// The one-pixel rim of a coverage mask: covered pixels with an uncovered
// 4-neighbour. Gives a closed, thin outline that never leaks outside the fill.
QList<QPoint> rim(const QImage &mask)
{
    QList<QPoint> out;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (covered(mask, x, y)
                && (!covered(mask, x - 1, y) || !covered(mask, x + 1, y)
                    || !covered(mask, x, y - 1) || !covered(mask, x, y + 1)))
                out.append(QPoint(x, y));
    return out;
}

// Blue stroke: 6 px thick, square ends, its pixels spanning 20..86 across
// and 13..54 down. Centre line ends worked out from that box.
constexpr QPointF kStrokeFrom(21.4954, 52.3993);
constexpr QPointF kStrokeTo(85.5046, 15.6007);
constexpr double kStrokeHalf = 3.0;

QPointF strokeNormal()
{
    const QPointF d = kStrokeTo - kStrokeFrom;
    const double len = std::hypot(d.x(), d.y());
    return QPointF(-d.y() / len, d.x() / len);
}

}  // namespace

QImage picture()
{
    const int w = kPictureWidth, h = kPictureHeight;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kWhite);

    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(30, 19, 50, 28));  // pixels 30..79, 19..46
    const QRect box(14, 8, 46, 18);              // pixels 14..59, 8..25
    const QPointF n = strokeNormal();

    {
        QPainter p(&img);
        aliased(p);

        // Orange: the ellipse outside the rectangle, left of the stroke's centre
        // line. n points to the lower right, so the half-plane towards -n is
        // the upper left one; the stroke itself hides the cut.
        const QPointF far = (kStrokeTo - kStrokeFrom) * 4.0;
        QPolygonF leftSide;
        leftSide << kStrokeFrom - far << kStrokeTo + far << kStrokeTo + far - n * 400
                 << kStrokeFrom - far - n * 400;
        p.setClipRegion(QRegion(leftSide.toPolygon()) - QRegion(box));
        p.setBrush(QColor::fromRgb(kOrange));
        p.drawPath(ellipse);
        p.setClipping(false);
    }

    // Red outline from the same coverage as the fill, so the two always meet.
    for (const QPoint &pt : rim(coverage(w, h, ellipse)))
        img.setPixel(pt, kRed);

    {
        QPainter p(&img);
        aliased(p);

        p.setBrush(QColor::fromRgb(kTeal));
        p.drawRect(box.left(), box.top(), box.width(), 1);
        p.drawRect(box.left(), box.bottom(), box.width(), 1);
        p.drawRect(box.left(), box.top(), 1, box.height());
        p.drawRect(box.right(), box.top(), 1, box.height());

        QPolygonF stroke;
        stroke << kStrokeFrom + n * kStrokeHalf << kStrokeTo + n * kStrokeHalf
               << kStrokeTo - n * kStrokeHalf << kStrokeFrom - n * kStrokeHalf;
        p.setBrush(QColor::fromRgb(kBlue));
        p.drawPolygon(stroke);

        // Short yellow stroke, 2 px tall, rising 2 px over its 13 px length.
        QPolygonF dash;
        dash << QPointF(14, 45) << QPointF(27, 43) << QPointF(27, 45) << QPointF(14, 47);
        p.setBrush(QColor::fromRgb(kYellow));
        p.drawPolygon(dash);
    }

    QImage out = img.convertToFormat(QImage::Format_RGB888);
    out.setDotsPerMeterX(kPictureDotsPerMeterX);
    out.setDotsPerMeterY(kPictureDotsPerMeterY);
    return out;
}

QByteArray pictureBmp()
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    picture().save(&buf, "BMP");
    return bytes;
}

// ---------------------------------------------------------------- icon

namespace {

// The usual 16-colour palette of such icons.
const QList<QRgb> kPalette16 = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
    0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
    0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};
const QList<QRgb> kPaletteMono = {0xFF000000, 0xFFFFFFFF};

struct IconColours {
    QRgb sheet, title, band, outline, shadow;
};

// The sheet: a window seen at an angle, nearer edge on the left. Corners are
// pixel edges; the rasteriser takes a pixel when its centre is inside.
struct Sheet {
    QPointF tl, tr, br, bl;
};

// Title strip and band end at these fractions of the sheet's height at each side.
constexpr double kTitleEnd = 0.22, kBandEnd = 0.34;

QPointF lerp(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

QPolygonF quad(QPointF a, QPointF b, QPointF c, QPointF d)
{
    QPolygonF q;
    q << a << b << c << d;
    return q;
}

// Hand-placed corners per size: scaling the 32-pixel sheet down to 16 puts
// corners between pixels and the outline goes ragged.
Sheet sheetFor(int size)
{
    if (size <= 16)
        return {QPointF(0, 2), QPointF(14, 5), QPointF(14, 13), QPointF(0, 15)};
    const double k = size / 32.0;
    return {QPointF(1, 4) * k, QPointF(28, 10) * k, QPointF(28, 26) * k, QPointF(1, 29) * k};
}

QPainterPath closedPath(const QPolygonF &polygon)
{
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QPolygonF titleQuad(const Sheet &s)
{
    return quad(s.tl, s.tr, lerp(s.tr, s.br, kTitleEnd), lerp(s.tl, s.bl, kTitleEnd));
}

QPolygonF bandQuad(const Sheet &s)
{
    return quad(lerp(s.tl, s.bl, kTitleEnd), lerp(s.tr, s.br, kTitleEnd),
                lerp(s.tr, s.br, kBandEnd), lerp(s.tl, s.bl, kBandEnd));
}

// The sheet moved down and right, kept only round the lower right corner, outside the sheet.
QPainterPath shadowOf(const Sheet &s, double shift, double size)
{
    const QPolygonF sheet = quad(s.tl, s.tr, s.br, s.bl);
    QPainterPath corner;
    corner.addRect(QRectF(QPointF(lerp(s.tl, s.tr, 0.6).x(), lerp(s.tr, s.br, 0.4).y()),
                          QPointF(size, size)));
    return closedPath(sheet.translated(shift, shift)).subtracted(closedPath(sheet)).intersected(corner);
}

QImage drawIcon(int size, const IconColours &c)
{
    const Sheet s = sheetFor(size);
    const double shift = size <= 16 ? 1 : 2;

    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);

    const QPainterPath sheetPath = closedPath(quad(s.tl, s.tr, s.br, s.bl));
    QPainter p(&img);
    aliased(p);
    p.setBrush(QColor::fromRgb(c.shadow));
    p.drawPath(shadowOf(s, shift, size));
    p.setBrush(QColor::fromRgb(c.sheet));
    p.drawPath(sheetPath);
    p.setBrush(QColor::fromRgb(c.title));
    p.drawPolygon(titleQuad(s));
    p.setBrush(QColor::fromRgb(c.band));
    p.drawPolygon(bandQuad(s));
    p.end();

    for (const QPoint &pt : rim(coverage(size, size, sheetPath)))
        img.setPixel(pt, c.outline);
    return img;
}

// A convex polygon (corners clockwise on screen) moved inwards by `by` along each edge's normal.
QPolygonF inset(const QPolygonF &poly, double by)
{
    const qsizetype n = poly.size();
    QList<QLineF> edges;
    for (qsizetype i = 0; i < n; ++i) {
        const QLineF e(poly[i], poly[(i + 1) % n]);
        const QPointF inward = QPointF(-e.dy(), e.dx()) / e.length() * by;
        edges.append(e.translated(inward));
    }
    QPolygonF out;
    for (qsizetype i = 0; i < n; ++i) {
        QPointF corner;
        edges[(i + n - 1) % n].intersects(edges[i], &corner);
        out << corner;
    }
    return out;
}

// The big icons and the scalable one are drawn from shapes, not pixels: the 32-pixel
// image's sheet, title strip, band and shadow on its 32-unit grid, with the one-pixel
// outline as a band one unit wide inside the sheet's edge.
struct Shape {
    QRgb colour;
    QList<QPolygonF> polygons;  // filled together, odd-even
};

constexpr double kGrid = 32;
const IconColours kIconColours{0xFFFFFFFF, 0xFF00FFFF, 0xFFC0C0C0, 0xFF000000, 0xFF808080};

QList<Shape> iconShapes()
{
    const Sheet s = sheetFor(int(kGrid));
    const QPolygonF sheet = quad(s.tl, s.tr, s.br, s.bl);
    const QPainterPath inside = closedPath(inset(sheet, 1));
    const auto polygons = [](const QPainterPath &path) { return path.toSubpathPolygons(); };
    const IconColours &c = kIconColours;
    return {
        {c.shadow, polygons(shadowOf(s, 2, kGrid))},
        {c.outline, {sheet}},
        {c.sheet, polygons(inside)},
        {c.title, polygons(inside.intersected(closedPath(titleQuad(s))))},
        {c.band, polygons(inside.intersected(closedPath(bandQuad(s))))},
    };
}

QImage drawShapes(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.scale(size / kGrid, size / kGrid);
    for (const Shape &shape : iconShapes()) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const QPolygonF &polygon : shape.polygons)
            path.addPolygon(polygon);
        p.fillPath(path, QColor::fromRgb(shape.colour));
    }
    return img;
}

QString svgNumber(double v)
{
    QString text = QString::number(v, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

IconImage indexed(const QImage &img, int bpp, const QList<QRgb> &palette)
{
    IconImage out;
    out.size = img.width();
    out.bitsPerPixel = bpp;
    out.palette = palette;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            const bool opaque = qAlpha(px) != 0;
            const qsizetype idx = opaque ? palette.indexOf(px) : 0;
            Q_ASSERT(idx >= 0);
            out.pixels.append(uchar(idx));
            out.opaque.append(opaque);
        }
    return out;
}

void putU16(QByteArray &b, quint16 v)
{
    rt::AppendLittleEndian(b, v, 2);
}

void putU32(QByteArray &b, quint32 v)
{
    rt::AppendLittleEndian(b, v, 4);
}

int rowBytes(int width, int bpp) { return (width * bpp + 31) / 32 * 4; }

// BITMAPINFOHEADER (height doubled for XOR + AND), palette, XOR bits, AND mask.
QByteArray iconDib(const IconImage &im)
{
    const int n = im.size;
    const int xorRow = rowBytes(n, im.bitsPerPixel);
    const int andRow = rowBytes(n, 1);
    QByteArray b;
    putU32(b, 40);
    putU32(b, quint32(n));
    putU32(b, quint32(2 * n));
    putU16(b, 1);
    putU16(b, quint16(im.bitsPerPixel));
    putU32(b, 0);  // uncompressed
    putU32(b, quint32((xorRow + andRow) * n));
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0);
    for (QRgb c : im.palette) {
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        b.append('\0');
    }
    const int perByte = 8 / im.bitsPerPixel;
    for (int y = n - 1; y >= 0; --y) {  // bottom-up
        QByteArray row(xorRow, '\0');
        for (int x = 0; x < n; ++x) {
            const int shift = 8 - im.bitsPerPixel * (x % perByte + 1);
            row[x / perByte] = char(uchar(row[x / perByte]) | (im.pixels[y * n + x] << shift));
        }
        b.append(row);
    }
    for (int y = n - 1; y >= 0; --y) {
        QByteArray row(andRow, '\0');
        for (int x = 0; x < n; ++x)
            if (!im.opaque[y * n + x])
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        b.append(row);
    }
    return b;
}

// BITMAPINFOHEADER (height doubled), 32-bit BGRA rows bottom-up, then the AND mask, which
// Windows still reads where it draws without alpha.
QByteArray iconDib32(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const int n = img.width();
    const int andRow = rowBytes(n, 1);
    QByteArray b;
    putU32(b, 40);
    putU32(b, quint32(n));
    putU32(b, quint32(2 * n));
    putU16(b, 1);
    putU16(b, 32);
    putU32(b, 0);
    putU32(b, quint32((4 * n + andRow) * n));
    for (int i = 0; i < 4; ++i)
        putU32(b, 0);
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            const QRgb c = img.pixel(x, y);
            b.append(char(qBlue(c)));
            b.append(char(qGreen(c)));
            b.append(char(qRed(c)));
            b.append(char(qAlpha(c)));
        }
    for (int y = n - 1; y >= 0; --y) {
        QByteArray row(andRow, '\0');
        for (int x = 0; x < n; ++x)
            if (qAlpha(img.pixel(x, y)) == 0)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        b.append(row);
    }
    return b;
}

struct IcoEntry {
    int size, bitsPerPixel, colours;
    QByteArray data;
};

QByteArray icoFile(const QList<IcoEntry> &entries)
{
    QByteArray b;
    putU16(b, 0);  // reserved
    putU16(b, 1);  // icon
    putU16(b, quint16(entries.size()));
    quint32 offset = 6 + 16 * quint32(entries.size());
    for (const IcoEntry &e : entries) {
        b.append(char(e.size >= 256 ? 0 : e.size));  // 0 stands for 256
        b.append(char(e.size >= 256 ? 0 : e.size));
        b.append(char(e.colours));
        b.append('\0');
        putU16(b, 1);  // planes
        putU16(b, quint16(e.bitsPerPixel));
        putU32(b, quint32(e.data.size()));
        putU32(b, offset);
        offset += quint32(e.data.size());
    }
    for (const IcoEntry &e : entries)
        b.append(e.data);
    return b;
}

QList<IcoEntry> programEntries()
{
    QList<IcoEntry> entries;
    for (const IconImage &im : iconImages())
        entries.append({im.size, im.bitsPerPixel, 1 << im.bitsPerPixel, iconDib(im)});  // 2 or 16 colours
    return entries;
}

}  // namespace

QImage IconImage::toImage() const
{
    QImage img(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int i = y * size + x;
            img.setPixel(x, y, opaque[i] ? palette[pixels[i]] : 0u);
        }
    return img;
}

QList<IconImage> iconImages()
{
    const IconColours &colour = kIconColours;
    // Black and white only: the title strip goes black, band and sheet white.
    const IconColours mono{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000};
    return {
        indexed(drawIcon(32, mono), 1, kPaletteMono),
        indexed(drawIcon(32, colour), 4, kPalette16),
        indexed(drawIcon(16, colour), 4, kPalette16),
    };
}

QByteArray iconIco()
{
    return icoFile(programEntries());
}

QByteArray shellIconIco()
{
    QList<IcoEntry> entries = programEntries();
    for (const int size : kShellIconSizes) {
        if (size < 256) {
            entries.append({size, 32, 0, iconDib32(iconPng(size))});
            continue;
        }
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        iconPng(size).save(&buf, "PNG", kPngQuality);
        entries.append({size, 32, 0, png});
    }
    return icoFile(entries);
}

QImage iconPng(int size)
{
    // Up to 32 pixels the icon's own images, whose pixels are placed by hand; above that
    // the shapes, smoothed.
    if (size <= 16)
        return iconImages()[2].toImage().scaled(size, size);
    if (size <= 32)
        return iconImages()[1].toImage().scaled(size, size);
    return drawShapes(size);
}

QImage iconMaskable(int size, QRgb ground)
{
    // The largest square inside that circle, drawn from the shapes at its own size.
    const int inner = int(size * 0.8 / std::sqrt(2.0));
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(ground);
    QPainter p(&img);
    const int at = (size - inner) / 2;
    p.drawImage(at, at, drawShapes(inner));
    p.end();
    return img;
}

QByteArray iconSvg()
{
    QString svg = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
        .arg(kGrid);
    for (const Shape &shape : iconShapes()) {
        QStringList data;
        for (QPolygonF polygon : shape.polygons) {
            if (polygon.size() > 1 && polygon.isClosed())
                polygon.removeLast();
            QStringList points;
            for (const QPointF &pt : polygon)
                points << svgNumber(pt.x()) + ' ' + svgNumber(pt.y());
            data << "M " + points.join(QLatin1String(" L ")) + " Z";
        }
        svg += QStringLiteral("  <path fill=\"%1\" fill-rule=\"evenodd\" d=\"%2\"/>\n")
                   .arg(QColor::fromRgb(shape.colour).name(), data.join(' '));
    }
    svg += QLatin1String("</svg>\n");
    return svg.toUtf8();
}

}  // namespace torvalen::art
