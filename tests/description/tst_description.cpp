// The window description as linked into the program: its fixed layout, every value of the
// window's tables, and a reader that turns any damage into the BadDescription error.
#include "bytes.h"
#include "description_format.h"
#include "description_block.h"
#include "runtime_error_check.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using rt::Kind;

// How a failing check shows the records' values.
namespace doctest {
// Lets a failing CHECK print an optional as its value, or as the word nullopt when it is empty.
template <class T>
struct StringMaker<std::optional<T>> {
    static String convert(const std::optional<T> &v) { return v ? toString(*v) : String("nullopt"); }
};
// Prints a Place as its four numbers, left, top, width, height, in that order.
template <>
struct StringMaker<rt::Place> {
    static String convert(const rt::Place &p)
    {
        return toString(p.left) + ", " + toString(p.top) + ", " + toString(p.width) + ", " + toString(p.height);
    }
};
// Prints the property-code and framing-code lists compared in the layout tests.
template <>
struct StringMaker<std::vector<int>> {
    static String convert(const std::vector<int> &v)
    {
        String s = "{";
        for (int x : v)
            s += " " + toString(x);
        return s + " }";
    }
};
} // namespace doctest

namespace {

// A writable copy of the block linked into the program, so tests can damage copies without
// touching the original.
std::vector<std::uint8_t> RealBlock()
{
    const auto b = torvalen::DescriptionBlock();
    return {b.begin(), b.end()};
}

std::uint32_t Le32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return rt::LittleEndian(b).u32(at);
}

// Writes the low byte first, the same order Le32 reads. Bytes at through at + 3 must already exist
// in b.
void Put32(std::vector<std::uint8_t> &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The field at kLengthOffset counts the bytes from itself to the end of the block; the header test
// checks this at 89. After a mutation inserts or erases bytes, this restores that agreement, so
// the reader goes on to meet the damage under test instead of stopping at the length.
void FixLength(std::vector<std::uint8_t> &b)
{
    Put32(b, rt::kLengthOffset, static_cast<std::uint32_t>(b.size() - rt::kLengthOffset));
}

// Where each part of the block lies, as the reader reports it.
struct Layout : rt::DescriptionVisitor {
    // offset is that of the property's code byte, as the picture test's b[at] == 0x03 shows.
    // valueSize counts only the bytes after the code.
    struct Prop {
        std::size_t offset;
        std::uint8_t code;
        std::size_t valueSize;
    };
    // offset is that of the record's 32-bit length field, and length covers the whole record
    // through its FF. So end == offset + length - 1, which the framing test checks.
    struct Rec {
        std::size_t offset;
        std::uint32_t length;
        std::size_t end; // offset of FF
        std::vector<Prop> props;
    };
    std::vector<Rec> records;
    // Offset and value of each single framing byte read between records, in the order read.
    std::vector<std::pair<std::size_t, std::uint8_t>> frames;

    // end stays 0 until endRecord fills it in.
    void beginRecord(std::size_t offset, std::uint32_t length, int, std::string_view, Kind) override
    {
        records.push_back({offset, length, 0, {}});
    }
    void property(std::size_t offset, const rt::PropertySchema &s, std::span<const std::uint8_t> value,
                  const rt::ObjectRecord &) override
    {
        // Adds to the last record begun; this relies on the reader calling property only between
        // beginRecord and endRecord.
        records.back().props.push_back({offset, s.code, value.size()});
    }
    void endRecord(std::size_t offset, const rt::ObjectRecord &) override { records.back().end = offset; }
    void framing(std::size_t offset, std::uint8_t code) override { frames.push_back({offset, code}); }

    // Returns the offset of the first property with that code. A missing property throws with the
    // object and code named, and a bad object index throws from at(), so a test built on a wrong
    // layout fails loudly instead of damaging a wrong byte.
    std::size_t prop(int object, std::uint8_t code) const
    {
        for (const auto &p : records.at(object).props)
            if (p.code == code)
                return p.offset;
        throw std::out_of_range("object " + std::to_string(object) + " has no property " + std::to_string(code));
    }
};

Layout LayoutOf(const std::vector<std::uint8_t> &b)
{
    Layout l;
    rt::DecodeDescription(b, l);
    return l;
}

// Two uppercase hex digits, the way the error messages show a byte ("y dice 1B").
std::string Hex2(std::uint8_t v)
{
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v);
    return buf;
}

// Every BadDescription message starts with this text, so the prefix tests can match on it alone.
const std::string kDamaged = "Descripción de ventana dañada en el desplazamiento ";

// The full message: offset, then what was expected, then what was found. For example, Damaged(4,
// "el número de objetos 34, y dice 35").
std::string Damaged(std::size_t offset, const std::string &expected)
{
    return kDamaged + std::to_string(offset) + ": se esperaba " + expected;
}

