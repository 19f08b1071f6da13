// Checks the drawn picture and icon at the byte level, decoding the files here
// rather than through the code that wrote them.
#include "art.h"
#include "bytes.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

using namespace torvalen::art;

namespace {

// Reads an unsigned little-endian value of `width` bytes at `at`; a width of 1 or 2 reads that
// many bytes, and any other width reads 4. For example, 'B','M' at offset 0 with width 2 give 'B'
// | 'M' << 8.
quint32 le(const QByteArray &b, qsizetype at, int width)
{
    const rt::LittleEndian bytes({reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())});
    const auto i = std::size_t(at);
    return width == 1 ? bytes[i] : width == 2 ? bytes.u16(i) : bytes.u32(i);
}

// The BMP's pixel at picture coordinates (top-left origin), read from the raw rows.
QRgb bmpPixel(const QByteArray &bmp, int x, int y)
{
    // Rows are stored bottom-up from offset 54, each 344 bytes long (114 pixels times 3 is 342,
    // padded to a multiple of 4), with each pixel's bytes in blue, green, red order. For example,
    // y = 0 in the 74-row picture reads the file's last row, at 54 + 73 * 344 + 3x.
    const qsizetype at = 54 + qsizetype(kPictureHeight - 1 - y) * 344 + 3 * x;
    return qRgb(uchar(bmp[at + 2]), uchar(bmp[at + 1]), uchar(bmp[at]));
}

const QByteArray &bmp()
{
    // Drawn once per process and shared by every test, so builtFilesMatch and fixedFilesUnchanged
    // check the same bytes the pixel tests read.
    static const QByteArray bytes = pictureBmp();
    return bytes;
}

const QByteArray &ico()
{
    static const QByteArray bytes = iconIco();
    return bytes;
}

// Grows a rectangle over every pixel of `colour`; the result is an empty QRect when the colour
// never occurs.
QRect boundsOf(QRgb colour)
{
    QRect r;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            if (bmpPixel(bmp(), x, y) == colour)
                r |= QRect(x, y, 1, 1);
    return r;
}

// QRect(QPoint, QPoint) includes both corners, so the box is 46 pixels wide and 18 high.
const QRect kBox(QPoint(14, 8), QPoint(59, 25));  // the teal rectangle

// One icon image decoded straight from the ICO bytes.
struct Decoded {
    // palette holds 1 << bpp entries; andBit is row-major and top-down, at index y * size + x.
    int size = 0, bpp = 0;
    QList<QRgb> palette;
    QImage image;  // ARGB32, alpha 0 where the AND mask is set
    QList<bool> andBit;
};

// The entry's directory record lies at 6 + 16 * entry and holds its image's offset at +12. The
// image itself is a 40-byte BITMAPINFOHEADER, then 4 bytes per palette colour, then the XOR rows
// and the AND rows, each row padded to 4 bytes and both stored bottom-up.
Decoded decodeEntry(int entry)
{
    const QByteArray &b = ico();
    Decoded d;
    const qsizetype e = 6 + 16 * entry;
    const quint32 offset = le(b, e + 12, 4);
    d.size = int(le(b, offset + 4, 4));
    d.bpp = int(le(b, offset + 14, 2));
    const int colours = 1 << d.bpp;
    for (int i = 0; i < colours; ++i) {
        const qsizetype p = offset + 40 + 4 * i;
        d.palette.append(qRgb(uchar(b[p + 2]), uchar(b[p + 1]), uchar(b[p])));
    }
    const int n = d.size;
    // For example, 32 pixels at 4 bpp give XOR rows of (128 + 31) / 32 * 4 = 16 bytes and AND rows
    // of (32 + 31) / 32 * 4 = 4 bytes.
    const int xorRow = (n * d.bpp + 31) / 32 * 4, andRow = (n + 31) / 32 * 4;
    const qsizetype xorAt = offset + 40 + 4 * colours, andAt = xorAt + qsizetype(xorRow) * n;
    d.image = QImage(n, n, QImage::Format_ARGB32);
    for (int y = 0; y < n; ++y) {
        const int row = n - 1 - y;
        for (int x = 0; x < n; ++x) {
            const int bit = x * d.bpp;
            const uchar byte = uchar(b[xorAt + row * xorRow + bit / 8]);
            // Pixels are packed from the high bits down. At 4 bpp and x = 3, bit is 12, the byte
            // is the row's second, and the shift is 8 - 4 - 4 = 0, which gives the low nibble.
            const int idx = (byte >> (8 - d.bpp - bit % 8)) & (colours - 1);
            // The AND mask has one bit per pixel, also read from the high bit down: x = 9 is bit 6
            // of the row's second byte.
            const bool transparent = (uchar(b[andAt + row * andRow + x / 8]) >> (7 - x % 8)) & 1;
            d.andBit.append(transparent);
            // A masked pixel with index 0 becomes fully transparent 0. A masked pixel with any
            // other index becomes 0xDEADBEEF, the value icoTransparentCorners rejects. An unmasked
            // pixel takes its palette colour, whose alpha is 255.
            d.image.setPixel(x, y, transparent ? (idx == 0 ? 0u : 0xDEADBEEFu) : d.palette[idx]);
        }
    }
    return d;
}

