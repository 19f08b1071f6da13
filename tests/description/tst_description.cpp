// The window description as linked into the program: its fixed layout, every value of the
// window's tables, and a reader that turns any damage into the BadDescription error.
#include "description.h"
#include "description_block.h"
#include "runtime_error.h"

#include <QTest>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

using rt::Kind;

namespace {

std::vector<std::uint8_t> RealBlock()
{
    const auto b = torvalen::DescriptionBlock();
    return {b.begin(), b.end()};
}

std::uint32_t Le32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

void Put32(std::vector<std::uint8_t> &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void FixLength(std::vector<std::uint8_t> &b)
{
    Put32(b, rt::kLengthOffset, static_cast<std::uint32_t>(b.size() - rt::kLengthOffset));
}

// Where each part of the block lies, as the reader reports it.
struct Layout : rt::DescriptionVisitor {
    struct Prop {
        std::size_t offset;
        std::uint8_t code;
        std::size_t valueSize;
    };
    struct Rec {
        std::size_t offset;
        std::uint32_t length;
        std::size_t end; // offset of FF
        std::vector<Prop> props;
    };
    std::vector<Rec> records;
    std::vector<std::pair<std::size_t, std::uint8_t>> frames;

    void beginRecord(std::size_t offset, std::uint32_t length, int, std::string_view, Kind) override
    {
        records.push_back({offset, length, 0, {}});
    }
    void property(std::size_t offset, const rt::PropertySchema &s, std::span<const std::uint8_t> value,
                  const rt::ObjectRecord &) override
    {
        records.back().props.push_back({offset, s.code, value.size()});
    }
    void endRecord(std::size_t offset, const rt::ObjectRecord &) override { records.back().end = offset; }
    void framing(std::size_t offset, std::uint8_t code) override { frames.push_back({offset, code}); }

    std::size_t prop(int object, std::uint8_t code) const
    {
        for (const auto &p : records.at(object).props)
            if (p.code == code)
                return p.offset;
        qFatal("object %d has no property %02X", object, code);
    }
};

Layout LayoutOf(const std::vector<std::uint8_t> &b)
{
    Layout l;
    rt::DecodeDescription(b, l);
    return l;
}

std::string Hex2(std::uint8_t v)
{
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v);
    return buf;
}

QString Damaged(std::size_t offset, const std::string &expected)
{
    return QString::fromStdString("Descripción de ventana dañada en el desplazamiento " + std::to_string(offset) +
                                  ": se esperaba " + expected);
}

// The error the reader gives, or "" when the block reads.
QString ErrorOf(const std::vector<std::uint8_t> &b, std::size_t size)
{
    try {
        rt::DecodeDescription(std::span(b.data(), size));
    } catch (const rt::RuntimeError &e) {
        if (e.number() != rt::ErrorNumber::BadDescription)
            return "wrong number " + QString::number(e.code());
        return QString::fromStdString(e.what());
    }
    return {};
}

struct Control {
    int number;
    const char *name;
    Kind kind;
    const char *caption; // nullptr: none stored
    rt::Place place;
    int tab;
    bool hidden;
};

// The tables of the window, written out again by hand.
const Control kControls[] = {
    {1, "NOAUN", Kind::CommandButton, "NO AUN", {2760, 5280, 855, 375}, 19, true},
    {2, "RESETEA", Kind::CommandButton, "RESET", {360, 5280, 975, 375}, 18, true},
    {3, "MSG", Kind::CommandButton, "MSG", {1560, 5280, 975, 375}, 17, true},
    {4, "Picture1", Kind::PictureBox, nullptr, {5160, 120, 1455, 975}, 16, false},
    {5, "SALIR", Kind::CommandButton, "SALIR", {5640, 4320, 975, 615}, 15, false},
    {6, "DIAMETRO", Kind::TextBox, nullptr, {2400, 4560, 855, 375}, 14, false},
    {7, "CIRCULO", Kind::CommandButton, "CI&RCULO", {360, 4560, 1575, 375}, 12, false},
    {8, "ALTURA", Kind::TextBox, nullptr, {4200, 3720, 855, 375}, 11, false},
    {9, "BASE", Kind::TextBox, nullptr, {2400, 3720, 855, 375}, 9, false},
    {10, "TRIANGULO", Kind::CommandButton, "&TRIANGULO", {360, 3720, 1575, 375}, 7, false},
    {11, "ANCHO", Kind::TextBox, nullptr, {4200, 2880, 855, 375}, 6, false},
    {12, "LARGO", Kind::TextBox, nullptr, {2400, 2880, 855, 375}, 4, false},
    {13, "CUADRILATERO", Kind::CommandButton, "CUA&DRILATERO", {360, 2880, 1575, 375}, 2, false},
    {14, "RESULTADO", Kind::TextBox, nullptr, {360, 1440, 6255, 855}, 1, false},
    {15, "Label7", Kind::Label, "Medición de Sitios en metros", {1725, 720, 2355, 225}, 20, false},
    {16, "Label6", Kind::Label, "DIAMETRO", {3360, 4680, 855, 195}, 13, false},
    {17, "Label5", Kind::Label, "ALTURA", {5160, 3840, 645, 195}, 10, false},
    {18, "Label4", Kind::Label, "BASE", {3360, 3840, 420, 195}, 8, false},
    {19, "Label3", Kind::Label, "ANCHO", {5160, 3000, 570, 195}, 5, false},
    {20, "Label2", Kind::Label, "LARGO", {3360, 3000, 555, 195}, 3, false},
    {21, "Label1", Kind::Label, "Cálculo de Superficies y Perímetros", {1080, 360, 3585, 285}, 0, false},
};

struct MenuObject {
    int number;
    const char *name;
    const char *caption;
    int parent; // -1 for a top menu
};

const MenuObject kMenus[] = {
    {22, "Archivos", "Archivos", -1},         {23, "Salir2", "E&xit", 22},
    {24, "Figuras", "Figuras", -1},           {25, "Cuadrilatero2", "Cuadrilatero", 24},
    {26, "Triangulo2", "Triángulo", 24},      {27, "Circulo2", "Circulo", 24},
    {28, "Graficos", "Graficos", -1},         {29, "Cuadrilatero3", "Cuadrilatero", 28},
    {30, "Triangulo3", "Triangulo", 28},      {31, "Circulo3", "Circulo", 28},
    {32, "Ayudas", "A&yudas", -1},            {33, "Manual", "&Manual", 32},
    {34, "About", "&About", 32},
};

constexpr std::size_t kPictureSize = 25510;

} // namespace