// The first `size` bytes of the block, as the reader is given them.
rt::Description DecodePrefix(const std::vector<std::uint8_t> &b, std::size_t size)
{
    // A span over the first size bytes, with no copy; size must not exceed b.size().
    return rt::DecodeDescription(std::span(b.data(), size));
}

// hidden true means the block stores Visible as false; otherwise Visible is not stored at all
// (nullopt), as the controls test checks.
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

// parent is the object number of the top menu that holds the item. Each item's number follows its
// top menu and any earlier items.
const MenuObject kMenus[] = {
    {22, "Archivos", "Archivos", -1},         {23, "Salir2", "E&xit", 22},
    {24, "Figuras", "Figuras", -1},           {25, "Cuadrilatero2", "Cuadrilatero", 24},
    {26, "Triangulo2", "Triángulo", 24},      {27, "Circulo2", "Circulo", 24},
    {28, "Graficos", "Graficos", -1},         {29, "Cuadrilatero3", "Cuadrilatero", 28},
    {30, "Triangulo3", "Triangulo", 28},      {31, "Circulo3", "Circulo", 28},
    {32, "Ayudas", "A&yudas", -1},            {33, "Manual", "&Manual", 32},
    {34, "About", "&About", 32},
};

// Byte count of the embedded BMP. It appears as the picture's inner length, as the BMP's own size
// field, and, plus 8, as the property's outer length.
constexpr std::size_t kPictureSize = 25510;

} // namespace

// Fixed header: the signature FF CC 31 00 at 0, a count byte of 34 at 4 (35 records decode,
// numbered 0 to 34), three 16-byte identifiers from 5, zero padding 53 to 88, and the rest-length
// at 89.
TEST_CASE("header")
{
    const auto b = RealBlock();
    REQUIRE(b.size() > rt::kRecordsOffset);
    CHECK(b[0] == 0xFF);
    CHECK(b[1] == 0xCC);
    CHECK(b[2] == 0x31);
    CHECK(b[3] == 0x00);
    CHECK(b[4] == 34);
    for (std::size_t i = 53; i < 89; ++i) {
        CAPTURE(i);
        CHECK(b[i] == 0);
    }
    CHECK(std::size_t(Le32(b, 89)) == b.size() - 89);
    // The first record, the window's, at 93: length, number 0, name "TORVALEN", 00, kind 13.
    const std::uint32_t first = Le32(b, 93);
    // These bounds keep every fixed index below inside the first record and b[93 + first] inside
    // the block.
    REQUIRE(first > 16);
    REQUIRE(93 + first < b.size());
    CHECK(b[97] == 0);
    // The name length is two bytes, 08 00, read little-endian as 8 for "TORVALEN". The name is
    // followed by a 00 at 108 and the kind at 109.
    CHECK(b[98] == 8);
    CHECK(b[99] == 0);
    CHECK(std::string(reinterpret_cast<const char *>(&b[100]), 8) == "TORVALEN");
    CHECK(b[108] == 0);
    CHECK(b[109] == 13);
    CHECK(b[93 + first - 1] == 0xFF);
    // The window record's FF is followed at once by framing byte 01.
    CHECK(b[93 + first] == 0x01);

    const rt::Description d = rt::DecodeDescription(b);
    for (int i = 0; i < 3; ++i) {
        CAPTURE(i);
        // Identifier i lies at 5 + 16·i, so the three fill bytes 5 to 52 just before the padding.
        CHECK(std::equal(d.identifiers[i].begin(), d.identifiers[i].end(), b.begin() + 5 + 16 * i));
    }
    CHECK(d.identifiers[0] != d.identifiers[1]);
    CHECK(d.identifiers[1] != d.identifiers[2]);
}

TEST_CASE("window")
{
    const rt::Description d = rt::DecodeDescription(RealBlock());
    REQUIRE(d.objects.size() == 35);
    const rt::ObjectRecord &w = d.objects[0];
    CHECK(w.number == 0);
    CHECK(w.name == "TORVALEN");
    CHECK(w.kind == Kind::Window);
    // Absent properties stay nullopt, not a default value. That is how the writer knows to leave
    // them out and can reproduce the block.
    CHECK(w.caption == std::optional<std::string>("TORVALEN BASICOS"));
    CHECK(w.place == std::optional<rt::Place>(rt::Place{2670, 2460, 6915, 5175}));
    CHECK(!w.visible);
    CHECK(!w.tabIndex);
    CHECK(!w.backColour);
    CHECK(!w.font);
    CHECK(w.picture.empty());
    // Properties the reader does not interpret are kept as code plus raw bytes, in block order.
    const std::vector<rt::OpaqueProperty> opaque = {
        {0x19, {0x01, 0x00, 0x42, 0x00}},
        {0x23, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0x24, {'F', 'o', 'r', 'm', '1'}},
    };
    CHECK(w.opaque == opaque);
    // find returns a pointer into objects, and nullptr for an unknown name.
    CHECK(d.find("TORVALEN") == &d.objects[0]);
    CHECK(d.find("nada") == nullptr);
}