// Counts only pixels with alpha 255, so the partly transparent edges of a smoothed image add no
// colours.
QSet<QRgb> opaqueColours(const QImage &img)
{
    QSet<QRgb> s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) == 255)
                s.insert(img.pixel(x, y));
    return s;
}

// Any alpha above 0 counts, even a faint smoothed edge; -1 means the column is empty.
int firstOpaqueRow(const QImage &img, int x)
{
    for (int y = 0; y < img.height(); ++y)
        if (qAlpha(img.pixel(x, y)) != 0)
            return y;
    return -1;
}

// The five colours of the 16-colour icon images, as iconDrawing_data lists them.
const QRgb kIconBlack = qRgb(0, 0, 0), kIconWhite = qRgb(255, 255, 255), kIconCyan = qRgb(0, 255, 255),
           kIconLight = qRgb(192, 192, 192), kIconGrey = qRgb(128, 128, 128);

// The icon colour a smoothed pixel stands for: 0 for the transparent ground.
QRgb nearestIconColour(QRgb px)
{
    // Alpha below 128 counts as ground. Otherwise the result is the nearest colour by squared RGB
    // distance, and a tie keeps the earlier colour in list order. For example, (200,200,200) is
    // 192 from light and 9075 from white.
    if (qAlpha(px) < 128)
        return 0;
    QRgb best = 0;
    int bestDistance = INT_MAX;
    for (QRgb c : {kIconBlack, kIconWhite, kIconCyan, kIconLight, kIconGrey}) {
        const int dr = qRed(px) - qRed(c), dg = qGreen(px) - qGreen(c), db = qBlue(px) - qBlue(c);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = c;
        }
    }
    return best;
}

QImage decodePng(const QByteArray &bytes)
{
    QImage img;
    // Bytes that are not a readable PNG give a null image.
    if (!img.loadFromData(bytes, "PNG"))
        return {};
    // Made ARGB32 so that pixel() can be compared directly with the decoded ICO images and with
    // plain qRgb values.
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Encodes the image as PNG, so that a test decoding the result checks what a saved file would
// hold, not only the image in memory.
QByteArray pngBytes(const QImage &img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The SVG icon read back and painted at `size`, taking only what the writer may use:
// <path> elements with a fill colour, the odd-even rule and absolute M, L and Z.
QImage paintSvg(const QByteArray &svg, int size, QString *error)
{
    QXmlStreamReader xml(svg);
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    bool sawRoot = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // The first start element must be the SVG root, in the SVG namespace.
        if (!sawRoot) {
            sawRoot = true;
            if (xml.name() != QLatin1String("svg")
                || xml.namespaceUri() != QLatin1String("http://www.w3.org/2000/svg")) {
                *error = "root is not an SVG element: " + xml.name().toString();
                return {};
            }
            // Its viewBox must be the four words "0 0 s s", separated by single spaces.
            const QStringList box = a.value("viewBox").toString().split(' ');
            if (box.size() != 4 || box[0] != "0" || box[1] != "0" || box[2] != box[3]) {
                *error = "viewBox is not a square from 0 0: " + a.value("viewBox").toString();
                return {};
            }
            // For example, a viewBox of 0 0 32 32 painted at 256 is scaled by 8.
            p.scale(size / box[2].toDouble(), size / box[3].toDouble());
            continue;
        }
        // Every element after the root must be a path with fill-rule="evenodd".
        if (xml.name() != QLatin1String("path") || a.value("fill-rule") != QLatin1String("evenodd")) {
            *error = "unexpected element or fill rule: " + xml.name().toString();
            return {};
        }
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        // Splits the path data on spaces only, so "M 1 2" is read, while "M1,2" and relative
        // commands end as unexpected path data.
        const QStringList words = a.value("d").toString().split(' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString &w = words[i];
            if (w == "Z") {
                path.closeSubpath();
            } else if ((w == "M" || w == "L") && i + 2 < words.size()) {
                const QPointF pt(words[i + 1].toDouble(), words[i + 2].toDouble());
                if (w == "M")
                    path.moveTo(pt);
                else
                    path.lineTo(pt);
                i += 2;
            } else {
                *error = "unexpected path data: " + w;
                return {};
            }
        }
        // Each path is filled in document order, so a later path is painted over an earlier one,
        // with antialiasing.
        p.fillPath(path, QColor(a.value("fill").toString()));
    }
    // A malformed document is still caught after the loop, through the reader's own error.
    if (xml.hasError()) {
        *error = xml.errorString();
        return {};
    }
    return img;
}

}  // namespace

// QtTest runs the private slots in their declared order, and each slot ending in _data supplies
// the rows for the test slot of the same name.
class TstArt : public QObject {
    Q_OBJECT
private slots:
    void bmpHeader_data();
    void bmpHeader();
    void bmpRowsPadded();
    void picturePixels_data();
    void picturePixels();
    void whiteOutsideShapes_data();
    void whiteOutsideShapes();
    void shapeBounds_data();
    void shapeBounds();
    void rectangleOutlineUnbroken();
    void orangeFillsLeftOfStroke();
    void onlySixColours();

