// The layout source compiler: what a small source turns into, the "file:line: message" of
// each kind of mistake, the real torvalen.frm against the block linked in, and the two tools
// run as the build runs them.
#include "description.h"
#include "description_block.h"
#include "frm_source.h"
#include "runtime_error.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const std::string kHead = "Begin Description\n"
                          "    Identifier1 = 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
                          "    Identifier2 = 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f\n"
                          "    TypeIdentifier = 20212223-2425-2627-2829-2A2B2C2D2E2F\n"
                          "End\n"
                          "Begin Window W\n"
                          "End\n";
const std::string kTail = "Begin Menu M\n"
                          "    OpensList = True\n"
                          "    Begin Menu I\n"
                          "    End\n"
                          "End\n";

// A tiny BMP is enough: the compiler checks only the "BM".
std::vector<std::uint8_t> Loader(const std::string &name)
{
    if (name == "tiny.bmp")
        return {'B', 'M', 1, 2, 3};
    if (name == "text.bmp")
        return {'X', 'X'};
    throw std::runtime_error("no se puede leer la imagen «" + name + "»");
}

std::string ErrorOf(const std::string &source)
{
    try {
        frm::CompileForm(source, "t.frm", Loader);
    } catch (const frm::SourceError &e) {
        return e.what();
    }
    return "(no error)";
}

const char *const kSmall =
    "# A small window with one of everything.\n"
    "Begin Description\n"
    "    Identifier1    = 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
    "    Identifier2    = 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\n"
    "    TypeIdentifier = 20212223-2425-2627-2829-2A2B2C2D2E2F\n"
    "End\n"
    "\n"
    "Begin Window W\n"
    "    ClientPlace = -1, 2, 100000, 4          # wide numbers\n"
    "    Caption = \"Año \\\"2024\\\" # no comment\"   # a comment\n"
    "    Opaque24 = \"Form1\"\n"
    "End\n"
    "Begin CommandButton B\n"
    "    Caption = \"&Sí\"\n"
    "    Place = -15, 0, 32767, 375\n"
    "    Visible = False\n"
    "    TabIndex = 1\n"
    "End\n"
    "Begin Label L\n"
    "    Font = \"Arial\", 8.25, 400, 0, 2\n"
    "    Caption = \"Precio: 5 €\"\n"
    "    TabIndex = 0\n"
    "    AutoSize = True\n"
    "    Alignment = 2\n"
    "    Place = 1, 2, 3, 4\n"
    "End\n"
    "Begin PictureBox P\n"
    "    Picture = \"tiny.bmp\"\n"
    "    Opaque1A = 01 00 42 00\n"
    "End\n"
    "Begin TextBox T\n"
    "    BackColour = &H0080FFFF&\n"
    "    MultiLine = False\n"
    "End\n"
    "Begin Menu M\n"
    "    OpensList = True\n"
    "    Begin Menu I\n"
    "        Caption = \"Ítem\"\n"
    "    End\n"
    "    Caption = \"Menú\"\n"
    "End\n"
    "Begin Menu N\n"
    "    OpensList = True\n"
    "    Begin Menu J\n"
    "    End\n"
    "    Begin Menu K\n"
    "        OpensList = False\n"
    "    End\n"
    "End\n";

std::vector<std::uint8_t> ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray a = f.readAll();
    return {a.begin(), a.end()};
}

} // namespace

class TstFrmSource : public QObject {
    Q_OBJECT

private slots:
    void smallSource();
    void errors_data();
    void errors();
    void realSourceGivesLinkedBlock();
    void compilerTool();
    void dumpTool();
};