TEST_CASE("controls")
{
    const rt::Description d = rt::DecodeDescription(RealBlock());
    for (const Control &c : kControls) {
        SUBCASE(c.name)
        {
            // Looked up by index with at(), so the test also checks that an object's index in
            // objects equals its number.
            const rt::ObjectRecord &o = d.objects.at(c.number);
            CHECK(o.number == c.number);
            CHECK(o.name == c.name);
            CHECK(o.kind == c.kind);
            CHECK(o.caption == (c.caption ? std::optional<std::string>(c.caption) : std::nullopt));
            CHECK(o.place == std::optional<rt::Place>(c.place));
            CHECK(o.tabIndex == std::optional<int>(c.tab));
            CHECK(o.visible == (c.hidden ? std::optional<bool>(false) : std::nullopt));
            CHECK(o.parent == -1);
            CHECK(o.opensList == std::nullopt);
            CHECK(d.find(c.name) == &o);
        }
    }
}

TEST_CASE("appearance")
{
    const rt::Description d = rt::DecodeDescription(RealBlock());
    // The size field is in ten-thousandths of a point: 97500 → 9.75 and 120000 → 12.0.
    const rt::FontSpec small{1, 0, 0, 400, 97500, "Times New Roman"};
    const rt::FontSpec heading{1, 0, 0, 700, 120000, "Times New Roman"};
    CHECK(small.points() == 9.75);
    CHECK(heading.points() == 12.0);

    // Runs over all 35 objects, the window and menus included. An object not named here must have
    // no back colour, no font, no multi-line flag and no alignment.
    for (const rt::ObjectRecord &o : d.objects) {
        const std::string &n = o.name;
        CAPTURE(n);
        const bool measure = n == "LARGO" || n == "ANCHO" || n == "BASE" || n == "ALTURA" || n == "DIAMETRO";
        if (measure)
            CHECK(o.backColour == std::optional<std::uint32_t>(0x00C0FFFF));
        else if (n == "RESULTADO")
            CHECK(o.backColour == std::optional<std::uint32_t>(0x0080FFFF));
        else
            CHECK(o.backColour == std::nullopt);

        if (n == "RESULTADO" || n == "Label7")
            CHECK(o.font == small);
        else if (n == "Label1")
            CHECK(o.font == heading);
        else
            CHECK(!o.font);

        CHECK(o.multiLine == (n == "RESULTADO" ? std::optional<bool>(true) : std::nullopt));
        // Every Label stores AutoSize true, and no other kind stores it.
        CHECK(o.autoSize == (o.kind == Kind::Label ? std::optional<bool>(true) : std::nullopt));
        CHECK(o.alignment == (n == "Label1" || n == "Label7" ? std::optional<std::uint8_t>(2) : std::nullopt));
        if (o.kind == Kind::PictureBox) {
            CHECK(o.opaque == std::vector<rt::OpaqueProperty>{{0x1A, {0x01, 0x00, 0x42, 0x00}}});
        } else if (o.kind != Kind::Window) {
            CHECK(o.opaque.empty());
            CHECK(o.picture.empty());
        }
    }
}

TEST_CASE("menus")
{
    const rt::Description d = rt::DecodeDescription(RealBlock());
    for (const MenuObject &m : kMenus) {
        SUBCASE(m.name)
        {
            const rt::ObjectRecord &o = d.objects.at(m.number);
            CHECK(o.number == m.number);
            CHECK(o.name == m.name);
            CHECK(o.kind == Kind::Menu);
            CHECK(o.caption == std::optional<std::string>(m.caption));
            CHECK(o.parent == m.parent);
            // Only top menus store the flag (true); items leave it absent.
            CHECK(o.opensList == (m.parent < 0 ? std::optional<bool>(true) : std::nullopt));
            CHECK(!o.place);
            CHECK(!o.tabIndex);
            CHECK(!o.visible);
        }
    }
}

// Twenty-one distinct values whose least is 0 and greatest is 20 must be exactly 0 to 20, each
// used once.
TEST_CASE("tab order")
{
    const rt::Description d = rt::DecodeDescription(RealBlock());
    std::set<int> seen;
    for (int i = 1; i <= 21; ++i) {
        CAPTURE(i);
        REQUIRE(d.objects[i].tabIndex.has_value());
        seen.insert(*d.objects[i].tabIndex);
    }
    CHECK(seen.size() == 21);
    CHECK(*seen.begin() == 0);
    CHECK(*seen.rbegin() == 20);
}