    void icoHeader();
    void icoEntries_data();
    void icoEntries();
    void icoTransparentCorners_data();
    void icoTransparentCorners();
    void icoReadByQt_data();
    void icoReadByQt();
    void shellIconReadByQt();
    void iconDrawing_data();
    void iconDrawing();
    void png_data();
    void png();
    void largeIconsDrawn_data();
    void largeIconsDrawn();
    void largeIconsFollowSmallImage_data();
    void largeIconsFollowSmallImage();
    void svgDrawsLargeIcons_data();
    void svgDrawsLargeIcons();
    void maskableKeepsToTheSafeZone_data();
    void maskableKeepsToTheSafeZone();

    void builtFilesMatch();
    void fixedFilesUnchanged_data();
    void fixedFilesUnchanged();
};

void TstArt::bmpHeader_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("expected");
    // The two signature bytes, read little-endian, so 'B' is the low byte.
    QTest::newRow("signature BM") << 0 << 2 << quint32('B' | ('M' << 8));
    // 54 header bytes plus 344 * 74 = 25456 bytes of rows.
    QTest::newRow("file size") << 2 << 4 << 25510u;
    QTest::newRow("reserved") << 6 << 4 << 0u;
    QTest::newRow("data offset") << 10 << 4 << 54u;
    QTest::newRow("info header size") << 14 << 4 << 40u;
    QTest::newRow("width") << 18 << 4 << 114u;
    // A positive height means bottom-up rows, which bmpPixel relies on.
    QTest::newRow("height, bottom-up") << 22 << 4 << 74u;
    QTest::newRow("planes") << 26 << 2 << 1u;
    QTest::newRow("bits per pixel") << 28 << 2 << 24u;
    QTest::newRow("no compression") << 30 << 4 << 0u;
    QTest::newRow("image size") << 34 << 4 << 344u * 74u;
    QTest::newRow("x pixels per metre") << 38 << 4 << 3790u;
    QTest::newRow("y pixels per metre") << 42 << 4 << 3800u;
    QTest::newRow("palette colours") << 46 << 4 << 0u;
}

void TstArt::bmpHeader()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, expected);
    QCOMPARE(bmp().size(), 25510);
    QCOMPARE(le(bmp(), offset, width), expected);
}

void TstArt::bmpRowsPadded()
{
    // 114 * 3 = 342 bytes of pixels, then two zero bytes to reach 344.
    for (int row = 0; row < kPictureHeight; ++row) {
        // Row `row` starts at 54 + row * 344; its pixel bytes end 342 bytes later.
        const qsizetype end = 54 + qsizetype(row) * 344 + 342;
        QCOMPARE(int(bmp()[end]), 0);
        QCOMPARE(int(bmp()[end + 1]), 0);
    }
}

void TstArt::picturePixels_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");
    // Points on the shapes' corners, edges and ends, plus two inside the picture's own corners.
    QTest::newRow("rectangle top-left corner") << QPoint(14, 8) << kTeal;
    QTest::newRow("rectangle bottom-right corner") << QPoint(59, 25) << kTeal;
    QTest::newRow("rectangle left side") << QPoint(14, 16) << kTeal;
    QTest::newRow("rectangle inside") << QPoint(30, 16) << kWhite;
    QTest::newRow("ellipse leftmost") << QPoint(30, 33) << kRed;
    QTest::newRow("ellipse rightmost") << QPoint(79, 33) << kRed;
    QTest::newRow("ellipse bottom") << QPoint(55, 46) << kRed;
    QTest::newRow("orange fill") << QPoint(40, 30) << kOrange;
    QTest::newRow("orange right of rectangle") << QPoint(62, 22) << kOrange;
    QTest::newRow("ellipse within rectangle not filled") << QPoint(50, 22) << kWhite;
    QTest::newRow("ellipse right of stroke not filled") << QPoint(70, 35) << kWhite;
    QTest::newRow("blue stroke middle") << QPoint(53, 34) << kBlue;
    QTest::newRow("blue stroke lower end") << QPoint(23, 52) << kBlue;
    QTest::newRow("blue stroke upper end") << QPoint(84, 15) << kBlue;
    QTest::newRow("yellow stroke left") << QPoint(15, 46) << kYellow;
    QTest::newRow("yellow stroke middle") << QPoint(20, 45) << kYellow;
    QTest::newRow("yellow stroke right") << QPoint(25, 43) << kYellow;
    QTest::newRow("top-left corner") << QPoint(0, 0) << kWhite;
    QTest::newRow("bottom-right corner") << QPoint(113, 73) << kWhite;
}

void TstArt::picturePixels()
{
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);
    // Compared as hex strings so that a failure prints both colours readably; the mask keeps the
    // expected value to 32 bits.
    QCOMPARE(QString::number(bmpPixel(bmp(), at.x(), at.y()), 16),
             QString::number(colour & 0xFFFFFFFF, 16));
}