void TstFrmSource::smallSource()
{
    const std::vector<std::uint8_t> block = frm::CompileForm(kSmall, "small.frm", Loader);
    const rt::Description d = rt::DecodeDescription(block);
    QCOMPARE(d.objects.size(), std::size_t(10));
    QCOMPARE(block[4], 9);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(int(d.identifiers[0][i]), i);
        QCOMPARE(int(d.identifiers[1][i]), 16 + i);
        QCOMPARE(int(d.identifiers[2][i]), 32 + i);
    }
    const rt::ObjectRecord &w = d.objects[0];
    QCOMPARE(w.caption, std::optional<std::string>("Año \"2024\" # no comment"));
    QCOMPARE(w.place, std::optional<rt::Place>(rt::Place{-1, 2, 100000, 4}));
    QVERIFY(w.opaque == (std::vector<rt::OpaqueProperty>{{0x24, {'F', 'o', 'r', 'm', '1'}}}));

    const rt::ObjectRecord &b = *d.find("B");
    QCOMPARE(b.kind, rt::Kind::CommandButton);
    QCOMPARE(b.caption, std::optional<std::string>("&Sí"));
    QCOMPARE(b.place, std::optional<rt::Place>(rt::Place{-15, 0, 32767, 375}));
    QCOMPARE(b.visible, std::optional<bool>(false));
    QCOMPARE(b.tabIndex, std::optional<int>(1));

    const rt::ObjectRecord &l = *d.find("L");
    QVERIFY(l.font == (rt::FontSpec{1, 0, 2, 400, 82500, "Arial"}));
    QCOMPARE(l.caption, std::optional<std::string>("Precio: 5 €"));
    QCOMPARE(l.alignment, std::optional<std::uint8_t>(2));
    QCOMPARE(l.autoSize, std::optional<bool>(true));

    const rt::ObjectRecord &p = *d.find("P");
    QVERIFY(p.picture == (std::vector<std::uint8_t>{'B', 'M', 1, 2, 3}));
    const rt::ObjectRecord &t = *d.find("T");
    QCOMPARE(t.backColour, std::optional<std::uint32_t>(0x0080FFFF));
    QCOMPARE(t.multiLine, std::optional<bool>(false));

    QCOMPARE(d.find("M")->caption, std::optional<std::string>("Menú"));
    QCOMPARE(d.find("I")->parent, d.find("M")->number);
    QCOMPARE(d.find("I")->caption, std::optional<std::string>("Ítem"));
    QCOMPARE(d.find("J")->parent, d.find("N")->number);
    QCOMPARE(d.find("K")->opensList, std::optional<bool>(false));

    // The texts are stored in Windows-1252, one byte for ñ, í and €.
    const std::string bytes(block.begin(), block.end());
    QVERIFY(bytes.find("A\xF1o \"2024\"") != std::string::npos);
    QVERIFY(bytes.find("5 \x80") != std::string::npos);
    QVERIFY(bytes.find("\xCDtem") != std::string::npos);
}

