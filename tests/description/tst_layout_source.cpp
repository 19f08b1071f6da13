// The layout source compiler: what a small source turns into, the "file:line: message" of
// each kind of mistake, the real torvalen.layout against the block linked in, and the two
// tools run as the build runs them.
#include "description_format.h"
#include "description_block.h"
#include "layout_source.h"
#include "runtime_error.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lines 1-5; a body row starts at line 6.
const std::string kHead = "identifiers\n"
                          "    first: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
                          "    second: 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f\n"
                          "    type: 2021222324252627 28292A2B2C2D2E2F\n"
                          "window W\n";
// kTail is one menu with one item. A body of one control placed between kHead and kTail then
// passes the checks that need controls and menus, so each error row trips only on the mistake it
// holds.
const std::string kTail = "menu M\n"
                          "    item I\n";

// A 24-bit BMP of one pixel, the smallest picture the run time reads; `blue` tells two apart.
std::vector<std::uint8_t> OnePixelBmp(std::uint8_t blue = 0x30)
{
    // The size is 58 bytes: a 14-byte file header, a 40-byte info header, then one 24-bit pixel
    // padded to a 4-byte row, giving 14 + 40 + 4 = 58.
    std::vector<std::uint8_t> b(58, 0);
    // Each value here fits in one byte, so a little-endian field needs only its lowest byte
    // written; the other bytes stay zero from the vector's fill.
    const auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    };
    // The signature "BM" starts the file, the file size of 58 goes at offset 2, and the pixel data
    // starts at offset 54, which is 14 + 40.
    put(0, {'B', 'M', 58}), put(10, {54});                     // file header: size, pixels' offset
    // Offset 14 holds the info header size (40), offsets 18 and 22 hold width and height (both 1),
    // offset 26 holds planes (1) and offset 28 holds the bit count (24). The compression field at
    // offset 30 stays 0.
    put(14, {40}), put(18, {1}), put(22, {1}), put(26, {1}), put(28, {24}); // 1 x 1, 24 bits
    // The pixel is stored blue, green, red, and byte 57 stays zero as the row's padding. Changing
    // `blue` changes only byte 54, which is how compilerTool tells its two pictures apart.
    put(54, {blue, 0x20, 0x10});
    return b;
}

// Copies the bytes into a QByteArray so QFile can write them as a picture file.
QByteArray Bytes(const std::vector<std::uint8_t> &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

// The picture loader handed to CompileLayout maps each picture name in the tests to fixed bytes,
// with one name for each way a picture is refused.
std::vector<std::uint8_t> Loader(const std::string &name)
{
    if (name == "tiny.bmp")
        return OnePixelBmp();
    // These two bytes do not begin with "BM", so the compiler reports the file as not a BMP at
    // all.
    if (name == "text.bmp")
        return {'X', 'X'};
    // This starts with "BM" but is far shorter than the headers, which gives the "dañada" message
    // instead.
    if (name == "cut.bmp")
        return {'B', 'M', 1, 2, 3};
    if (name == "rle.bmp") {
        std::vector<std::uint8_t> b = OnePixelBmp();
        // Byte 30 is the compression field. Setting it to 1 marks the file run-length compressed,
        // which is refused even though the rest of the header is sound.
        b[30] = 1; // run-length compressed
        return b;
    }
    // Any other name throws. The "picture missing" row expects this very text after "t.layout:7:
    // image: ", so the compiler adds the location to the loader's message.
    throw std::runtime_error("no se puede leer la imagen «" + name + "»");
}

// Compiles under the file name "t.layout" so that every message begins "t.layout:N:". A source
// that compiles gives "(no error)", which then fails the comparison. Exceptions other than
// LayoutError pass through.
std::string ErrorOf(const std::string &source)
{
    try {
        // The compiled block is discarded; only the error text matters here.
        layout::CompileLayout(source, "t.layout", Loader);
    } catch (const layout::LayoutError &e) {
        return e.what();
    }
    return "(no error)";
}

// kSmall holds one object of every kind. A '#' outside quotes starts a comment, but inside a
// quoted text it stays, as the window's caption shows. Indents of two and four spaces both work,
// and menu M's caption, written after its item at the item's depth, still belongs to the menu.
const char *const kSmall =
    "# A small window with one of everything.\n"
    "identifiers\n"
    "    first:  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
    "    second: 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\n"
    "    type:   20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F\n"
    "\n"
    "window W\n"
    "    place: -1, 2, 100000, 4          # wide numbers\n"
    "    caption: \"Año \\\"2024\\\" # no comment\"   # a comment\n"
    "    raw 24: \"Form1\"\n"
    "button B\n"
    "    caption: \"&Sí\"\n"
    "    place: -15, 0, 32767, 375\n"
    "    visible: no\n"
    "    tab: 1\n"
    "label L\n"
    "    font: \"Arial\", 8.25, 400, 0, 2\n"
    "    caption: \"Precio: 5 €\"\n"
    "    tab: 0\n"
    "    autosize: yes\n"
    "    align: centre\n"
    "    place: 1, 2, 3, 4\n"
    "picture P\n"
    "  image: \"tiny.bmp\"\n"
    "  raw 1A: 01 00 42 00\n"
    "textbox T\n"
    "    background: 0x0080FFFF\n"
    "    multiline: no\n"
    "menu M\n"
    "    item I\n"
    "        caption: \"Ítem\"\n"
    "    caption: \"Menú\"                 # the menu's own again: no deeper than its item\n"
    "menu N\n"
    "  item J\n"
    "  item K\n"
    "    caption: \"K\"\n";

// Returns an empty vector when the file cannot be opened, so a missing output shows up as a failed
// comparison rather than a throw.
std::vector<std::uint8_t> ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray a = f.readAll();
    return {a.begin(), a.end()};
}

} // namespace