// Expected framing: 01 after the window, 03 between each pair of the 21 controls, 02 and 05 after
// the last control, a run for each top menu and its items, then 03 and the final 04.
TEST_CASE("framing")
{
    const auto b = RealBlock();
    const Layout l = LayoutOf(b);
    CHECK(l.records.size() == 35);

    std::vector<int> expected = {0x01};
    expected.insert(expected.end(), 20, 0x03);
    for (int c : {0x02, 0x05,
                  0x02, 0x03,                   // Archivos: Salir2
                  0x02, 0x02, 0x02, 0x02, 0x03, // Figuras: three items
                  0x02, 0x02, 0x02, 0x02, 0x03, // Graficos: three items
                  0x02, 0x02, 0x02, 0x03,       // Ayudas: two items
                  0x03, 0x04})
        expected.push_back(c);
    std::vector<int> codes;
    for (const auto &f : l.frames)
        codes.push_back(f.second);
    CHECK(codes == expected);

    // Records and framing codes tile the block from 93 to the end with nothing between.
    std::size_t pos = rt::kRecordsOffset;
    std::size_t f = 0;
    for (const auto &r : l.records) {
        CAPTURE(r.offset);
        REQUIRE(r.offset == pos);
        CHECK(r.end == r.offset + r.length - 1);
        CHECK(Le32(b, r.offset) == r.length);
        pos = r.offset + r.length;
        // Several framing bytes can follow one record. Each is consumed in turn, and its reported
        // code must equal the byte really at that offset.
        while (f < l.frames.size() && l.frames[f].first == pos) {
            CHECK(b[pos] == l.frames[f].second);
            ++pos;
            ++f;
        }
    }
    CHECK(f == l.frames.size());
    // Once the last record and framing byte are consumed, the position is exactly the block's end,
    // so no byte went unread.
    CHECK(pos == b.size());
    CHECK(b.back() == 0x04);
}

TEST_CASE("property codes")
{
    const Layout l = LayoutOf(RealBlock());
    REQUIRE(l.records.size() == 35);
    auto codesOf = [&](int object) {
        std::vector<int> c;
        for (const auto &p : l.records[object].props)
            c.push_back(p.code);
        return c;
    };
    using V = std::vector<int>;
    CHECK(codesOf(0) == V{0x01, 0x19, 0x23, 0x24, 0x35});
    CHECK(codesOf(1) == V{0x01, 0x04, 0x09, 0x11});
    CHECK(codesOf(4) == V{0x03, 0x05, 0x12, 0x1A});
    CHECK(codesOf(5) == V{0x01, 0x04, 0x11});
    CHECK(codesOf(12) == V{0x02, 0x04, 0x12});
    CHECK(codesOf(14) == V{0x02, 0x04, 0x12, 0x17, 0x2E});
    CHECK(codesOf(15) == V{0x01, 0x05, 0x12, 0x14, 0x18, 0x25});
    CHECK(codesOf(20) == V{0x01, 0x05, 0x12, 0x18});
    CHECK(codesOf(21) == V{0x01, 0x05, 0x12, 0x14, 0x18, 0x25});
    CHECK(codesOf(22) == V{0x03, 0x07});
    CHECK(codesOf(23) == V{0x03});
    for (std::size_t i = 0; i < l.records.size(); ++i) {
        const auto c = codesOf(int(i));
        // adjacent_find with greater_equal finds the first pair that is not strictly increasing,
        // so a repeated code fails as well as a code out of order.
        const bool ascending = std::adjacent_find(c.begin(), c.end(), std::greater_equal<>()) == c.end();
        CHECK_MESSAGE(ascending, "object " << i);
    }
    // Value widths by form: a client place is four 32-bit numbers, a place four 16-bit ones,
    // and the window's caption is length, 16 bytes, 00.
    CHECK(l.records[0].props[4].valueSize == 16);
    CHECK(l.records[1].props[1].valueSize == 8);
    // The caption "TORVALEN BASICOS" has 16 bytes: 2 for its length, 16 for the text, 1 for the
    // 00.
    CHECK(l.records[0].props[0].valueSize == 2 + 16 + 1);
    // Font: version, charset, style, weight, size, name length, 15-byte name.
    CHECK(l.records[21].props[5].valueSize == 1 + 2 + 1 + 2 + 4 + 1 + 15);
}