void TstFrmSource::errors_data()
{
    QTest::addColumn<QByteArray>("source"); // bytes: some rows hold malformed UTF-8
    QTest::addColumn<QString>("expected");
    auto body = [](const char *name, const std::string &b, const std::string &e) {
        QTest::newRow(name) << QByteArray::fromStdString(kHead + b + kTail) << QString::fromStdString(e);
    };
    auto whole = [](const char *name, const std::string &s, const std::string &e) {
        QTest::newRow(name) << QByteArray::fromStdString(s) << QString::fromStdString(e);
    };

    body("unknown property", "Begin TextBox T\n    Colour = 0x00FFFFFF\nEnd\n",
         "t.frm:9: «Colour» no es una propiedad de TextBox (son: BackColour, Place, TabIndex, MultiLine, Font)");
    body("not in Windows-1252", "Begin Label L\n    Caption = \"xĀ\"\nEnd\n",
         "t.frm:9: Caption: el carácter «Ā» (U+0100) no cabe en Windows-1252");
    body("emoji", "Begin Label L\n    Font = \"A\xF0\x9F\x98\x80\", 8, 400\nEnd\n",
         "t.frm:9: Font: el carácter «\xF0\x9F\x98\x80» (U+1F600) no cabe en Windows-1252");
    body("bad UTF-8", "Begin Label L\n    Caption = \"\xE1\"\nEnd\n", "t.frm:9: Caption: texto que no es UTF-8 válido");
    body("flag", "Begin CommandButton B\n    Visible = Yes\nEnd\n", "t.frm:9: Visible: se esperaba True o False, no «Yes»");
    body("place range", "Begin CommandButton B\n    Place = 1, 2, 3, 40000\nEnd\n",
         "t.frm:9: Place: height 40000 fuera de -32768..32767");
    body("place comma", "Begin CommandButton B\n    Place = 1 2 3 4\nEnd\n",
         "t.frm:9: Place: se esperaba una coma antes de «2 3 4»");
    body("place short", "Begin CommandButton B\n    Place = 1, 2, 3\nEnd\n", "t.frm:9: Place: se esperaba una coma");
    body("not a number", "Begin CommandButton B\n    TabIndex = uno\nEnd\n",
         "t.frm:9: TabIndex: se esperaba un número entero para TabIndex, no «uno»");
    body("trailing text", "Begin CommandButton B\n    TabIndex = 3 4\nEnd\n",
         "t.frm:9: TabIndex: sobra texto tras el valor: «4»");
    body("repeated property", "Begin CommandButton B\n    TabIndex = 1\n    TabIndex = 2\nEnd\n",
         "t.frm:10: propiedad TabIndex repetida (ya en la línea 9)");
    body("repeated tab index", "Begin CommandButton A\n    TabIndex = 1\nEnd\nBegin CommandButton B\n    TabIndex = 1\nEnd\n",
         "t.frm:12: TabIndex: el índice 1 ya lo tiene «A» (línea 8)");
    body("repeated name", "Begin Label W\nEnd\n", "t.frm:8: el nombre «W» ya lo lleva el objeto 0 (línea 6)");
    body("unknown kind", "Begin Frame F\nEnd\n",
         "t.frm:8: se esperaba Begin Description o Begin seguido de un tipo (Window, CommandButton, TextBox, Label, "
         "PictureBox, Menu), no «Frame»");
    body("bad name", "Begin Label 1abc\nEnd\n", "t.frm:8: se esperaba el nombre del objeto tras Begin Label, no «1abc»");
    body("colour", "Begin TextBox T\n    BackColour = yellow\nEnd\n",
         "t.frm:9: BackColour: se esperaba un color 0x00BBGGRR o &H00BBGGRR&, no «yellow»");
    body("font decimals", "Begin Label L\n    Font = \"Arial\", 8.12345, 400\nEnd\n",
         "t.frm:9: Font: el tamaño de fuente «8.12345» tiene más de 4 decimales");
    body("font weight", "Begin Label L\n    Font = \"Arial\", 8, 70000\nEnd\n",
         "t.frm:9: Font: weight 70000 fuera de 0..65535");
    body("picture not BMP", "Begin PictureBox P\n    Picture = text.bmp\nEnd\n",
         "t.frm:9: Picture: la imagen «text.bmp» no es un BMP (no empieza por «BM»)");
    body("picture missing", "Begin PictureBox P\n    Picture = nada.bmp\nEnd\n",
         "t.frm:9: Picture: no se puede leer la imagen «nada.bmp»");
    body("opaque bytes", "Begin PictureBox P\n    Opaque1A = 01 00 42\nEnd\n",
         "t.frm:9: Opaque1A: se esperaban 4 bytes en hexadecimal (8 cifras), y hay 6 cifras");
    body("unterminated text", "Begin Label L\n    Caption = \"abc\nEnd\n", "t.frm:9: Caption: falta la comilla que cierra el texto");
    body("bad escape", "Begin Label L\n    Caption = \"a\\nb\"\nEnd\n",
         "t.frm:9: Caption: en un texto solo valen los escapes \\\" y \\\\");
    body("stray line", "Hola\n", "t.frm:8: se esperaba Begin, End o Propiedad = valor, no «Hola»");
    body("property outside", "Caption = \"x\"\n", "t.frm:8: la propiedad Caption va fuera de todo bloque Begin ... End");
    body("End without Begin", "End\n", "t.frm:8: End sin Begin");
    body("nested control", "Begin Label L\n    Begin Label K\n    End\nEnd\n",
         "t.frm:9: dentro de un bloque solo cabe un elemento de menú (Begin Menu) dentro de un menú principal");
    body("second window", "Begin Window V\nEnd\n", "t.frm:8: la ventana ha de ser el primer objeto, y solo uno");

    const std::string head = kHead.substr(0, kHead.find("Begin Window"));
    whole("no Description", "Begin Window W\nEnd\n", "t.frm:1: falta el bloque Begin Description con los tres identificadores");
    whole("short identifier", "Begin Description\n    Identifier1 = 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E\n",
          "t.frm:2: Identifier1: se esperaban 16 bytes en hexadecimal (32 cifras), y hay 30 cifras");
    whole("missing identifier", "Begin Description\n    Identifier1 = 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\nEnd\n",
          "t.frm:3: falta Identifier2 en el bloque Description");
    whole("window not first", head + "Begin Label L\nEnd\n", "t.frm:6: el primer objeto ha de ser la ventana (Begin Window)");
    whole("no controls", kHead + kTail, "t.frm:6: la ventana no tiene controles");
    whole("no menus", kHead + "Begin Label L\nEnd\n", "t.frm:6: la ventana no tiene menús");
    whole("control after menus", kHead + "Begin Label L\nEnd\n" + kTail + "Begin Label K\nEnd\n",
          "t.frm:15: los controles van antes de los menús");
    whole("top menu not opening", kHead + "Begin Label L\nEnd\nBegin Menu M\n    Begin Menu I\n    End\nEnd\n",
          "t.frm:13: el menú principal «M» necesita OpensList = True");
    whole("top menu without items", kHead + "Begin Label L\nEnd\nBegin Menu M\n    OpensList = True\nEnd\n",
          "t.frm:12: el menú principal «M» no tiene elementos");
    whole("item opening a list",
          kHead + "Begin Label L\nEnd\nBegin Menu M\n    OpensList = True\n    Begin Menu I\n        OpensList = True\n    End\nEnd\n",
          "t.frm:14: el elemento de menú «I» no puede abrir una lista: no hay submenús");
    whole("missing End", kHead + "Begin Label L\n", "t.frm:8: falta End del bloque abierto en la línea 8");
}