class TstDescription : public QObject {
    Q_OBJECT

private slots:
    void header();
    void window();
    void controls();
    void appearance();
    void menus();
    void tabOrder();
    void framing();
    void propertyCodes();
    void picture();
    void writeReadsBack();
    void schemaTable();
    void codePage();
    void everyPrefixFails();
    void everyTruncatedRecordFails();
    void corruption_data();
    void corruption();
    void flippedBytes();
};

void TstDescription::header()
{
    const auto b = RealBlock();
    QVERIFY(b.size() > rt::kRecordsOffset);
    QCOMPARE(b[0], 0xFF);
    QCOMPARE(b[1], 0xCC);
    QCOMPARE(b[2], 0x31);
    QCOMPARE(b[3], 0x00);
    QCOMPARE(b[4], 34);
    for (std::size_t i = 53; i < 89; ++i)
        QCOMPARE(b[i], 0);
    QCOMPARE(std::size_t(Le32(b, 89)), b.size() - 89);
    // The first record, the window's, at 93: length, number 0, name "TORVALEN", 00, kind 13.
    const std::uint32_t first = Le32(b, 93);
    QVERIFY(first > 16 && 93 + first < b.size());
    QCOMPARE(b[97], 0);
    QCOMPARE(b[98], 8);
    QCOMPARE(b[99], 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&b[100]), 8), QByteArray("TORVALEN"));
    QCOMPARE(b[108], 0);
    QCOMPARE(b[109], 13);
    QCOMPARE(b[93 + first - 1], 0xFF);
    QCOMPARE(b[93 + first], 0x01);

    const rt::Description d = rt::DecodeDescription(b);
    for (int i = 0; i < 3; ++i)
        QVERIFY(std::equal(d.identifiers[i].begin(), d.identifiers[i].end(), b.begin() + 5 + 16 * i));
    QVERIFY(d.identifiers[0] != d.identifiers[1]);
    QVERIFY(d.identifiers[1] != d.identifiers[2]);
}