TEST_CASE("picture")
{
    const auto b = RealBlock();
    const Layout l = LayoutOf(b);
    // Layout of the picture value: the code at at, the outer length at at + 1, a 4-byte signature
    // at at + 5, the inner length at at + 9, and the BMP from at + 13. The outer length is 8 more
    // than the BMP: the signature plus the inner length field.
    const std::size_t at = l.prop(4, 0x03);
    CHECK(b[at] == 0x03);
    CHECK(Le32(b, at + 1) == std::uint32_t(8 + kPictureSize));
    CHECK(b[at + 5] == 0x6C);
    CHECK(b[at + 6] == 0x74);
    CHECK(b[at + 7] == 0x00);
    CHECK(b[at + 8] == 0x00);
    CHECK(Le32(b, at + 9) == std::uint32_t(kPictureSize));

    const rt::Description d = rt::DecodeDescription(b);
    const auto &p = d.objects[4].picture;
    REQUIRE(p.size() == kPictureSize);
    CHECK(std::equal(p.begin(), p.end(), b.begin() + at + 13));
    // Copied into a vector so Le32 can read the BMP header. In the standard BMP header, the
    // offsets 2, 18, 22 and 28 hold file size, width, height and bits per pixel.
    const std::vector<std::uint8_t> bmp(p.begin(), p.end());
    CHECK(bmp[0] == 'B');
    CHECK(bmp[1] == 'M');
    CHECK(Le32(bmp, 2) == std::uint32_t(kPictureSize));
    CHECK(Le32(bmp, 18) == 114u);
    CHECK(Le32(bmp, 22) == 74u);
    CHECK(bmp[28] == 24);
}

TEST_CASE("the writer gives back the same bytes")
{
    const auto b = RealBlock();
    // Decode then encode must reproduce every byte. So nothing is lost in decoding, opaque
    // properties and the picture included.
    CHECK(rt::EncodeDescription(rt::DecodeDescription(b)) == b);
}

// Each schema must be found both by its code and by its name. No code may equal the end marker, so
// FF in a code position can only end a record.
TEST_CASE("schema table")
{
    std::map<Kind, std::vector<int>> byKind;
    for (const auto &s : rt::PropertySchemas()) {
        const std::string_view name = s.name;
        CAPTURE(name);
        byKind[s.kind].push_back(s.code);
        CHECK(rt::FindProperty(s.kind, s.code) == &s);
        CHECK(rt::FindProperty(s.kind, std::string_view(s.name)) == &s);
        CHECK(s.code != rt::kEndMarker);
    }
    using V = std::vector<int>;
    CHECK(byKind[Kind::Window] == V{0x01, 0x19, 0x23, 0x24, 0x35});
    CHECK(byKind[Kind::CommandButton] == V{0x01, 0x04, 0x09, 0x11});
    CHECK(byKind[Kind::TextBox] == V{0x02, 0x04, 0x12, 0x17, 0x2E});
    CHECK(byKind[Kind::Label] == V{0x01, 0x05, 0x12, 0x14, 0x18, 0x25});
    CHECK(byKind[Kind::PictureBox] == V{0x03, 0x05, 0x12, 0x1A});
    CHECK(byKind[Kind::Menu] == V{0x03, 0x07});
    // Exactly the kind bytes the reader accepts in an object record; each must survive a trip
    // through its name.
    for (int k : {0, 1, 2, 4, 13, 19}) {
        CAPTURE(k);
        const std::optional<Kind> kind = rt::KindFromByte(std::uint8_t(k));
        REQUIRE(kind);
        CHECK(rt::KindFromName(rt::KindName(*kind)) == kind);
    }
    CHECK(!rt::KindFromByte(3));
    CHECK(!rt::KindFromName("Frame"));
}

TEST_CASE("code page")
{
    std::string all;
    // All 256 byte values, so every byte must map to some character and back without loss.
    for (int i = 0; i < 256; ++i)
        all += char(i);
    const std::string utf8 = rt::Utf8FromCp1252(all);
    const rt::Cp1252Text back = rt::Cp1252FromUtf8(utf8);
    CHECK(back.ok());
    CHECK(back.bytes == all);

    CHECK(rt::Utf8FromCp1252("\x80") == "€");
    CHECK(rt::Utf8FromCp1252("\x8A\x9F\x96\x85") == "ŠŸ–…");
    CHECK(rt::Utf8FromCp1252("C\xE1lculo Per\xEDmetros Medici\xF3n") == "Cálculo Perímetros Medición");
    CHECK(rt::Cp1252FromUtf8("Triángulo €").bytes == "Tri\xE1ngulo \x80");

    const rt::Cp1252Text bad = rt::Cp1252FromUtf8("abĀc");
    CHECK(!bad.ok());
    // badOffset counts bytes of the UTF-8 input: "ab" takes two, so Ā starts at 2. U+0100 has no
    // byte in the code page.
    CHECK(bad.badOffset == 2);
    CHECK(bad.badChar == char32_t(0x100));
    const rt::Cp1252Text emoji = rt::Cp1252FromUtf8("x\xF0\x9F\x98\x80");
    CHECK(emoji.badChar == char32_t(0x1F600));
    // Truncated, overlong, surrogate, invalid-lead and stray-continuation inputs report badChar 0.
    // That tells malformed UTF-8 apart from a valid character the code page lacks.
    for (std::string_view malformed : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xFF", "a\x80"}) {
        CAPTURE(malformed);
        const rt::Cp1252Text m = rt::Cp1252FromUtf8(malformed);
        CHECK(!m.ok());
        CHECK(m.badChar == char32_t(0));
    }
}