// QTest runs each private slot as a test, and errors takes one row at a time from errors_data.
class TstLayoutSource : public QObject {
    Q_OBJECT

private slots:
    void smallSource();
    void errors_data();
    void errors();
    void realSourceGivesLinkedBlock();
    void compilerTool();
    void dumpTool();
};

void TstLayoutSource::smallSource()
{
    // Compiles with the in-memory loader, then decodes the block with the run time's own decoder,
    // so the test checks the two sides agree.
    const std::vector<std::uint8_t> block = layout::CompileLayout(kSmall, "small.layout", Loader);
    const rt::Description d = rt::DecodeDescription(block);
    // The ten objects are W, B, L, P, T, M, I, N, J and K. Byte 4 of the block holds 9, the
    // objects after the window.
    QCOMPARE(d.objects.size(), std::size_t(10));
    QCOMPARE(block[4], 9);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(int(d.identifiers[0][i]), i);
        QCOMPARE(int(d.identifiers[1][i]), 16 + i);
        QCOMPARE(int(d.identifiers[2][i]), 32 + i);
    }
    const rt::ObjectRecord &w = d.objects[0];
    QCOMPARE(w.caption, std::optional<std::string>("Año \"2024\" # no comment"));
    // 100000 is accepted in the window's place, whereas a button's place is held to -32768..32767,
    // as the "place range" row shows.
    QCOMPARE(w.place, std::optional<rt::Place>(rt::Place{-1, 2, 100000, 4}));
    // "raw 24" stores the quoted text's bytes as an opaque property under the hexadecimal key
    // 0x24.
    QVERIFY(w.opaque == (std::vector<rt::OpaqueProperty>{{0x24, {'F', 'o', 'r', 'm', '1'}}}));

    const rt::ObjectRecord &b = *d.find("B");
    QCOMPARE(b.kind, rt::Kind::CommandButton);
    QCOMPARE(b.caption, std::optional<std::string>("&Sí"));
    QCOMPARE(b.place, std::optional<rt::Place>(rt::Place{-15, 0, 32767, 375}));
    QCOMPARE(b.visible, std::optional<bool>(false));
    QCOMPARE(b.tabIndex, std::optional<int>(1));

    const rt::ObjectRecord &l = *d.find("L");
    // The size 8.25 is kept as 8.25 × 10000 = 82500, which is why a size may have at most four
    // decimals. The weight 400 and the trailing 0 and 2 come from the source.
    QVERIFY(l.font == (rt::FontSpec{1, 0, 2, 400, 82500, "Arial"}));
    QCOMPARE(l.caption, std::optional<std::string>("Precio: 5 €"));
    // "centre" is stored as alignment 2.
    QCOMPARE(l.alignment, std::optional<std::uint8_t>(2));
    QCOMPARE(l.autoSize, std::optional<bool>(true));

    const rt::ObjectRecord &p = *d.find("P");
    // The picture is kept whole, exactly the bytes the loader returned for "tiny.bmp".
    QVERIFY(p.picture == OnePixelBmp());
    QVERIFY(p.opaque == (std::vector<rt::OpaqueProperty>{{0x1A, {0x01, 0x00, 0x42, 0x00}}}));
    const rt::ObjectRecord &t = *d.find("T");
    QCOMPARE(t.backColour, std::optional<std::uint32_t>(0x0080FFFF));
    QCOMPARE(t.multiLine, std::optional<bool>(false));

    // A menu opens the list of the items indented under it; an item stores no such flag.
    QCOMPARE(d.find("M")->caption, std::optional<std::string>("Menú"));
    // Only the menu carries opensList; an item leaves the field empty, as the next checks show.
    QCOMPARE(d.find("M")->opensList, std::optional<bool>(true));
    QCOMPARE(d.find("I")->parent, d.find("M")->number);
    QCOMPARE(d.find("I")->caption, std::optional<std::string>("Ítem"));
    QCOMPARE(d.find("I")->opensList, std::optional<bool>());
    // J and K sit under N with a two-space indent and still take N as their parent.
    QCOMPARE(d.find("J")->parent, d.find("N")->number);
    QCOMPARE(d.find("K")->parent, d.find("N")->number);
    QCOMPARE(d.find("K")->caption, std::optional<std::string>("K"));

    // The texts are stored in Windows-1252, one byte for ñ, í and €.
    const std::string bytes(block.begin(), block.end());
    // The escaped quotes are stored as plain quotes. Windows-1252 has ñ at 0xF1, € at 0x80 and Í
    // at 0xCD.
    QVERIFY(bytes.find("A\xF1o \"2024\"") != std::string::npos);
    QVERIFY(bytes.find("5 \x80") != std::string::npos);
    QVERIFY(bytes.find("\xCDtem") != std::string::npos);
}