void TstDescription::window()
{
    const rt::Description d = rt::DecodeDescription(RealBlock());
    QCOMPARE(d.objects.size(), std::size_t(35));
    const rt::ObjectRecord &w = d.objects[0];
    QCOMPARE(w.number, 0);
    QCOMPARE(w.name, std::string("TORVALEN"));
    QCOMPARE(w.kind, Kind::Window);
    QCOMPARE(w.caption, std::optional<std::string>("TORVALEN BASICOS"));
    QCOMPARE(w.place, std::optional<rt::Place>(rt::Place{2670, 2460, 6915, 5175}));
    QVERIFY(!w.visible && !w.tabIndex && !w.backColour && !w.font && w.picture.empty());
    const std::vector<rt::OpaqueProperty> opaque = {
        {0x19, {0x01, 0x00, 0x42, 0x00}},
        {0x23, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0x24, {'F', 'o', 'r', 'm', '1'}},
    };
    QVERIFY(w.opaque == opaque);
    QCOMPARE(d.find("TORVALEN"), &d.objects[0]);
    QCOMPARE(d.find("nada"), nullptr);
}

void TstDescription::controls()
{
    const rt::Description d = rt::DecodeDescription(RealBlock());
    for (const Control &c : kControls) {
        const rt::ObjectRecord &o = d.objects.at(c.number);
        QCOMPARE(o.number, c.number);
        QCOMPARE(o.name, std::string(c.name));
        QCOMPARE(o.kind, c.kind);
        QCOMPARE(o.caption, c.caption ? std::optional<std::string>(c.caption) : std::nullopt);
        QCOMPARE(o.place, std::optional<rt::Place>(c.place));
        QCOMPARE(o.tabIndex, std::optional<int>(c.tab));
        QCOMPARE(o.visible, c.hidden ? std::optional<bool>(false) : std::nullopt);
        QCOMPARE(o.parent, -1);
        QCOMPARE(o.opensList, std::nullopt);
        QCOMPARE(d.find(c.name), &o);
    }
}

void TstDescription::appearance()
{
    const rt::Description d = rt::DecodeDescription(RealBlock());
    const rt::FontSpec small{1, 0, 0, 400, 97500, "Times New Roman"};
    const rt::FontSpec heading{1, 0, 0, 700, 120000, "Times New Roman"};
    QCOMPARE(small.points(), 9.75);
    QCOMPARE(heading.points(), 12.0);

    for (const rt::ObjectRecord &o : d.objects) {
        const std::string &n = o.name;
        const bool measure = n == "LARGO" || n == "ANCHO" || n == "BASE" || n == "ALTURA" || n == "DIAMETRO";
        if (measure)
            QCOMPARE(o.backColour, std::optional<std::uint32_t>(0x00C0FFFF));
        else if (n == "RESULTADO")
            QCOMPARE(o.backColour, std::optional<std::uint32_t>(0x0080FFFF));
        else
            QCOMPARE(o.backColour, std::nullopt);

        if (n == "RESULTADO" || n == "Label7")
            QVERIFY(o.font == small);
        else if (n == "Label1")
            QVERIFY(o.font == heading);
        else
            QVERIFY(!o.font);

        QCOMPARE(o.multiLine, n == "RESULTADO" ? std::optional<bool>(true) : std::nullopt);
        QCOMPARE(o.autoSize, o.kind == Kind::Label ? std::optional<bool>(true) : std::nullopt);
        QCOMPARE(o.alignment, n == "Label1" || n == "Label7" ? std::optional<std::uint8_t>(2) : std::nullopt);
        if (o.kind == Kind::PictureBox) {
            QVERIFY(o.opaque == (std::vector<rt::OpaqueProperty>{{0x1A, {0x01, 0x00, 0x42, 0x00}}}));
        } else if (o.kind != Kind::Window) {
            QVERIFY(o.opaque.empty());
            QVERIFY(o.picture.empty());
        }
    }
}