TEST_CASE("every prefix of the block fails")
{
    const auto b = RealBlock();
    // Each shorter block must fail with BadDescription rather than read out of bounds or succeed.
    for (std::size_t n = 0; n < b.size(); ++n) {
        CAPTURE(n);
        CHECK_RUNTIME_ERROR_STARTING(DecodePrefix(b, n), rt::ErrorNumber::BadDescription, kDamaged);
    }
    CHECK_RUNTIME_ERROR(DecodePrefix(b, 0), rt::ErrorNumber::BadDescription,
                        Damaged(0, "la firma FF CC 31 00, pero el bloque termina en el desplazamiento 0"));
    // Cut at 40, the third identifier, starting at 5 + 16·2 = 37, is incomplete, and the error
    // points at its start.
    CHECK_RUNTIME_ERROR(DecodePrefix(b, 40), rt::ErrorNumber::BadDescription,
                        Damaged(37, "el identificador del tipo de ventana, pero el bloque termina en el desplazamiento 40"));
    CHECK_RUNTIME_ERROR(DecodePrefix(b, 93), rt::ErrorNumber::BadDescription,
                        Damaged(89, "la longitud del resto del bloque, 4, y dice " + std::to_string(b.size() - 89)));
    CHECK_NOTHROW(DecodePrefix(b, b.size()));
}

// The same prefixes with the length field made to agree, so that the reader runs into the
// end inside the records and their values.
TEST_CASE("every truncated record fails")
{
    auto b = RealBlock();
    const std::size_t size = b.size();
    for (std::size_t n = rt::kRecordsOffset; n < size; ++n) {
        CAPTURE(n);
        // The length field is rewritten for each cut so it agrees with n. The header then passes,
        // and the failure must come from a record or framing byte cut short.
        Put32(b, rt::kLengthOffset, std::uint32_t(n - rt::kLengthOffset));
        CHECK_RUNTIME_ERROR_STARTING(DecodePrefix(b, n), rt::ErrorNumber::BadDescription, kDamaged);
    }
    Put32(b, rt::kLengthOffset, 4);
    CHECK_RUNTIME_ERROR(DecodePrefix(b, 93), rt::ErrorNumber::BadDescription,
                        Damaged(93, "la longitud de un registro, pero el bloque termina en el desplazamiento 93"));
    // Cut just before the final 04, with the length agreeing.
    Put32(b, rt::kLengthOffset, std::uint32_t(size - 1 - rt::kLengthOffset));
    CHECK_RUNTIME_ERROR(
        DecodePrefix(b, size - 1), rt::ErrorNumber::BadDescription,
        Damaged(size - 1, "el código final 04, pero el bloque termina en el desplazamiento " + std::to_string(size - 1)));
}