void TstArt::whiteOutsideShapes_data()
{
    QTest::addColumn<QRect>("area");
    // The areas overlap; together they cover everything outside the shapes' bounds.
    QTest::newRow("cut off at the right of the 97 px box") << QRect(94, 0, 20, 74);
    QTest::newRow("cut off below the 65 px box") << QRect(0, 62, 114, 12);
    QTest::newRow("above the shapes") << QRect(0, 0, 114, 8);
    QTest::newRow("left of the shapes") << QRect(0, 0, 14, 74);
    QTest::newRow("right of the shapes") << QRect(87, 0, 27, 74);
    QTest::newRow("below the shapes") << QRect(0, 55, 114, 19);
}

void TstArt::whiteOutsideShapes()
{
    QFETCH(QRect, area);
    // QRect's right() and bottom() are inclusive, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (bmpPixel(bmp(), x, y) != kWhite)
                QFAIL(qPrintable(QStringLiteral("(%1,%2) not white").arg(x).arg(y)));
}

void TstArt::shapeBounds_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRect>("bounds");
    // Each colour's whole extent must equal these inclusive rectangles exactly, so a stray pixel
    // anywhere widens the bounds and fails.
    QTest::newRow("teal rectangle") << kTeal << kBox;
    QTest::newRow("red ellipse") << kRed << QRect(QPoint(30, 19), QPoint(79, 46));
    QTest::newRow("blue stroke") << kBlue << QRect(QPoint(20, 13), QPoint(86, 54));
    QTest::newRow("yellow stroke") << kYellow << QRect(QPoint(14, 43), QPoint(26, 46));
}

void TstArt::shapeBounds()
{
    QFETCH(QRgb, colour);
    QFETCH(QRect, bounds);
    QCOMPARE(boundsOf(colour), bounds);
}

void TstArt::rectangleOutlineUnbroken()
{
    for (int x = kBox.left(); x <= kBox.right(); ++x) {
        QCOMPARE(bmpPixel(bmp(), x, kBox.top()), kTeal);
        QCOMPARE(bmpPixel(bmp(), x, kBox.bottom()), kTeal);
    }
    for (int y = kBox.top(); y <= kBox.bottom(); ++y) {
        QCOMPARE(bmpPixel(bmp(), kBox.left(), y), kTeal);
        QCOMPARE(bmpPixel(bmp(), kBox.right(), y), kTeal);
    }
    // Bounds equal to the outline's extent mean no teal lies outside it, and the loop below finds
    // none inside.
    QCOMPARE(boundsOf(kTeal), kBox);  // and one pixel wide: nothing inside is teal
    for (int y = kBox.top() + 1; y < kBox.bottom(); ++y)
        for (int x = kBox.left() + 1; x < kBox.right(); ++x)
            QVERIFY(bmpPixel(bmp(), x, y) != kTeal);
}

void TstArt::orangeFillsLeftOfStroke()
{
    // Flood from the border through white and orange: what it reaches lies
    // outside every outline; what it cannot reach is enclosed.
    const int w = kPictureWidth, h = kPictureHeight;
    // Indexed as y * w + x, like the picture's rows.
    QList<bool> outside(w * h, false);
    QList<QPoint> todo;
    for (int x = 0; x < w; ++x)
        todo << QPoint(x, 0) << QPoint(x, h - 1);
    for (int y = 0; y < h; ++y)
        todo << QPoint(0, y) << QPoint(w - 1, y);
    // A stack flood over four neighbours; points out of range or already marked are skipped when
    // taken, so the repeated border seeds do no harm.
    while (!todo.isEmpty()) {
        const QPoint p = todo.takeLast();
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h || outside[p.y() * w + p.x()])
            continue;
        const QRgb c = bmpPixel(bmp(), p.x(), p.y());
        if (c != kWhite && c != kOrange)
            continue;
        outside[p.y() * w + p.x()] = true;
        todo << p + QPoint(1, 0) << p - QPoint(1, 0) << p + QPoint(0, 1) << p - QPoint(0, 1);
    }

    int orange = 0;
    for (int y = 0; y < h; ++y) {
        // pastStroke resets on each row and turns true at the row's first blue pixel from the
        // left.
        bool pastStroke = false;
        for (int x = 0; x < w; ++x) {
            const QRgb c = bmpPixel(bmp(), x, y);
            const QString where = QStringLiteral("(%1,%2)").arg(x).arg(y);
            if (c == kBlue)
                pastStroke = true;
            if (c == kOrange) {
                ++orange;
                QVERIFY2(!outside[y * w + x], qPrintable("orange leaks out at " + where));
                QVERIFY2(!kBox.contains(x, y), qPrintable("orange inside the rectangle at " + where));
                QVERIFY2(!pastStroke, qPrintable("orange right of the stroke at " + where));
            }
            // White that the flood could not reach and that lies outside the rectangle must lie
            // right of the stroke: the part of the ellipse left unfilled.
            if (c == kWhite && !outside[y * w + x] && !kBox.contains(x, y))
                QVERIFY2(pastStroke, qPrintable("unfilled ellipse at " + where));
        }
    }
    // More than 100 orange pixels, so that a picture with no fill at all fails.
    QVERIFY(orange > 100);
}