void TstDescription::menus()
{
    const rt::Description d = rt::DecodeDescription(RealBlock());
    for (const MenuObject &m : kMenus) {
        const rt::ObjectRecord &o = d.objects.at(m.number);
        QCOMPARE(o.number, m.number);
        QCOMPARE(o.name, std::string(m.name));
        QCOMPARE(o.kind, Kind::Menu);
        QCOMPARE(o.caption, std::optional<std::string>(m.caption));
        QCOMPARE(o.parent, m.parent);
        QCOMPARE(o.opensList, m.parent < 0 ? std::optional<bool>(true) : std::nullopt);
        QVERIFY(!o.place && !o.tabIndex && !o.visible);
    }
}

void TstDescription::tabOrder()
{
    const rt::Description d = rt::DecodeDescription(RealBlock());
    std::set<int> seen;
    for (int i = 1; i <= 21; ++i) {
        QVERIFY(d.objects[i].tabIndex.has_value());
        seen.insert(*d.objects[i].tabIndex);
    }
    QCOMPARE(seen.size(), std::size_t(21));
    QCOMPARE(*seen.begin(), 0);
    QCOMPARE(*seen.rbegin(), 20);
}

void TstDescription::framing()
{
    const auto b = RealBlock();
    const Layout l = LayoutOf(b);
    QCOMPARE(l.records.size(), std::size_t(35));

    std::vector<std::uint8_t> expected = {0x01};
    expected.insert(expected.end(), 20, 0x03);
    for (std::uint8_t c : {0x02, 0x05,
                           0x02, 0x03,             // Archivos: Salir2
                           0x02, 0x02, 0x02, 0x02, 0x03, // Figuras: three items
                           0x02, 0x02, 0x02, 0x02, 0x03, // Graficos: three items
                           0x02, 0x02, 0x02, 0x03,       // Ayudas: two items
                           0x03, 0x04})
        expected.push_back(c);
    std::vector<std::uint8_t> codes;
    for (const auto &f : l.frames)
        codes.push_back(f.second);
    QVERIFY(codes == expected);

    // Records and framing codes tile the block from 93 to the end with nothing between.
    std::size_t pos = rt::kRecordsOffset;
    std::size_t f = 0;
    for (const auto &r : l.records) {
        QCOMPARE(r.offset, pos);
        QCOMPARE(r.end, r.offset + r.length - 1);
        QCOMPARE(Le32(b, r.offset), r.length);
        pos = r.offset + r.length;
        while (f < l.frames.size() && l.frames[f].first == pos) {
            QCOMPARE(b[pos], l.frames[f].second);
            ++pos;
            ++f;
            // Between menu groups the 03 that closes a list is followed by 02.
        }
    }
    QCOMPARE(f, l.frames.size());
    QCOMPARE(pos, b.size());
    QCOMPARE(b.back(), 0x04);
}

void TstDescription::propertyCodes()
{
    const Layout l = LayoutOf(RealBlock());
    auto codesOf = [&](int object) {
        std::vector<int> c;
        for (const auto &p : l.records[object].props)
            c.push_back(p.code);
        return c;
    };
    using V = std::vector<int>;
    QCOMPARE(codesOf(0), (V{0x01, 0x19, 0x23, 0x24, 0x35}));
    QCOMPARE(codesOf(1), (V{0x01, 0x04, 0x09, 0x11}));
    QCOMPARE(codesOf(4), (V{0x03, 0x05, 0x12, 0x1A}));
    QCOMPARE(codesOf(5), (V{0x01, 0x04, 0x11}));
    QCOMPARE(codesOf(12), (V{0x02, 0x04, 0x12}));
    QCOMPARE(codesOf(14), (V{0x02, 0x04, 0x12, 0x17, 0x2E}));
    QCOMPARE(codesOf(15), (V{0x01, 0x05, 0x12, 0x14, 0x18, 0x25}));
    QCOMPARE(codesOf(20), (V{0x01, 0x05, 0x12, 0x18}));
    QCOMPARE(codesOf(21), (V{0x01, 0x05, 0x12, 0x14, 0x18, 0x25}));
    QCOMPARE(codesOf(22), (V{0x03, 0x07}));
    QCOMPARE(codesOf(23), (V{0x03}));
    for (std::size_t i = 0; i < l.records.size(); ++i) {
        const auto c = codesOf(int(i));
        QVERIFY2(std::adjacent_find(c.begin(), c.end(), std::greater_equal<>()) == c.end(),
                 qPrintable(QString("object %1").arg(i)));
    }
    // Value widths by form: a client place is four 32-bit numbers, a place four 16-bit ones,
    // and the window's caption is length, 16 bytes, 00.
    QCOMPARE(l.records[0].props[4].valueSize, std::size_t(16));
    QCOMPARE(l.records[1].props[1].valueSize, std::size_t(8));
    QCOMPARE(l.records[0].props[0].valueSize, std::size_t(2 + 16 + 1));
    // Font: version, charset, style, weight, size, name length, 15-byte name.
    QCOMPARE(l.records[21].props[5].valueSize, std::size_t(1 + 2 + 1 + 2 + 4 + 1 + 15));
}