void TstFrmSource::errors()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(ErrorOf(source.toStdString())), expected);
}

void TstFrmSource::realSourceGivesLinkedBlock()
{
    QFile f(TORVALEN_FRM);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    const std::vector<std::uint8_t> picture = ReadAll(TORVALEN_PICTURE_BMP);
    QCOMPARE(picture.size(), std::size_t(25510));
    const auto block = frm::CompileForm(text.toStdString(), "torvalen.frm",
                                        [&](const std::string &) { return picture; });
    const auto linked = torvalen::DescriptionBlock();
    QVERIFY(std::equal(block.begin(), block.end(), linked.begin(), linked.end()));
}

void TstFrmSource::compilerTool()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("tiny.bmp", "BM123");
    write("good.frm", kSmall);
    write("bad.frm", QByteArray::fromStdString(kHead + "Begin TextBox T\n    MultiLine = 1\nEnd\n" + kTail));

    QProcess p;
    p.start(TORVALEN_FRMC, {dir.filePath("bad.frm"), "--cpp", dir.filePath("bad.cpp")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             dir.filePath("bad.frm") + ":9: MultiLine: se esperaba True o False, no «1»\n");
    QVERIFY(!QFile::exists(dir.filePath("bad.cpp")));

    // Without --picture the name in the source is looked up beside it.
    p.start(TORVALEN_FRMC, {dir.filePath("good.frm"), "--cpp", dir.filePath("good.cpp"), "--bin",
                            dir.filePath("good.bin"), "--namespace", "demo", "--symbol", "kDemo"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardError(), QByteArray());
    const auto bin = ReadAll(dir.filePath("good.bin"));
    QVERIFY(bin == frm::CompileForm(kSmall, "x", [](const std::string &) {
                return std::vector<std::uint8_t>{'B', 'M', '1', '2', '3'};
            }));
    QFile cpp(dir.filePath("good.cpp"));
    QVERIFY(cpp.open(QIODevice::ReadOnly));
    const QByteArray source = cpp.readAll();
    QVERIFY(source.contains("#include \"description_block.h\""));
    QVERIFY(source.contains("namespace demo {"));
    QVERIFY(source.contains("extern const unsigned char kDemo[] = {\n    0xff, 0xcc, 0x31, 0x00, 0x09,"));
    QVERIFY(source.contains("extern const std::size_t kDemoSize = sizeof(kDemo);"));

    // --picture wins over the name in the source.
    write("other.bmp", "BMxyz");
    p.start(TORVALEN_FRMC, {dir.filePath("good.frm"), "--bin", dir.filePath("other.bin"), "--picture",
                            dir.filePath("other.bmp")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const rt::Description d = rt::DecodeDescription(ReadAll(dir.filePath("other.bin")));
    QVERIFY(d.find("P")->picture == (std::vector<std::uint8_t>{'B', 'M', 'x', 'y', 'z'}));

    p.start(TORVALEN_FRMC, {dir.filePath("good.frm")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 2);
}

void TstFrmSource::dumpTool()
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
    p.start(TORVALEN_FRMDUMP, {dir.filePath("block.bin")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY(out.contains("# @4 34 objetos tras la ventana"));
    QVERIFY(out.contains("Begin Window TORVALEN"));
    QVERIFY(out.contains("Caption = \"Cálculo de Superficies y Perímetros\""));
    QVERIFY(out.contains("Font = \"Times New Roman\", 9.75, 400"));
    QVERIFY(out.contains("ClientPlace = 2670, 2460, 6915, 5175"));
    QVERIFY(out.contains("Opaque24 = \"Form1\""));
    QVERIFY(out.contains("Opaque19 = 01 00 42 00"));
    QVERIFY(out.contains("<BMP de 25510 bytes, 114 x 74, 24 bits, L = 25518, firma 6C 74 00 00>"));
    QVERIFY(out.contains("enlace 05"));
    QVERIFY(out.contains("elemento de Ayudas"));

    block[4] = 33;
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(block);
    f.close();
    p.start(TORVALEN_FRMDUMP, {dir.filePath("block.bin")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             QString("torvalen_frmdump: error 20: Descripción de ventana dañada en el desplazamiento 4: se "
                     "esperaba un número de objetos de al menos 34, y dice 33\n"));
}

QTEST_GUILESS_MAIN(TstFrmSource)
#include "tst_frm_source.moc"
