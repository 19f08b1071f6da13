// The picture and icon decoders give what Qt's image reader gives for the same bytes, at every
// depth a picture may have, and take nothing they cannot read in full.
#include "art.h"
#include "bytes.h"
#include "image.h"
#include "qt/images.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>

namespace {

std::span<const std::uint8_t> Span(const QByteArray &b)
{
    return {reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())};
}

// The core's decoders, seen as the Qt host hands them to Qt: null or empty where they take nothing.
QImage DecodedBmp(const QByteArray &bmp)
{
    return rt::qt::PictureOf(rt::DecodeBmp(Span(bmp)));
}

QList<QImage> DecodedIco(const QByteArray &ico)
{
    QList<QImage> images;
    for (const rt::Image &image : rt::DecodeIco(Span(ico)))
        images.append(rt::qt::ToQImage(image).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return images;
}

// Every image Qt's reader finds in the bytes, with the plugins it has.
QList<QImage> QtImages(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QList<QImage> images;
    const int count = qMax(reader.imageCount(), 1);
    for (int i = 0; i < count && reader.jumpToImage(i); ++i)
        images.append(reader.read());
    if (images.isEmpty())
        images.append(reader.read()); // readers that cannot jump read their one image
    images.removeAll(QImage());
    return images;
}

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qWarning("cannot write %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// A little picture with every colour different, so that a mirrored or shifted row shows.
QImage Gradient(int w, int h, QImage::Format format)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, (x * 7 + y * 13) & 0xFF, format == QImage::Format_ARGB32 ? (x + y) % 3 * 127 : 255));
    return image;
}

// A BMP as a top-down one: negative height, rows reversed.
QByteArray TopDown(const QByteArray &bmp)
{
    QByteArray b = bmp;
    const rt::LittleEndian header(Span(bmp));
    const std::uint32_t offset = header.u32(10);
    const std::int32_t width = header.i32(18);
    const std::int32_t height = header.i32(22);
    const int bits = header.u16(28);
    const int stride = (width * bits + 31) / 32 * 4;
    QByteArray rows;
    for (int y = height - 1; y >= 0; --y)
        rows.append(bmp.mid(offset + y * stride, stride));
    b.replace(offset, rows.size(), rows);
    const std::uint32_t negative = std::uint32_t(-height);
    for (int i = 0; i < 4; ++i)
        b[22 + i] = char(negative >> (8 * i));
    return b;
}

// A 5 x 3 BMP of 1, 4 or 8 bits that uses `colours` entries of its palette, fewer than the
// depth allows where the file lists fewer; Qt writes no 4-bit BMP.
QByteArray PalettedBmp(int bits, int colours)
{
    const int width = 5, height = 3, stride = (width * bits + 31) / 32 * 4;
    QByteArray b;
    const auto put = [&](std::uint32_t v, int bytes) { rt::AppendLittleEndian(b, v, bytes); };
    const int offset = 14 + 40 + 4 * colours;
    put('B' | 'M' << 8, 2), put(offset + stride * height, 4), put(0, 4), put(offset, 4);
    put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(bits, 2), put(0, 4), put(stride * height, 4);
    put(2835, 4), put(2835, 4), put(colours == 1 << bits ? 0 : colours, 4), put(0, 4);
    for (int i = 0; i < colours; ++i)
        put(std::uint32_t(i * 40 % 256 | (255 - i * 15 % 256) << 8 | (i * 97 % 256) << 16), 4);
    for (int y = 0; y < height; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const int index = (x + 2 * y) % colours, perByte = 8 / bits;
            row[x / perByte] = char(row[x / perByte] | index << (8 - bits * (x % perByte + 1)));
        }
        b.append(row);
    }
    return b;
}

// The same bytes with another depth or compression in the header.
QByteArray WithHeader(QByteArray bmp, int bits, int compression)
{
    bmp[28] = char(bits);
    bmp[30] = char(compression);
    return bmp;
}

// An icon file whose one image is stored as PNG, as large icons are.
QByteArray IcoHoldingPng(const QByteArray &png)
{
    QByteArray b;
    const auto put = [&](std::uint32_t v, int bytes) { rt::AppendLittleEndian(b, v, bytes); };
    put(0, 2), put(1, 2), put(1, 2);                 // reserved, icon, one image
    put(48, 1), put(48, 1), put(0, 1), put(0, 1);    // size, colours, reserved
    put(1, 2), put(32, 2), put(png.size(), 4), put(22, 4);
    return b + png;
}

} // namespace

class TstImages : public QObject {
    Q_OBJECT

private slots:
    void bmpAsQtReadsIt_data();
    void bmpAsQtReadsIt();
    void icoAsQtReadsIt_data();
    void icoAsQtReadsIt();
    void programIconIsTheDrawing();
    void notDecoded_data();
    void notDecoded();
};

void TstImages::bmpAsQtReadsIt_data()
{
    QTest::addColumn<QByteArray>("bmp");
    QTest::newRow("the window's picture") << torvalen::art::pictureBmp();
    QTest::newRow("24 bits, padded rows") << Encoded(Gradient(13, 7, QImage::Format_RGB888), "BMP");
    QTest::newRow("24 bits, top row first") << TopDown(Encoded(Gradient(13, 7, QImage::Format_RGB888), "BMP"));
    QTest::newRow("one pixel") << Encoded(Gradient(1, 1, QImage::Format_RGB888), "BMP");
    QTest::newRow("8 bits, Qt's palette") << Encoded(Gradient(9, 4, QImage::Format_RGB888).convertToFormat(QImage::Format_Indexed8), "BMP");
    QTest::newRow("1 bit, Qt's") << Encoded(Gradient(9, 4, QImage::Format_RGB888).convertToFormat(QImage::Format_Mono), "BMP");
    QTest::newRow("1 bit, two colours") << PalettedBmp(1, 2);
    QTest::newRow("4 bits, sixteen colours") << PalettedBmp(4, 16);
    QTest::newRow("4 bits, five colours listed") << PalettedBmp(4, 5);
    QTest::newRow("8 bits, 256 colours") << PalettedBmp(8, 256);
    QTest::newRow("8 bits, seven colours listed") << PalettedBmp(8, 7);
}