void TstDescription::picture()
{
    const auto b = RealBlock();
    const Layout l = LayoutOf(b);
    const std::size_t at = l.prop(4, 0x03);
    QCOMPARE(b[at], 0x03);
    QCOMPARE(Le32(b, at + 1), std::uint32_t(8 + kPictureSize));
    QCOMPARE(b[at + 5], 0x6C);
    QCOMPARE(b[at + 6], 0x74);
    QCOMPARE(b[at + 7], 0x00);
    QCOMPARE(b[at + 8], 0x00);
    QCOMPARE(Le32(b, at + 9), std::uint32_t(kPictureSize));

    const rt::Description d = rt::DecodeDescription(b);
    const auto &p = d.objects[4].picture;
    QCOMPARE(p.size(), kPictureSize);
    QVERIFY(std::equal(p.begin(), p.end(), b.begin() + at + 13));
    const std::vector<std::uint8_t> bmp(p.begin(), p.end());
    QCOMPARE(bmp[0], 'B');
    QCOMPARE(bmp[1], 'M');
    QCOMPARE(Le32(bmp, 2), std::uint32_t(kPictureSize));
    QCOMPARE(Le32(bmp, 18), 114u);
    QCOMPARE(Le32(bmp, 22), 74u);
    QCOMPARE(bmp[28], 24);
}

void TstDescription::writeReadsBack()
{
    const auto b = RealBlock();
    QVERIFY(rt::EncodeDescription(rt::DecodeDescription(b)) == b);
}

void TstDescription::schemaTable()
{
    std::map<Kind, std::vector<int>> byKind;
    for (const auto &s : rt::PropertySchemas()) {
        byKind[s.kind].push_back(s.code);
        QCOMPARE(rt::FindProperty(s.kind, s.code), &s);
        QCOMPARE(rt::FindProperty(s.kind, std::string_view(s.name)), &s);
        QVERIFY(s.code != rt::kEndMarker);
    }
    using V = std::vector<int>;
    QCOMPARE(byKind[Kind::Window], (V{0x01, 0x19, 0x23, 0x24, 0x35}));
    QCOMPARE(byKind[Kind::CommandButton], (V{0x01, 0x04, 0x09, 0x11}));
    QCOMPARE(byKind[Kind::TextBox], (V{0x02, 0x04, 0x12, 0x17, 0x2E}));
    QCOMPARE(byKind[Kind::Label], (V{0x01, 0x05, 0x12, 0x14, 0x18, 0x25}));
    QCOMPARE(byKind[Kind::PictureBox], (V{0x03, 0x05, 0x12, 0x1A}));
    QCOMPARE(byKind[Kind::Menu], (V{0x03, 0x07}));
    for (int k : {0, 1, 2, 4, 13, 19}) {
        QVERIFY(rt::KindFromByte(std::uint8_t(k)));
        QCOMPARE(rt::KindFromName(rt::KindName(*rt::KindFromByte(std::uint8_t(k)))), rt::KindFromByte(std::uint8_t(k)));
    }
    QVERIFY(!rt::KindFromByte(3));
    QVERIFY(!rt::KindFromName("Frame"));
}