void TstArt::onlySixColours()
{
    QSet<QRgb> seen;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            seen.insert(bmpPixel(bmp(), x, y));
    // Set equality: any in-between colour, such as a smoothed edge, fails the test.
    const QSet<QRgb> six{kWhite, kTeal, kRed, kOrange, kBlue, kYellow};
    QCOMPARE(seen, six);
}

void TstArt::icoHeader()
{
    // Reserved 0, type 1 (icon), three images.
    QCOMPARE(le(ico(), 0, 2), 0u);
    QCOMPARE(le(ico(), 2, 2), 1u);
    QCOMPARE(le(ico(), 4, 2), 3u);
    // The third directory record starts at 6 + 16 * 2 = 38. Its offset plus its byte count must
    // equal the file's size, so the last image ends the file.
    const quint32 last = 6 + 16 * 2;
    QCOMPARE(le(ico(), last + 12, 4) + le(ico(), last + 8, 4), quint32(ico().size()));
}

void TstArt::icoEntries_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("colourCount");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("bytes");
    // bytes = 40 header + 4 per palette entry + XOR rows + AND rows (4-byte aligned)
    QTest::newRow("32x32 2 colours") << 0 << 32 << 1 << 2 << 54 << 40 + 8 + 128 + 128;
    // At 4 bpp each XOR row is 16 bytes, so 32 rows give 512 and the entry is 744 bytes; it starts
    // at 54 + 304.
    QTest::newRow("32x32 16 colours") << 1 << 32 << 4 << 16 << 54 + 304 << 40 + 64 + 512 + 128;
    // At 16 pixels the XOR rows are 8 bytes and the AND rows 4, so the entry ends at 358 + 744 +
    // 296.
    QTest::newRow("16x16 16 colours") << 2 << 16 << 4 << 16 << 54 + 304 + 744 << 40 + 64 + 128 + 64;
}

void TstArt::icoEntries()
{
    QFETCH(int, entry);
    QFETCH(int, size);
    QFETCH(int, bpp);
    QFETCH(int, colourCount);
    QFETCH(int, offset);
    QFETCH(int, bytes);
    const QByteArray &b = ico();
    const int e = 6 + 16 * entry;
    // Width and height, one byte each.
    QCOMPARE(le(b, e + 0, 1), quint32(size));
    QCOMPARE(le(b, e + 1, 1), quint32(size));
    QCOMPARE(le(b, e + 2, 1), quint32(colourCount));
    // The reserved byte.
    QCOMPARE(le(b, e + 3, 1), 0u);
    QCOMPARE(le(b, e + 4, 2), 1u);  // planes
    QCOMPARE(le(b, e + 6, 2), quint32(bpp));
    QCOMPARE(le(b, e + 8, 4), quint32(bytes));
    QCOMPARE(le(b, e + 12, 4), quint32(offset));
    QVERIFY(offset + bytes <= b.size());

    // The DIB itself: BITMAPINFOHEADER, height doubled for the AND mask.
    QCOMPARE(le(b, offset + 0, 4), 40u);
    QCOMPARE(le(b, offset + 4, 4), quint32(size));
    // The XOR and AND images stacked, hence twice the height.
    QCOMPARE(le(b, offset + 8, 4), quint32(2 * size));
    QCOMPARE(le(b, offset + 12, 2), 1u);
    QCOMPARE(le(b, offset + 14, 2), quint32(bpp));
    QCOMPARE(le(b, offset + 16, 4), 0u);  // uncompressed
    // The image size is everything after the header and palette: for entry 0, 304 - 40 - 8 = 256,
    // the XOR and AND rows.
    QCOMPARE(le(b, offset + 20, 4), quint32(bytes - 40 - 4 * colourCount));
    QCOMPARE(le(b, offset + 32, 4), 0u);  // all palette entries used
    for (int i = 0; i < colourCount; ++i)
        QCOMPARE(le(b, offset + 40 + 4 * i + 3, 1), 0u);  // RGBQUAD reserved byte
}

void TstArt::icoTransparentCorners_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("32x32 2 colours") << 0;
    QTest::newRow("32x32 16 colours") << 1;
    QTest::newRow("16x16 16 colours") << 2;
}

void TstArt::icoTransparentCorners()
{
    QFETCH(int, entry);
    const Decoded d = decodeEntry(entry);
    const int n = d.size;
    for (const QPoint &p : {QPoint(0, 0), QPoint(n - 1, 0), QPoint(0, n - 1), QPoint(n - 1, n - 1)}) {
        // All four corners must be masked and carry colour index 0.
        QVERIFY(d.andBit[p.y() * n + p.x()]);
        // Transparent pixels carry colour 0 (black), so the screen shows through unchanged.
        QCOMPARE(d.image.pixel(p), 0u);
    }
    // The centre pixel must not be masked.
    QVERIFY(!d.andBit[(n / 2) * n + n / 2]);  // the sheet is opaque
    // No transparent pixel with a non-zero colour anywhere.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            QVERIFY2(d.image.pixel(x, y) != 0xDEADBEEFu,
                     qPrintable(QStringLiteral("colour under mask at (%1,%2)").arg(x).arg(y)));
}

