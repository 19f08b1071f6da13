// The picture and icon decoders give what Qt's image reader gives for the same bytes, take
// nothing they cannot read in full, and leave the rest to Qt.
#include "art.h"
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
    return rt::qt::PictureOf(rt::DecodeBmp(Span(bmp)), {});
}

QList<QImage> DecodedIco(const QByteArray &ico)
{
    QList<QImage> images;
    for (const rt::Image &image : rt::DecodeIco(Span(ico)))
        images.append(rt::qt::ToQImage(image).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return images;
}

// The picture box's picture: the core's, or Qt's reader for what the core does not take.
QImage Picture(const QByteArray &bmp)
{
    return rt::qt::PictureOf(rt::DecodeBmp(Span(bmp)), Span(bmp));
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
    const auto at = [&](int i) { return std::uint32_t(std::uint8_t(b[i])); };
    const std::uint32_t offset = at(10) | at(11) << 8 | at(12) << 16 | at(13) << 24;
    const std::int32_t width = std::int32_t(at(18) | at(19) << 8 | at(20) << 16 | at(21) << 24);
    const std::int32_t height = std::int32_t(at(22) | at(23) << 8 | at(24) << 16 | at(25) << 24);
    const int bits = int(at(28) | at(29) << 8);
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

// An icon file whose one image is stored as PNG, as large icons are.
QByteArray IcoHoldingPng(const QByteArray &png)
{
    QByteArray b;
    const auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char(v >> (8 * i)));
    };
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
    void leftToQt_data();
    void leftToQt();
    void damagedFiles_data();
    void damagedFiles();
};

void TstImages::bmpAsQtReadsIt_data()
{
    QTest::addColumn<QByteArray>("bmp");
    QTest::newRow("the window's picture") << torvalen::art::pictureBmp();
    QTest::newRow("24 bits, padded rows") << Encoded(Gradient(13, 7, QImage::Format_RGB888), "BMP");
    QTest::newRow("24 bits, top row first") << TopDown(Encoded(Gradient(13, 7, QImage::Format_RGB888), "BMP"));
    QTest::newRow("one pixel") << Encoded(Gradient(1, 1, QImage::Format_RGB888), "BMP");
}

void TstImages::bmpAsQtReadsIt()
{
    QFETCH(QByteArray, bmp);
    const QList<QImage> expected = QtImages(bmp, "BMP");
    QCOMPARE(expected.size(), 1);
    const QImage decoded = DecodedBmp(bmp);
    QVERIFY(!decoded.isNull());
    QCOMPARE(decoded.format(), expected[0].format());
    QCOMPARE(decoded, expected[0]);
    QCOMPARE(decoded.dotsPerMeterX(), expected[0].dotsPerMeterX());
    QCOMPARE(decoded.dotsPerMeterY(), expected[0].dotsPerMeterY());
    QCOMPARE(Picture(bmp), expected[0]);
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

// What the decoders do not read is Qt's, whole: never half a file.
void TstImages::leftToQt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isIcon");
    QTest::newRow("8-bit BMP") << Encoded(Gradient(9, 4, QImage::Format_RGB888).convertToFormat(QImage::Format_Indexed8), "BMP") << false;
    QTest::newRow("1-bit BMP") << Encoded(Gradient(9, 4, QImage::Format_RGB888).convertToFormat(QImage::Format_Mono), "BMP") << false;
    QTest::newRow("ICO holding a PNG") << IcoHoldingPng(Encoded(Gradient(48, 48, QImage::Format_ARGB32), "PNG")) << true;
}

void TstImages::leftToQt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isIcon);
    if (isIcon) {
        QVERIFY(DecodedIco(bytes).isEmpty());
    } else {
        QVERIFY(DecodedBmp(bytes).isNull());
        const QImage fromQt = QImage::fromData(bytes);
        QVERIFY(!fromQt.isNull());
        QCOMPARE(Picture(bytes), fromQt);
    }
}

// Every cut of the real files: a whole image or nothing, never a read past the end.
void TstImages::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isIcon");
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

void TstImages::damagedFiles()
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