void TstDescription::codePage()
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    const std::string utf8 = rt::Utf8FromCp1252(all);
    const rt::Cp1252Text back = rt::Cp1252FromUtf8(utf8);
    QVERIFY(back.ok());
    QCOMPARE(back.bytes, all);

    QCOMPARE(rt::Utf8FromCp1252("\x80"), std::string("€"));
    QCOMPARE(rt::Utf8FromCp1252("\x8A\x9F\x96\x85"), std::string("ŠŸ–…"));
    QCOMPARE(rt::Utf8FromCp1252("C\xE1lculo Per\xEDmetros Medici\xF3n"), std::string("Cálculo Perímetros Medición"));
    QCOMPARE(rt::Cp1252FromUtf8("Triángulo €").bytes, std::string("Tri\xE1ngulo \x80"));

    const rt::Cp1252Text bad = rt::Cp1252FromUtf8("abĀc");
    QVERIFY(!bad.ok());
    QCOMPARE(bad.badOffset, std::size_t(2));
    QCOMPARE(bad.badChar, char32_t(0x100));
    const rt::Cp1252Text emoji = rt::Cp1252FromUtf8("x\xF0\x9F\x98\x80");
    QCOMPARE(emoji.badChar, char32_t(0x1F600));
    for (const char *malformed : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xFF", "a\x80"}) {
        const rt::Cp1252Text m = rt::Cp1252FromUtf8(malformed);
        QVERIFY(!m.ok());
        QCOMPARE(m.badChar, char32_t(0));
    }
}

void TstDescription::everyPrefixFails()
{
    const auto b = RealBlock();
    for (std::size_t n = 0; n < b.size(); ++n) {
        const QString e = ErrorOf(b, n);
        QVERIFY2(e.startsWith("Descripción de ventana dañada en el desplazamiento "), qPrintable(QString::number(n) + ": " + e));
    }
    QCOMPARE(ErrorOf(b, 0), Damaged(0, "la firma FF CC 31 00, pero el bloque termina en el desplazamiento 0"));
    QCOMPARE(ErrorOf(b, 40), Damaged(37, "el identificador del tipo de ventana, pero el bloque termina en el desplazamiento 40"));
    QCOMPARE(ErrorOf(b, 93), Damaged(89, "la longitud del resto del bloque, 4, y dice " + std::to_string(b.size() - 89)));
    QCOMPARE(ErrorOf(b, b.size()), QString());
}

// The same prefixes with the length field made to agree, so that the reader runs into the
// end inside the records and their values.
void TstDescription::everyTruncatedRecordFails()
{
    auto b = RealBlock();
    const std::size_t size = b.size();
    for (std::size_t n = rt::kRecordsOffset; n < size; ++n) {
        Put32(b, rt::kLengthOffset, std::uint32_t(n - rt::kLengthOffset));
        const QString e = ErrorOf(b, n);
        QVERIFY2(e.startsWith("Descripción de ventana dañada en el desplazamiento "), qPrintable(QString::number(n) + ": " + e));
    }
    Put32(b, rt::kLengthOffset, 4);
    QCOMPARE(ErrorOf(b, 93), Damaged(93, "la longitud de un registro, pero el bloque termina en el desplazamiento 93"));
    Put32(b, rt::kLengthOffset, std::uint32_t(size - 1 - rt::kLengthOffset));
    QCOMPARE(ErrorOf(b, size - 1),
             Damaged(size - 1, "el código final 04, pero el bloque termina en el desplazamiento " + std::to_string(size - 1)));
}

using Mutation = std::function<void(std::vector<std::uint8_t> &, const Layout &)>;
Q_DECLARE_METATYPE(Mutation)