void TstArt::icoReadByQt_data()
{
    // The same three entries.
    icoTransparentCorners_data();
}

void TstArt::icoReadByQt()
{
    QFETCH(int, entry);
    // A copy, because QBuffer needs a QByteArray it can point to without const, and ico() hands
    // out a const reference.
    QByteArray bytes = ico();
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "ico");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(reader.imageCount(), 3);
    QVERIFY(reader.jumpToImage(entry));
    const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));

    const Decoded d = decodeEntry(entry);
    QCOMPARE(read.size(), QSize(d.size, d.size));
    for (int y = 0; y < d.size; ++y)
        for (int x = 0; x < d.size; ++x) {
            const QRgb mine = d.image.pixel(x, y), qts = read.pixel(x, y);
            // Where the local decoder gives a transparent pixel, only Qt's alpha is compared, not
            // its colour.
            if (qAlpha(mine) == 0)
                QCOMPARE(qAlpha(qts), 0);
            else
                QCOMPARE(qts, mine);
        }
    // And the in-memory image the PNGs are made from agrees with the file.
    QCOMPARE(iconImages()[entry].toImage(), d.image);
}

// The shell icon: the program icon's three images as they are, then each large size as
// iconPng() draws it, 32-bit with alpha, and 256 px as a PNG.
void TstArt::shellIconReadByQt()
{
    QByteArray bytes = shellIconIco();
    // Twelve bytes cover every field of a record before its 4-byte offset. The shell icon's
    // directory holds more records, so its images start later.
    for (int i = 0; i < 3; ++i) // the same entries but for where the image starts
        QCOMPARE(bytes.mid(6 + 16 * i, 12), ico().mid(6 + 16 * i, 12));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "ico");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(reader.imageCount(), 3 + int(std::size(kShellIconSizes)));
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
        // The first three images must equal the program icon's images; each one after them must
        // equal iconPng at its listed size.
        const QImage want = i < 3 ? iconImages()[i].toImage() : iconPng(kShellIconSizes[i - 3]);
        QCOMPARE(read.size(), want.size());
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb mine = want.pixel(x, y), qts = read.pixel(x, y);
                if (qAlpha(mine) == 0)
                    QCOMPARE(qAlpha(qts), 0);
                else
                    QCOMPARE(qts, mine);
            }
    }
    // The eighth directory record, at 6 + 16 * 7 = 118, which the test takes as the 256 px image.
    const quint32 last = 6 + 16 * 7;
    // Only the offset's three low bytes are assembled, which is enough for offsets below 16 MiB.
    const quint32 offset = quint8(bytes[last + 12]) | quint8(bytes[last + 13]) << 8 | quint8(bytes[last + 14]) << 16;
    // The image must begin with the eight-byte PNG signature.
    QVERIFY2(bytes.mid(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8), "the 256 px image is not a PNG");
    QCOMPARE(bytes[last], '\0'); // 0 stands for 256
}

void TstArt::iconDrawing_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<QRgb>>("colours");
    // The 2-colour image may use only black and white; the 16-colour ones use all five.
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), cyan = qRgb(0, 255, 255),
               light = qRgb(192, 192, 192), grey = qRgb(128, 128, 128);
    QTest::newRow("32x32 2 colours") << 0 << QList<QRgb>{black, white};
    QTest::newRow("32x32 16 colours") << 1 << QList<QRgb>{black, white, cyan, light, grey};
    QTest::newRow("16x16 16 colours") << 2 << QList<QRgb>{black, white, cyan, light, grey};
}

void TstArt::iconDrawing()
{
    QFETCH(int, entry);
    QFETCH(QList<QRgb>, colours);
    const Decoded d = decodeEntry(entry);
    const QImage &img = d.image;
    const int n = d.size;
    QCOMPARE(opaqueColours(img), QSet<QRgb>(colours.begin(), colours.end()));

    // Perspective: the top edge falls to the right.
    const int topLeft = firstOpaqueRow(img, n / 4), topRight = firstOpaqueRow(img, 3 * n / 4);
    QVERIFY(topLeft >= 0);
    QVERIFY2(topLeft < topRight, qPrintable(QStringLiteral("%1 !< %2").arg(topLeft).arg(topRight)));

    // Outline on top, then the title strip; white sheet in the middle.
    const int mid = n / 2, top = firstOpaqueRow(img, mid);
    QCOMPARE(img.pixel(mid, top), qRgb(0, 0, 0));
    if (colours.contains(qRgb(0, 255, 255)))
        QCOMPARE(img.pixel(mid, top + 1), qRgb(0, 255, 255));
    // Row 24 at 32 pixels, or row 12 at 16.
    QCOMPARE(img.pixel(mid, n * 3 / 4), qRgb(255, 255, 255));

    // The shadow, where there is grey, lies only in the lower right quarter.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (img.pixel(x, y) == qRgb(128, 128, 128))
                QVERIFY(x >= n / 2 && y >= n / 2);
}