TEST_CASE("corruption")
{
    using Mutation = std::function<void(std::vector<std::uint8_t> &)>;
    struct Row {
        const char *name;
        Mutation mutate;
        std::string expected;
    };

    const auto b = RealBlock();
    // All offsets come from the intact block's layout, so the rows keep hitting the intended bytes
    // if the block's contents move.
    const Layout l = LayoutOf(b);
    const std::size_t size = b.size();
    const std::size_t r1 = l.records[1].offset; // NOAUN: 4 length, 1 number, 2 + 5 name, 00, kind
    const std::uint32_t len1 = l.records[1].length;
    // Record 1's kind byte: 4 for the length, 1 for the number, 2 for the name length, 5 for
    // "NOAUN", 1 for the 00.
    const std::size_t kind1 = r1 + 4 + 1 + 2 + 5 + 1;
    const std::size_t r22 = l.records[22].offset;
    // "Archivos" has 8 letters, so its kind byte is 4 + 1 + 2 + 8 + 1 bytes into record 22.
    const std::size_t kind22 = r22 + 4 + 1 + 2 + 8 + 1;
    const std::size_t pic = l.prop(4, 0x03);
    const std::size_t font14 = l.prop(14, 0x2E);
    const std::size_t visible1 = l.prop(1, 0x09);
    const std::size_t tab1 = l.prop(1, 0x11);
    const std::size_t afterWindow = l.frames[0].first;
    const std::size_t afterControl1 = l.frames[1].first;
    // frames[0] is the window's 01, frames 1 to 20 are the 03s, and frames[21] is the 02, so
    // frames[22] is the 05.
    const std::size_t menus = l.frames[22].first; // the 05 after the controls' 02
    const std::size_t r5 = l.records[5].offset;
    const std::size_t r23 = l.records[23].offset;
    const std::uint32_t len23 = l.records[23].length;
    const std::size_t r24 = l.records[24].offset;

    // Captures the offset and value by copy, so each row's mutation stands alone.
    auto set = [](std::size_t at, std::uint8_t v) { return Mutation([=](auto &x) { x[at] = v; }); };

    // An error may point at the start of the field rather than at the changed byte: a damaged
    // picture signature reports pic + 5. A record made longer is caught where its old FF no longer
    // ends it. "name repeated" writes NOAUN over SALIR's name at r5 + 7 (4 + 1 + 2), and both
    // names have five letters, so only the duplicate is wrong.
    const Row rows[] = {
        {"signature", set(2, 0x32), Damaged(0, "la firma FF CC 31 00, y dice FF CC 32 00")},
        {"count too high", set(4, 35), Damaged(4, "el número de objetos 34, y dice 35")},
        {"count too low", set(4, 33), Damaged(4, "un número de objetos de al menos 34, y dice 33")},
        {"pad byte", set(60, 0x1A), Damaged(60, "un byte a cero en el relleno de la cabecera, y dice 1A")},
        {"length field", [](auto &x) { Put32(x, 89, Le32(x, 89) + 1); },
         Damaged(89, "la longitud del resto del bloque, " + std::to_string(size - 89) + ", y dice " +
                         std::to_string(size - 88))},
        {"record too long", [=](auto &x) { Put32(x, r1, len1 + 1); },
         Damaged(r1 + len1 - 1, "una propiedad hasta el marcador de fin en el desplazamiento " +
                                    std::to_string(r1 + len1) + ", que da la longitud del registro, y dice FF")},
        {"record too short", [=](auto &x) { Put32(x, r1, len1 - 1); },
         Damaged(r1 + len1 - 1, "un código de propiedad o el marcador de fin FF, pero el registro termina en el "
                                "desplazamiento " + std::to_string(r1 + len1 - 1))},
        {"record past the end", [=](auto &x) { Put32(x, r1, 0x7FFFFFFF); },
         Damaged(r1, "la longitud de un registro, entre 10 y " + std::to_string(size - r1) +
                         " bytes, y dice 2147483647")},
        {"record length tiny", [=](auto &x) { Put32(x, r1, 3); },
         Damaged(r1, "la longitud de un registro, entre 10 y " + std::to_string(size - r1) + " bytes, y dice 3")},
        {"object number", set(r1 + 4, 2), Damaged(r1 + 4, "el número de objeto 1, y dice 2")},
        {"name terminator", set(kind1 - 1, 0x41), Damaged(kind1 - 1, "el byte 00 tras el nombre, y dice 41")},
        {"unknown kind", set(kind1, 7), Damaged(kind1, "el tipo del objeto (0, 1, 2, 4, 13 o 19), y dice 7")},
        {"window among controls", set(kind1, 13), Damaged(kind1, "el tipo de un control (0, 1, 2 o 4), y dice 13")},
        {"control among menus", set(kind22, 4), Damaged(kind22, "el tipo de un menú (19), y dice 4")},
        {"window kind", set(109, 0), Damaged(109, "el tipo de la ventana (13), y dice 0")},
        {"unknown code", set(r1 + 14, 0x1B),
         Damaged(r1 + 14,
                 "un código de propiedad de CommandButton (01, 04, 09, 11) o el marcador de fin FF, y dice 1B")},
        {"code of another kind", set(tab1, 0x12),
         Damaged(tab1, "un código de propiedad de CommandButton (01, 04, 09, 11) o el marcador de fin FF, y dice 12")},
        {"codes out of order", set(tab1, 0x04), Damaged(tab1, "un código de propiedad mayor que 09, y dice 04")},
        {"repeated code", set(tab1, 0x09), Damaged(tab1, "un código de propiedad mayor que 09, y dice 09")},
        {"flag byte", set(visible1 + 1, 0x01), Damaged(visible1 + 1, "una marca 00 o FF (Visible), y dice 01")},
        {"font version", set(font14 + 1, 2), Damaged(font14 + 1, "la versión de la fuente, 1 (Font), y dice 2")},
        {"picture signature", set(pic + 6, 0x75),
         Damaged(pic + 5, "la firma de imagen 6C 74 00 00, y dice 6C 75 00 00")},
        {"picture inner length", [=](auto &x) { Put32(x, pic + 9, Le32(x, pic + 9) - 1); },
         Damaged(pic + 9, "la longitud del BMP, 25510 bytes, y dice 25509")},
        {"picture outer length", [=](auto &x) { Put32(x, pic + 1, 0x10000000); },
         Damaged(pic + 1, "la longitud de la imagen (Picture), entre 10 y " +
                              std::to_string(l.records[4].offset + l.records[4].length - pic - 5) +
                              " bytes, y dice 268435456")},
        {"not a BMP", set(pic + 14, 'N'), Damaged(pic + 13, "un BMP que empiece por 42 4D («BM»), y dice 42 4E")},
        {"after the window", set(afterWindow, 0x02), Damaged(afterWindow, "el código 01 tras la ventana, y dice 02")},
        {"between controls", set(afterControl1, 0x07),
         Damaged(afterControl1, "el código 03 (otro control) o 02 (fin de los controles), y dice 07")},
        {"before the menus", set(menus, 0x03),
         Damaged(menus, "el código 05 tras el 02 del fin de los controles, y dice 03")},
        {"top menu without 07", set(l.prop(22, 0x07) + 1, 0x00),
         Damaged(r22, "un menú principal, con 07 verdadero, y el objeto 22 no lo es")},
        {"second top menu without 07", set(l.prop(24, 0x07) + 1, 0x00),
         Damaged(r24, "un menú principal, con 07 verdadero, y el objeto 24 no lo es")},
        {"menu list not closed",
         [=](auto &x) {
             // Removing a byte shifts everything after it, so the header length is fixed to match.
             x.erase(x.begin() + r24 - 2);
             FixLength(x);
         },
         Damaged(r24 - 1, "un elemento del menú «Archivos», y el objeto 24 es un menú principal")},
        {"first item missing its 02",
         [=](auto &x) {
             // Removes the 02 just before record 23, so the reader finds the low byte of that
             // record's length where 02 belongs; hence Hex2(len23).
             x.erase(x.begin() + r23 - 1);
             FixLength(x);
         },
         Damaged(r23 - 1, "el código 02 antes del primer elemento del menú «Archivos», y dice " +
                              Hex2(std::uint8_t(len23)))},
        {"final 04 changed", set(size - 1, 0x05), Damaged(size - 1, "el código final 04, y dice 05")},
        {"final 04 missing",
         [](auto &x) {
             x.pop_back();
             FixLength(x);
         },
         Damaged(size - 1, "el código final 04, pero el bloque termina en el desplazamiento " +
                               std::to_string(size - 1))},
        {"trailing garbage",
         [](auto &x) {
             x.push_back(0);
             FixLength(x);
         },
         Damaged(size, "el final del bloque tras el código 04, y queda 1 byte")},
        {"trailing bytes",
         [](auto &x) {
             // Three extra bytes, so the message uses the plural "quedan 3 bytes".
             x.insert(x.end(), {4, 4, 4});
             FixLength(x);
         },
         Damaged(size, "el final del bloque tras el código 04, y quedan 3 bytes")},
        {"name repeated", [=](auto &x) { std::copy_n("NOAUN", 5, x.begin() + r5 + 7); },
         Damaged(r5 + 7, "un nombre nuevo, y «NOAUN» ya es el del objeto 1")},
    };

    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            // Each subcase damages a fresh copy of the intact block.
            auto x = b;
            row.mutate(x);
            CHECK_RUNTIME_ERROR(rt::DecodeDescription(x), rt::ErrorNumber::BadDescription, row.expected);
        }
    }
}