void TstDescription::corruption_data()
{
    QTest::addColumn<Mutation>("mutate");
    QTest::addColumn<QString>("expected");

    const auto b = RealBlock();
    const Layout l = LayoutOf(b);
    const std::size_t size = b.size();
    const std::size_t r1 = l.records[1].offset;  // NOAUN: 4 length, 1 number, 2 + 5 name, 00, kind
    const std::uint32_t len1 = l.records[1].length;
    const std::size_t kind1 = r1 + 4 + 1 + 2 + 5 + 1;
    const std::size_t r22 = l.records[22].offset;
    const std::size_t kind22 = r22 + 4 + 1 + 2 + 8 + 1;
    const std::size_t pic = l.prop(4, 0x03);
    const std::size_t font14 = l.prop(14, 0x2E);
    const std::size_t visible1 = l.prop(1, 0x09);
    const std::size_t tab1 = l.prop(1, 0x11);
    const std::size_t afterWindow = l.frames[0].first;
    const std::size_t afterControl1 = l.frames[1].first;
    const std::size_t menus = l.frames[22].first; // the 05 after the controls' 02

    auto set = [](std::size_t at, std::uint8_t v) {
        return Mutation([=](std::vector<std::uint8_t> &x, const Layout &) { x[at] = v; });
    };
    auto row = [](const char *name, Mutation m, const QString &e) { QTest::newRow(name) << m << e; };

    row("signature", set(2, 0x32), Damaged(0, "la firma FF CC 31 00, y dice FF CC 32 00"));
    row("count too high", set(4, 35), Damaged(4, "el número de objetos 34, y dice 35"));
    row("count too low", set(4, 33), Damaged(4, "un número de objetos de al menos 34, y dice 33"));
    row("pad byte", set(60, 0x1A), Damaged(60, "un byte a cero en el relleno de la cabecera, y dice 1A"));
    row("length field", [](auto &x, auto &) { Put32(x, 89, Le32(x, 89) + 1); },
        Damaged(89, "la longitud del resto del bloque, " + std::to_string(size - 89) + ", y dice " +
                        std::to_string(size - 88)));
    row("record too long", [=](auto &x, auto &) { Put32(x, r1, len1 + 1); },
        Damaged(r1 + len1 - 1, "una propiedad hasta el marcador de fin en el desplazamiento " +
                                   std::to_string(r1 + len1) + ", que da la longitud del registro, y dice FF"));
    row("record too short", [=](auto &x, auto &) { Put32(x, r1, len1 - 1); },
        Damaged(r1 + len1 - 1, "un código de propiedad o el marcador de fin FF, pero el registro termina en el "
                               "desplazamiento " + std::to_string(r1 + len1 - 1)));
    row("record past the end", [=](auto &x, auto &) { Put32(x, r1, 0x7FFFFFFF); },
        Damaged(r1, "la longitud de un registro, entre 10 y " + std::to_string(size - r1) +
                        " bytes, y dice 2147483647"));
    row("record length tiny", [=](auto &x, auto &) { Put32(x, r1, 3); },
        Damaged(r1, "la longitud de un registro, entre 10 y " + std::to_string(size - r1) + " bytes, y dice 3"));
    row("object number", set(r1 + 4, 2), Damaged(r1 + 4, "el número de objeto 1, y dice 2"));
    row("name terminator", set(kind1 - 1, 0x41), Damaged(kind1 - 1, "el byte 00 tras el nombre, y dice 41"));
    row("unknown kind", set(kind1, 7), Damaged(kind1, "el tipo del objeto (0, 1, 2, 4, 13 o 19), y dice 7"));
    row("window among controls", set(kind1, 13), Damaged(kind1, "el tipo de un control (0, 1, 2 o 4), y dice 13"));
    row("control among menus", set(kind22, 4), Damaged(kind22, "el tipo de un menú (19), y dice 4"));
    row("window kind", set(109, 0), Damaged(109, "el tipo de la ventana (13), y dice 0"));
    row("unknown code", set(r1 + 14, 0x1B),
        Damaged(r1 + 14, "un código de propiedad de CommandButton (01, 04, 09, 11) o el marcador de fin FF, y dice 1B"));
    row("code of another kind", set(tab1, 0x12),
        Damaged(tab1, "un código de propiedad de CommandButton (01, 04, 09, 11) o el marcador de fin FF, y dice 12"));
    row("codes out of order", set(tab1, 0x04), Damaged(tab1, "un código de propiedad mayor que 09, y dice 04"));
    row("repeated code", set(tab1, 0x09), Damaged(tab1, "un código de propiedad mayor que 09, y dice 09"));
    row("flag byte", set(visible1 + 1, 0x01), Damaged(visible1 + 1, "una marca 00 o FF (Visible), y dice 01"));
    row("font version", set(font14 + 1, 2), Damaged(font14 + 1, "la versión de la fuente, 1 (Font), y dice 2"));
    row("picture signature", set(pic + 6, 0x75), Damaged(pic + 5, "la firma de imagen 6C 74 00 00, y dice 6C 75 00 00"));
    row("picture inner length", [=](auto &x, auto &) { Put32(x, pic + 9, Le32(x, pic + 9) - 1); },
        Damaged(pic + 9, "la longitud del BMP, 25510 bytes, y dice 25509"));
    row("picture outer length", [=](auto &x, auto &) { Put32(x, pic + 1, 0x10000000); },
        Damaged(pic + 1, "la longitud de la imagen (Picture), entre 10 y " +
                             std::to_string(l.records[4].offset + l.records[4].length - pic - 5) +
                             " bytes, y dice 268435456"));
    row("not a BMP", set(pic + 14, 'N'), Damaged(pic + 13, "un BMP que empiece por 42 4D («BM»), y dice 42 4E"));
    row("after the window", set(afterWindow, 0x02), Damaged(afterWindow, "el código 01 tras la ventana, y dice 02"));
    row("between controls", set(afterControl1, 0x07),
        Damaged(afterControl1, "el código 03 (otro control) o 02 (fin de los controles), y dice 07"));
    row("before the menus", set(menus, 0x03), Damaged(menus, "el código 05 tras el 02 del fin de los controles, y dice 03"));
    row("top menu without 07", set(l.prop(22, 0x07) + 1, 0x00),
        Damaged(r22, "un menú principal, con 07 verdadero, y el objeto 22 no lo es"));
    row("second top menu without 07", set(l.prop(24, 0x07) + 1, 0x00),
        Damaged(l.records[24].offset, "un menú principal, con 07 verdadero, y el objeto 24 no lo es"));
    const std::size_t r24 = l.records[24].offset;
    row("menu list not closed", [=](auto &x, auto &) { x.erase(x.begin() + r24 - 2); FixLength(x); },
        Damaged(r24 - 1, "un elemento del menú «Archivos», y el objeto 24 es un menú principal"));
    row("first item missing its 02", [=](auto &x, auto &) { x.erase(x.begin() + l.records[23].offset - 1); FixLength(x); },
        Damaged(l.records[23].offset - 1, "el código 02 antes del primer elemento del menú «Archivos», y dice " +
                                              Hex2(std::uint8_t(l.records[23].length))));
    row("final 04 changed", set(size - 1, 0x05), Damaged(size - 1, "el código final 04, y dice 05"));
    row("final 04 missing", [](auto &x, auto &) { x.pop_back(); FixLength(x); },
        Damaged(size - 1, "el código final 04, pero el bloque termina en el desplazamiento " + std::to_string(size - 1)));
    row("trailing garbage", [](auto &x, auto &) { x.push_back(0); FixLength(x); },
        Damaged(size, "el final del bloque tras el código 04, y queda 1 byte"));
    row("trailing bytes", [](auto &x, auto &) { x.insert(x.end(), {4, 4, 4}); FixLength(x); },
        Damaged(size, "el final del bloque tras el código 04, y quedan 3 bytes"));
    const std::size_t r5 = l.records[5].offset;
    row("name repeated", [=](auto &x, auto &) { std::copy_n("NOAUN", 5, x.begin() + r5 + 7); },
        Damaged(r5 + 7, "un nombre nuevo, y «NOAUN» ya es el del objeto 1"));
}