void TstArt::png_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("from");  // the icon entry it must equal
    // The 16 px PNG must equal entry 2 and the 32 px PNG entry 1, both of them 16-colour images.
    QTest::newRow("16") << 16 << 2;
    QTest::newRow("32") << 32 << 1;
}

void TstArt::png()
{
    // Small desktop icons are the program icon's own hand-placed images, pixel for pixel.
    QFETCH(int, size);
    QFETCH(int, from);
    // Round-tripped through PNG encoding, so the test checks what a written file would hold.
    const QImage img = decodePng(pngBytes(iconPng(size)));
    QCOMPARE(img.size(), QSize(size, size));
    const QImage src = decodeEntry(from).image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb a = img.pixel(x, y), b = src.pixel(x, y);
            if (qAlpha(b) == 0)
                QCOMPARE(qAlpha(a), 0);
            else
                QCOMPARE(a, b);
        }
}

void TstArt::largeIconsDrawn_data()
{
    QTest::addColumn<int>("size");
    // Points are in the 32-pixel image's coordinates and scaled to each size in largeIconsDrawn.
    QTest::addColumn<QPointF>("at");  // on the 32-pixel image's grid
    QTest::addColumn<QRgb>("colour"); // 0: transparent
    for (int size : {48, 64, 128, 256}) {
        // addRow returns a pointer to the row's data, dereferenced for streaming; the row's name
        // carries the size first.
        const auto row = [size](const char *what) {
            return &QTest::addRow("%d %s", size, what);
        };
        *row("outline, left edge") << size << QPointF(1.5, 16) << kIconBlack;
        *row("outline, right edge") << size << QPointF(27.5, 18) << kIconBlack;
        *row("outline, bottom edge") << size << QPointF(14.5, 27) << kIconBlack;
        *row("title strip") << size << QPointF(14, 9.5) << kIconCyan;
        *row("band under it") << size << QPointF(14, 12.7) << kIconLight;
        *row("sheet") << size << QPointF(14, 20) << kIconWhite;
        *row("shadow, right") << size << QPointF(29, 22) << kIconGrey;
        *row("shadow, bottom") << size << QPointF(24, 27.6) << kIconGrey;
        *row("no shadow at the upper right") << size << QPointF(29, 12) << QRgb(0);
        *row("no shadow at the lower left") << size << QPointF(5, 30) << QRgb(0);
        *row("ground, top left") << size << QPointF(0.5, 0.5) << QRgb(0);
        *row("ground, bottom right") << size << QPointF(31.5, 31.5) << QRgb(0);
    }
}

void TstArt::largeIconsDrawn()
{
    // The outline and the shadow, too thin to be checked against the 32-pixel image below,
    // keep their colour and place at every large size.
    QFETCH(int, size);
    QFETCH(QPointF, at);
    QFETCH(QRgb, colour);
    const QImage img = decodePng(pngBytes(iconPng(size)));
    QCOMPARE(img.size(), QSize(size, size));
    // For example, (1.5, 16) lands on pixel (2, 24) at size 48 and on (12, 128) at size 256.
    const QPoint pixel(int(at.x() * size / 32.0), int(at.y() * size / 32.0));
    // The pixel is reduced to its nearest icon colour, or 0 for ground, before the hex comparison.
    QCOMPARE(QString::number(nearestIconColour(img.pixel(pixel)), 16), QString::number(colour, 16));
}

void TstArt::largeIconsFollowSmallImage_data()
{
    QTest::addColumn<int>("size");
    for (int size : {48, 64, 128, 256})
        QTest::addRow("%d", size) << size;
}

void TstArt::largeIconsFollowSmallImage()
{
    // Wherever the 32-pixel image is one colour all round a pixel, the large icon shows
    // that colour at the same place: the same sheet, strip, band and ground, only finer.
    QFETCH(int, size);
    // Entry 1 is the 16-colour 32-pixel image.
    const QImage small = decodeEntry(1).image;
    const QImage large = decodePng(pngBytes(iconPng(size)));
    QCOMPARE(large.size(), QSize(size, size));
    // Drawn with smooth edges, not enlarged: an enlargement keeps the 16-colour palette.
    QVERIFY2(opaqueColours(large).size() > 16, qPrintable(QString::number(opaqueColours(large).size())));
    QSet<QRgb> seen;
    // The outermost row and column are left out, so that every 3x3 neighbourhood lies inside the
    // image.
    for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x) {
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -1; dx <= 1 && uniform; ++dx)
                    uniform = small.pixel(x + dx, y + dy) == small.pixel(x, y);
            if (!uniform)
                continue;
            const QRgb expected = small.pixel(x, y);
            // The small pixel's centre scaled to the large size: x = 14 at size 48 gives int(14.5
            // * 1.5) = 21.
            const int lx = int((x + 0.5) * size / 32), ly = int((y + 0.5) * size / 32);
            if (nearestIconColour(large.pixel(lx, ly)) != expected)
                QFAIL(qPrintable(QStringLiteral("(%1,%2) of the 32-pixel image is %3, (%4,%5) is %6")
                                     .arg(x).arg(y).arg(expected, 0, 16).arg(lx).arg(ly)
                                     .arg(large.pixel(lx, ly), 0, 16)));
            seen.insert(expected);
        }
    // The uniform areas must together show exactly ground, white, cyan and light. The outline and
    // the shadow have no uniform 3x3 area, so largeIconsDrawn checks them instead.
    QCOMPARE(seen, (QSet<QRgb>{0, kIconWhite, kIconCyan, kIconLight}));
}