void TstLayoutSource::errors_data()
{
    // The column is a QByteArray rather than a QString so that invalid UTF-8 reaches the compiler
    // byte for byte.
    QTest::addColumn<QByteArray>("source"); // bytes: some rows hold malformed UTF-8
    QTest::addColumn<QString>("expected");
    auto body = [](const char *name, const std::string &b, const std::string &e) {
        QTest::newRow(name) << QByteArray::fromStdString(kHead + b + kTail) << QString::fromStdString(e);
    };
    auto whole = [](const char *name, const std::string &s, const std::string &e) {
        QTest::newRow(name) << QByteArray::fromStdString(s) << QString::fromStdString(e);
    };

    // Values
    body("unknown key", "textbox T\n    colour: 0x00FFFFFF\n",
         "t.layout:7: «colour» no es una propiedad de textbox (son: background, place, tab, multiline, font)");
    // Ā is U+0100, which has no byte in Windows-1252.
    body("not in Windows-1252", "label L\n    caption: \"xĀ\"\n",
         "t.layout:7: caption: el carácter «Ā» (U+0100) no cabe en Windows-1252");
    body("emoji", "label L\n    font: \"A\xF0\x9F\x98\x80\", 8, 400\n",
         "t.layout:7: font: el carácter «\xF0\x9F\x98\x80» (U+1F600) no cabe en Windows-1252");
    // The lone byte \xE1 opens a three-byte UTF-8 sequence that never continues.
    body("bad UTF-8", "label L\n    caption: \"\xE1\"\n", "t.layout:7: caption: texto que no es UTF-8 válido");
    body("flag", "button B\n    visible: True\n", "t.layout:7: visible: se esperaba yes o no, no «True»");
    body("place range", "button B\n    place: 1, 2, 3, 40000\n",
         "t.layout:7: place: height 40000 fuera de -32768..32767");
    body("place comma", "button B\n    place: 1 2 3 4\n", "t.layout:7: place: se esperaba una coma antes de «2 3 4»");
    body("place short", "button B\n    place: 1, 2, 3\n", "t.layout:7: place: se esperaba una coma");
    body("not a number", "button B\n    tab: uno\n", "t.layout:7: tab: se esperaba un número entero para tab, no «uno»");
    body("digits then letters", "button B\n    tab: 12x\n",
         "t.layout:7: tab: se esperaba un número entero para tab, no «12x»");
    // Twenty digits do not fit in 64 bits, yet the message is the range one and echoes the digits
    // as written.
    body("beyond 64 bits", "button B\n    tab: 99999999999999999999\n",
         "t.layout:7: tab: tab 99999999999999999999 fuera de 0..65535");
    body("align range", "label L\n    align: 300\n", "t.layout:7: align: align 300 fuera de 0..255");
    body("trailing text", "button B\n    tab: 3 4\n", "t.layout:7: tab: sobra texto tras el valor: «4»");
    body("colour", "textbox T\n    background: yellow\n",
         "t.layout:7: background: se esperaba un color 0x00BBGGRR, no «yellow»");
    body("font size", "label L\n    font: \"Arial\", ocho, 400\n",
         "t.layout:7: font: se esperaba un tamaño de fuente en puntos, como 9.75, no «ocho»");
    body("font decimals", "label L\n    font: \"Arial\", 8.12345, 400\n",
         "t.layout:7: font: el tamaño de fuente «8.12345» tiene más de 4 decimales");
    body("font weight", "label L\n    font: \"Arial\", 8, 70000\n", "t.layout:7: font: weight 70000 fuera de 0..65535");
    body("picture not BMP", "picture P\n    image: text.bmp\n",
         "t.layout:7: image: la imagen «text.bmp» no es un BMP (no empieza por «BM»)");
    body("picture cut short", "picture P\n    image: cut.bmp\n",
         "t.layout:7: image: la imagen «cut.bmp» no es un BMP sin comprimir de 1, 4, 8, 24 o 32 bits, o está dañada");
    body("picture compressed", "picture P\n    image: rle.bmp\n",
         "t.layout:7: image: la imagen «rle.bmp» no es un BMP sin comprimir de 1, 4, 8, 24 o 32 bits, o está dañada");
    body("picture missing", "picture P\n    image: nada.bmp\n", "t.layout:7: image: no se puede leer la imagen «nada.bmp»");
    body("raw bytes", "picture P\n    raw 1A: 01 00 42\n",
         "t.layout:7: raw 1A: se esperaban 4 bytes en hexadecimal (8 cifras), y hay 6 cifras");
    body("unterminated text", "label L\n    caption: \"abc\n", "t.layout:7: caption: falta la comilla que cierra el texto");
    body("bad escape", "label L\n    caption: \"a\\nb\"\n",
         "t.layout:7: caption: en un texto solo valen los escapes \\\" y \\\\");

    // Sections and lines
    body("repeated key", "button B\n    tab: 1\n    tab: 2\n", "t.layout:8: propiedad tab repetida (ya en la línea 7)");
    body("repeated tab index", "button A\n    tab: 1\nbutton B\n    tab: 1\n",
         "t.layout:9: tab: el índice 1 ya lo tiene «A» (línea 6)");
    body("repeated name", "label W\n", "t.layout:6: el nombre «W» ya lo lleva el objeto 0 (línea 5)");
    body("unknown kind", "frame F\n",
         "t.layout:6: se esperaba identifiers o una sección window, button, textbox, label, picture o menu, no «frame»");
    body("bad name", "label 1abc\n", "t.layout:6: se esperaba el nombre del objeto tras «label», no «1abc»");
    body("no name", "label\n", "t.layout:6: se esperaba el nombre del objeto tras «label»");
    body("stray line", "label L\n    Hola\n", "t.layout:7: se esperaba «clave: valor» o «item Nombre», no «Hola»");
    body("key at the margin", "caption: \"x\"\n",
         "t.layout:6: una propiedad va sangrada bajo el título de su sección: «caption: \"x\"»");
    body("tab indent", "label L\n\tcaption: \"x\"\n", "t.layout:7: sangría con tabulador: sangra con espacios");
    body("item at the margin", "item K\n", "t.layout:6: un item va sangrado bajo su menú");
    body("item under a control", "label L\n    item K\n", "t.layout:7: un item solo va sangrado bajo un menu");
    body("second window", "window V\n", "t.layout:6: la ventana ha de ser el primer objeto, y solo uno");
    body("second identifiers", "identifiers\n", "t.layout:6: segunda sección identifiers (la primera está en la línea 1)");
    whole("key before any section", "    caption: \"x\"\n", "t.layout:1: la propiedad caption va fuera de toda sección");

    // Identifiers
    const std::string ids = kHead.substr(0, kHead.find("window"));
    whole("no identifiers", "window W\n", "t.layout:1: falta la sección identifiers con los tres identificadores");
    whole("short identifier", "identifiers\n    first: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E\n",
          "t.layout:2: first: se esperaban 16 bytes en hexadecimal (32 cifras), y hay 30 cifras");
    whole("identifier not hex", "identifiers\n    first: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0G\n",
          "t.layout:2: first: «G» no es una cifra hexadecimal");
    whole("missing identifier", "identifiers\n    first: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\nwindow W\n",
          "t.layout:1: falta second en la sección identifiers");
    whole("unknown identifier", "identifiers\n    third: 00\n",
          "t.layout:2: «third» no va en la sección identifiers (son: first, second, type)");

    // The order of the objects, and the menus
    whole("window not first", ids + "label L\n", "t.layout:5: el primer objeto ha de ser la ventana (window)");
    whole("no controls", kHead + kTail, "t.layout:5: la ventana no tiene controles");
    whole("no menus", kHead + "label L\n", "t.layout:5: la ventana no tiene menús");
    whole("control after menus", kHead + "label L\n" + kTail + "label K\n", "t.layout:9: los controles van antes de los menús");
    whole("menu without items", kHead + "label L\nmenu M\n    caption: \"M\"\nmenu N\n    item I\n",
          "t.layout:7: el menú «M» no tiene elementos");
    whole("last menu without items", kHead + "label L\n" + kTail + "menu N\n", "t.layout:9: el menú «N» no tiene elementos");
    whole("item under an item", kHead + "label L\nmenu M\n    item I\n        item J\n",
          "t.layout:9: no hay submenús: el item «J» va sangrado bajo otro item");
    whole("unknown key of an item", kHead + "label L\nmenu M\n    item I\n        tab: 1\n",
          "t.layout:9: «tab» no es una propiedad de item (son: caption)");
}