void TstDescription::corruption()
{
    QFETCH(Mutation, mutate);
    QFETCH(QString, expected);
    auto b = RealBlock();
    mutate(b, LayoutOf(b));
    QCOMPARE(ErrorOf(b, b.size()), expected);
}

// Any single damaged byte either still reads (and then writes back the same) or gives the error.
void TstDescription::flippedBytes()
{
    auto b = RealBlock();
    const Layout l = LayoutOf(b);
    const std::size_t pixels = l.prop(4, 0x03) + 13 + 54;
    int reads = 0, fails = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i > pixels && i < pixels + 25400 && i % 61 != 0)
            continue; // pixel bytes are opaque to the reader; a sample is enough
        for (std::uint8_t mask : {0x01, 0x02, 0x10, 0x80, 0xFF}) {
            b[i] ^= mask;
            try {
                const rt::Description d = rt::DecodeDescription(b);
                ++reads;
                QVERIFY2(rt::EncodeDescription(d) == b, qPrintable(QString("offset %1 mask %2").arg(i).arg(mask)));
            } catch (const rt::RuntimeError &e) {
                ++fails;
                QCOMPARE(e.number(), rt::ErrorNumber::BadDescription);
            }
            b[i] ^= mask;
        }
    }
    QVERIFY(reads > 0);
    QVERIFY(fails > 0);
}

QTEST_GUILESS_MAIN(TstDescription)
#include "tst_description.moc"