void TstArt::svgDrawsLargeIcons_data()
{
    largeIconsFollowSmallImage_data();
}

void TstArt::svgDrawsLargeIcons()
{
    // The scalable icon, painted at a size, is the PNG drawn at that size.
    QFETCH(int, size);
    QString error;
    const QImage fromSvg = paintSvg(iconSvg(), size, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QImage png = decodePng(pngBytes(iconPng(size)));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb a = fromSvg.pixel(x, y), b = png.pixel(x, y);
            // The worst channel difference between the two pixels. Colour channels count only
            // where the PNG pixel has some alpha, so fully transparent ground compares by alpha
            // alone.
            const int worst = std::max({std::abs(qAlpha(a) - qAlpha(b)),
                                        qAlpha(b) ? std::abs(qRed(a) - qRed(b)) : 0,
                                        qAlpha(b) ? std::abs(qGreen(a) - qGreen(b)) : 0,
                                        qAlpha(b) ? std::abs(qBlue(a) - qBlue(b)) : 0});
            // Any channel off by more than 4 fails.
            if (worst > 4)
                QFAIL(qPrintable(QStringLiteral("(%1,%2): SVG %3, PNG %4")
                                     .arg(x).arg(y).arg(a, 8, 16).arg(b, 8, 16)));
        }
}

void TstArt::maskableKeepsToTheSafeZone_data()
{
    QTest::addColumn<int>("size");
    // Two sizes: 192 and 512.
    for (int size : {192, 512})
        QTest::addRow("%d", size) << size;
}

void TstArt::maskableKeepsToTheSafeZone()
{
    // A launcher may cut away anything outside the middle circle of 80% of the side: there
    // the icon is ground only, opaque, and the drawing inside fills most of what is left.
    QFETCH(int, size);
    // An opaque ground colour, so that drawn pixels differ from it.
    constexpr QRgb ground = 0xFFF0F0F0;
    const QImage img = decodePng(pngBytes(iconMaskable(size, ground)));
    QCOMPARE(img.size(), QSize(size, size));
    // A radius of 0.4 of the side is a circle 80% across: at 192, centre 96 and radius 76.8.
    const double centre = size / 2.0, radius = size * 0.4;
    QRect drawn;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb c = img.pixel(x, y);
            // Every pixel must be opaque, ground included.
            QCOMPARE(qAlpha(c), 255);
            if (c == ground)
                continue;
            drawn |= QRect(x, y, 1, 1);
            // The pixel's centre, not its corner, is tested against the circle.
            const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
            if (dx * dx + dy * dy > radius * radius)
                QFAIL(qPrintable(QStringLiteral("(%1,%2) is drawn outside the safe circle").arg(x).arg(y)));
        }
    // The drawing's bounds must reach two fifths of the side each way: 76 at 192, 204 at 512.
    QVERIFY2(drawn.width() >= size * 2 / 5 && drawn.height() >= size * 2 / 5,
             qPrintable(QStringLiteral("drawing only %1 x %2").arg(drawn.width()).arg(drawn.height())));
}

void TstArt::builtFilesMatch()
{
    // The files the build drew must be the current drawing, byte for byte.
    QFile b(QStringLiteral(TORVALEN_PICTURE_BMP));
    QVERIFY2(b.open(QIODevice::ReadOnly), qPrintable(b.fileName()));
    QCOMPARE(b.readAll(), bmp());
    QFile i(QStringLiteral(TORVALEN_ICON_ICO));
    QVERIFY2(i.open(QIODevice::ReadOnly), qPrintable(i.fileName()));
    QCOMPARE(i.readAll(), ico());
}

void TstArt::fixedFilesUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("sha256");
    // Each hash is a lowercase hex string, the form toHex produces, so it can be compared
    // directly.
    QTest::newRow("the window's picture") << bmp()
        << QByteArray("73cfb5b5ba0ce7288bb12c0b892741ed4b280addb8a3e7f853c5bbe8ee68de30");
    QTest::newRow("the program icon, three images") << ico()
        << QByteArray("ceb7c04ebb10236c2dd552f369ded6eb553ae389df70e60a573b507896a42964");
}

void TstArt::fixedFilesUnchanged()
{
    // The picture and the program's own icon are finished art: drawing code shared with
    // the desktop icons may change, these bytes may not.
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, sha256);
    // Any change to a single byte changes the hash, so the drawing must match exactly.
    QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), sha256);
}

// QTEST_MAIN makes the program's main. The moc output is included here because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(TstArt)
#include "tst_art.moc"