void TstLayoutSource::errors()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    // toStdString passes the bytes unchanged, malformed ones included.
    QCOMPARE(QString::fromStdString(ErrorOf(source.toStdString())), expected);
}

void TstLayoutSource::realSourceGivesLinkedBlock()
{
    // TORVALEN_LAYOUT and TORVALEN_PICTURE_BMP are paths given to the test as macros.
    QFile f(TORVALEN_LAYOUT);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    const std::vector<std::uint8_t> picture = ReadAll(TORVALEN_PICTURE_BMP);
    // Checking the size first makes sure the right picture is read before the comparison.
    QCOMPARE(picture.size(), std::size_t(25510));
    // The loader ignores the name and always returns the picture read above.
    const auto block = layout::CompileLayout(text.toStdString(), "torvalen.layout",
                                             [&](const std::string &) { return picture; });
    const auto linked = torvalen::DescriptionBlock();
    // Compares the fresh compile with the block linked into the program, byte for byte.
    QVERIFY(std::equal(block.begin(), block.end(), linked.begin(), linked.end()));
}

void TstLayoutSource::compilerTool()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("tiny.bmp", Bytes(OnePixelBmp()));
    write("good.layout", kSmall);
    write("bad.layout", QByteArray::fromStdString(kHead + "textbox T\n    multiline: 1\n" + kTail));

    QProcess p;
    p.start(TORVALEN_LAYOUTC, {dir.filePath("bad.layout"), "--cpp", dir.filePath("bad.cpp")});
    QVERIFY(p.waitForFinished(30000));
    // A source error gives exit status 1 and the message on standard error with the path as
    // passed. No .cpp file is left behind.
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             dir.filePath("bad.layout") + ":7: multiline: se esperaba yes o no, no «1»\n");
    QVERIFY(!QFile::exists(dir.filePath("bad.cpp")));

    // Without --picture the name in the source is looked up beside it.
    p.start(TORVALEN_LAYOUTC, {dir.filePath("good.layout"), "--cpp", dir.filePath("good.cpp"), "--bin",
                               dir.filePath("good.bin")});
    // Each run of the tool gets up to 30 seconds to finish.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardError(), QByteArray());
    const auto bin = ReadAll(dir.filePath("good.bin"));
    // The file name given to CompileLayout only shows up in messages, so "x" gives the same bytes
    // as the tool's run.
    QVERIFY(bin == layout::CompileLayout(kSmall, "x", [](const std::string &) {
                return OnePixelBmp();
            }));
    // The array is the one description_block.h declares.
    QFile cpp(dir.filePath("good.cpp"));
    QVERIFY(cpp.open(QIODevice::ReadOnly));
    const QByteArray source = cpp.readAll();
    QVERIFY(source.contains("#include \"description_block.h\""));
    QVERIFY(source.contains("namespace torvalen {"));
    // After the first four bytes comes 0x09 at offset 4, the nine objects after the window seen in
    // smallSource.
    QVERIFY(source.contains("extern const unsigned char kTorvalenDescription[] = {\n    0xff, 0xcc, 0x31, 0x00, 0x09,"));
    QVERIFY(source.contains("extern const std::size_t kTorvalenDescriptionSize = sizeof(kTorvalenDescription);"));

    // --picture wins over the name in the source.
    write("other.bmp", Bytes(OnePixelBmp(0x99)));
    p.start(TORVALEN_LAYOUTC, {dir.filePath("good.layout"), "--bin", dir.filePath("other.bin"), "--picture",
                               dir.filePath("other.bmp")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const rt::Description d = rt::DecodeDescription(ReadAll(dir.filePath("other.bin")));
    QVERIFY(d.find("P")->picture == OnePixelBmp(0x99));

    // No output asked for, or an option it does not have: the usage, and status 2.
    const QStringList usageCases[] = {
        {dir.filePath("good.layout")},
        {dir.filePath("good.layout"), "--bin", dir.filePath("x.bin"), "--namespace", "demo"},
    };
    // Both argument lists give exit status 2 and the usage text on standard error.
    for (const QStringList &args : usageCases) {
        p.start(TORVALEN_LAYOUTC, args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().startsWith("uso: torvalen_layoutc"));
    }
}

// Writes the block linked into the test to a file and runs torvalen_layoutdump on it.
void TstLayoutSource::dumpTool()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto linked = torvalen::DescriptionBlock();
    QByteArray block(reinterpret_cast<const char *>(linked.data()), qsizetype(linked.size()));
    QFile f(dir.filePath("block.bin"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(block);
    f.close();

    QProcess p;
    p.start(TORVALEN_LAYOUTDUMP, {dir.filePath("block.bin")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Each fragment only has to appear somewhere in the output, so their order and any other lines
    // go unchecked.
    const char *const expected[] = {
        "# @4 34 objetos tras la ventana",
        "\nidentifiers\n    first:  8F FB E5 3F 52 D6 76 01 8F 13 FE 09 BA 43 17 DD",
        "\nwindow TORVALEN\n",
        "caption: \"Cálculo de Superficies y Perímetros\"",
        "font: \"Times New Roman\", 9.75, 400",
        "place: 2670, 2460, 6915, 5175",
        "raw 24: \"Form1\"",
        "raw 19: 01 00 42 00",
        "visible: no",
        "align: centre",
        "<BMP de 25510 bytes, 114 x 74, 24 bits, L = 25518, firma 6C 74 00 00>",
        "enlace 05",
        "\nmenu Ayudas\n    caption: \"A&yudas\"",
        "\n    item About\n        caption: \"&About\"",
    };
    for (const char *e : expected)
        QVERIFY2(out.contains(QString::fromUtf8(e)), e);

    // Byte 4, the object count, drops from 34 to 33, which no longer matches the block's contents.
    block[4] = 33;
    // Opening with WriteOnly truncates the file, so the changed block replaces the old one whole.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(block);
    f.close();
    p.start(TORVALEN_LAYOUTDUMP, {dir.filePath("block.bin")});
    QVERIFY(p.waitForFinished(30000));
    // A damaged block gives exit status 1, with the run time's error 20 text after the tool's
    // name.
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             QString("torvalen_layoutdump: error 20: Descripción de ventana dañada en el desplazamiento 4: se "
                     "esperaba un número de objetos de al menos 34, y dice 33\n"));
}

// The test needs no GUI, so a core application is enough. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstLayoutSource)
#include "tst_layout_source.moc"