void TstImages::bmpAsQtReadsIt()
{
    QFETCH(QByteArray, bmp);
    const QList<QImage> expected = QtImages(bmp, "BMP");
    QCOMPARE(expected.size(), 1);
    const QImage decoded = DecodedBmp(bmp);
    QVERIFY(!decoded.isNull());
    QCOMPARE(decoded.format(), QImage::Format_RGB32);
    QCOMPARE(decoded, expected[0].convertToFormat(QImage::Format_RGB32));
    QCOMPARE(decoded.dotsPerMeterX(), expected[0].dotsPerMeterX());
    QCOMPARE(decoded.dotsPerMeterY(), expected[0].dotsPerMeterY());
}

void TstImages::icoAsQtReadsIt_data()
{
    QTest::addColumn<QByteArray>("ico");
    QTest::newRow("the program icon") << torvalen::art::iconIco();
    QTest::newRow("32 bits with alpha") << Encoded(Gradient(16, 16, QImage::Format_ARGB32), "ICO");
    QTest::newRow("32 bits, odd size") << Encoded(Gradient(5, 3, QImage::Format_ARGB32), "ICO");
}

// Qt's icon loader keeps, per size, the deepest image; so must the decoder.
void TstImages::icoAsQtReadsIt()
{
    QFETCH(QByteArray, ico);
    QMap<int, QImage> expected;
    QMap<int, int> depth;
    for (const QImage &image : QtImages(ico, "ICO")) {
        const int d = image.text(QStringLiteral("_q_icoOrigDepth")).toInt();
        if (!expected.contains(image.width()) || d > depth[image.width()]) {
            expected[image.width()] = image.convertToFormat(QImage::Format_ARGB32);
            depth[image.width()] = d;
        }
    }
    QVERIFY(!expected.isEmpty());
    const QList<QImage> decoded = DecodedIco(ico);
    QCOMPARE(decoded.size(), expected.size());
    for (const QImage &image : decoded) {
        QVERIFY2(expected.contains(image.width()), qPrintable(QString::number(image.width())));
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), expected[image.width()]);
    }
}

// Of the two 32-pixel images the colour one wins, as on a desktop that reads the file itself.
void TstImages::programIconIsTheDrawing()
{
    const QList<torvalen::art::IconImage> drawn = torvalen::art::iconImages();
    const QList<QImage> decoded = DecodedIco(torvalen::art::iconIco());
    QCOMPARE(decoded.size(), 2);
    QCOMPARE(decoded[0].convertToFormat(QImage::Format_ARGB32), drawn[1].toImage());
    QCOMPARE(decoded[1].convertToFormat(QImage::Format_ARGB32), drawn[2].toImage());
}

// What the decoders do not read gives nothing, whole: never half a file, never a read past the
// end. The layout compiler refuses such a picture, so no window holds one.
void TstImages::notDecoded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isIcon");
    // Forms the decoders do not read.
    const QByteArray eight = PalettedBmp(8, 7);
    QTest::newRow("8 bits, run-length compressed") << WithHeader(eight, 8, 1) << false;
    QTest::newRow("16 bits") << WithHeader(Encoded(Gradient(4, 4, QImage::Format_RGB888), "BMP"), 16, 0) << false;
    QTest::newRow("2 bits") << WithHeader(eight, 2, 0) << false;
    QByteArray pastPalette = eight;
    pastPalette[14 + 40 + 4 * 7] = char(7); // the first pixel's index, one past the seven colours
    QTest::newRow("an index past the palette") << pastPalette << false;
    QTest::newRow("ICO holding a PNG") << IcoHoldingPng(Encoded(Gradient(48, 48, QImage::Format_ARGB32), "PNG")) << true;
    // Every cut of the real files, and sizes and offsets past their ends.
    const QByteArray bmp = torvalen::art::pictureBmp(), ico = torvalen::art::iconIco();
    for (qsizetype cut : {qsizetype(1), qsizetype(2), qsizetype(13), qsizetype(40), bmp.size() / 2})
        QTest::addRow("picture less %lld bytes", qlonglong(cut)) << bmp.chopped(cut) << false;
    for (qsizetype cut : {qsizetype(1), qsizetype(6), qsizetype(40), ico.size() - 6, ico.size() - 20})
        QTest::addRow("icon less %lld bytes", qlonglong(cut)) << ico.chopped(cut) << true;
    QByteArray hugeWidth = bmp;
    hugeWidth[21] = char(0x7F);
    QTest::newRow("picture claiming a huge width") << hugeWidth << false;
    QByteArray farImage = ico;
    farImage[6 + 12 + 3] = char(0x7F); // first image's offset far past the end
    QTest::newRow("icon image past the end") << farImage << true;
}

void TstImages::notDecoded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isIcon);
    if (isIcon)
        QVERIFY(DecodedIco(bytes).isEmpty());
    else
        QVERIFY(DecodedBmp(bytes).isNull());
}

QTEST_MAIN(TstImages)
#include "tst_images.moc"