// Any single damaged byte either still reads (and then writes back the same) or gives the error.
TEST_CASE("flipped bytes")
{
    auto b = RealBlock();
    const Layout l = LayoutOf(b);
    // The BMP starts 13 bytes after the code byte, and its pixels 54 bytes into it (a 14-byte file
    // header plus a 40-byte info header).
    const std::size_t pixels = l.prop(4, 0x03) + 13 + 54;
    int reads = 0, fails = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Pixel bytes strictly inside the range are skipped unless the offset is a multiple of 61;
        // every byte outside the pixels is tried.
        if (i > pixels && i < pixels + 25400 && i % 61 != 0)
            continue; // pixel bytes are opaque to the reader; a sample is enough
        // Low bit, next bit, a middle bit, the top bit, and all bits at once.
        for (std::uint8_t mask : {0x01, 0x02, 0x10, 0x80, 0xFF}) {
            b[i] ^= mask;
            std::optional<rt::Description> d;
            // Runs the decode and keeps the runtime error it raised, if any, instead of letting it
            // escape.
            const torvalen::test::Outcome outcome = torvalen::test::OutcomeOf([&] { d = rt::DecodeDescription(b); });
            if (outcome.error) {
                ++fails;
                CHECK(outcome.error->number() == rt::ErrorNumber::BadDescription);
            } else {
                ++reads;
                // A damaged block that still reads must write back exactly as given, so nothing
                // the reader accepts is lost.
                CHECK_MESSAGE(rt::EncodeDescription(*d) == b, "offset " << i << " mask " << int(mask));
            }
            // Undoes the flip, so each try has exactly one damaged byte.
            b[i] ^= mask;
        }
    }
    // Both outcomes must occur, so neither branch is left untested.
    CHECK(reads > 0);
    CHECK(fails > 0);
}
