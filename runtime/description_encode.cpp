// Writes a window description. Used at build time by the layout compiler, and by the tests to
// check that reading and writing are inverses; the program itself only reads.
#include "description_format.h"

#include "bytes.h"

#include <cstdio>
#include <limits>
#include <set>
#include <stdexcept>

namespace rt {

namespace {

// Names the object by number and name in the message and carries the number in
// EncodeError::object().
[[noreturn]] void Bad(const ObjectRecord &o, const std::string &what)
{
    throw EncodeError(o.number, "objeto " + std::to_string(o.number) + " «" + o.name + "»: " + what);
}

// A zero badChar means the input was not valid UTF-8. Otherwise the message gives the character's
// code point, padded to at least four hex digits, such as U+4E2D.
std::string Cp1252(const ObjectRecord &o, std::string_view utf8, const char *what)
{
    Cp1252Text t = Cp1252FromUtf8(utf8);
    if (!t.ok()) {
        if (t.badChar == 0)
            Bad(o, std::string(what) + ": UTF-8 mal formado");
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(t.badChar));
        Bad(o, std::string(what) + ": el carácter " + buf + " no cabe en Windows-1252");
    }
    return std::move(t.bytes);
}

// Appends little-endian bytes to `out`. A length not known until its part is written goes in as
// zero and is filled in later with patch32.
class Writer {
public:
    std::vector<std::uint8_t> out;

    void u8(std::uint8_t v) { out.push_back(v); }
    void u16(std::uint16_t v) { AppendLittleEndian(out, v, 2); }
    void u32(std::uint32_t v) { AppendLittleEndian(out, v, 4); }
    void patch32(std::size_t at, std::uint32_t v) { PutLittleEndian(out, at, v, 4); }
    template <typename Bytes> void bytes(const Bytes &b) { out.insert(out.end(), b.begin(), b.end()); }

    // The same shape the reader expects for Text values and record names: a 16-bit length, the
    // bytes, then 00. The length field caps the text at 65535 bytes.
    void text(const ObjectRecord &o, std::string_view cp1252, const char *what)
    {
        if (cp1252.size() > 0xFFFF)
            Bad(o, std::string(what) + ": más de 65535 bytes");
        u16(static_cast<std::uint16_t>(cp1252.size()));
        bytes(cp1252);
        u8(0);
    }

    void value(const ObjectRecord &o, const PropertySchema &s);
    void record(const ObjectRecord &o);
};

void Writer::value(const ObjectRecord &o, const PropertySchema &s)
{
    const PropertyValue v = GetProperty(o, s);
    switch (s.form) {
    case ValueForm::Text:
        text(o, Cp1252(o, std::get<std::string>(v), s.name), s.name);
        return;
    case ValueForm::Flag:
        u8(std::get<bool>(v) ? 0xFF : 0x00);
        return;
    case ValueForm::Byte:
        u8(std::get<std::uint8_t>(v));
        return;
    case ValueForm::TabIndex: {
        const int t = std::get<int>(v);
        if (t < 0 || t > 0xFFFF)
            Bad(o, "TabIndex fuera de 0..65535");
        u16(static_cast<std::uint16_t>(t));
        return;
    }
    case ValueForm::Colour:
        u32(std::get<std::uint32_t>(v));
        return;
    case ValueForm::Place: {
        const Place &p = std::get<Place>(v);
        for (std::int32_t n : {p.left, p.top, p.width, p.height}) {
            // The cast stores the two's complement, so -10 becomes F6 FF and reads back as -10.
            if (n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max())
                Bad(o, std::string(s.name) + ": " + std::to_string(n) + " no cabe en 16 bits con signo");
            u16(static_cast<std::uint16_t>(n));
        }
        return;
    }
    case ValueForm::ClientPlace: {
        const Place &p = std::get<Place>(v);
        for (std::int32_t n : {p.left, p.top, p.width, p.height})
            u32(static_cast<std::uint32_t>(n));
        return;
    }
    case ValueForm::Font: {
        const FontSpec &f = std::get<FontSpec>(v);
        if (f.version != 1)
            Bad(o, "la versión de la fuente ha de ser 1");
        // The name's length is stored in a single byte, hence the 255-byte limit.
        const std::string name = Cp1252(o, f.name, "el nombre de la fuente");
        if (name.size() > 0xFF)
            Bad(o, "el nombre de la fuente pasa de 255 bytes");
        u8(f.version);
        u16(f.charset);
        u8(f.style);
        u16(f.weight);
        u32(f.size);
        u8(static_cast<std::uint8_t>(name.size()));
        bytes(name);
        return;
    }
    case ValueForm::Picture: {
        const auto &img = std::get<std::vector<std::uint8_t>>(v);
        // The reader accepts an image only if it holds at least the two bytes "BM".
        if (img.size() < 2 || img[0] != 'B' || img[1] != 'M')
            Bad(o, "la imagen no es un BMP (no empieza por «BM»)");
        if (img.size() > 0xFFFFFFFFu - 8)
            Bad(o, "la imagen es demasiado grande");
        // The stored length covers the signature, the image length and the image: a 100-byte BMP
        // is written as 108, then 6C 74 00 00, then 100. The size check above keeps 8 + size
        // within 32 bits.
        u32(static_cast<std::uint32_t>(8 + img.size()));
        bytes(kPictureSignature);
        u32(static_cast<std::uint32_t>(img.size()));
        bytes(img);
        return;
    }
    case ValueForm::FourBytes: {
        const auto &raw = std::get<std::vector<std::uint8_t>>(v);
        if (raw.size() != 4)
            Bad(o, std::string(s.name) + ": se esperaban 4 bytes");
        bytes(raw);
        return;
    }
    }
    throw std::logic_error("a value form the writer cannot write");
}

void Writer::record(const ObjectRecord &o)
{
    // Every stored member must have a code for this kind, or it would be lost without a word.
    for (const auto &other : PropertySchemas()) {
        // Only members filled through another kind's properties need the check, and they fail only
        // when no property of this kind fills the same field. Opaque entries are checked below.
        if (other.kind == o.kind || other.field == Field::Opaque || !HasProperty(o, other))
            continue;
        bool known = false;
        for (const auto &s : PropertySchemas())
            known = known || (s.kind == o.kind && s.field == other.field);
        if (!known)
            Bad(o, std::string("una propiedad que un ") + KindName(o.kind) + " no guarda");
    }
    // Each opaque entry must be a reserved code of this kind and appear once. Otherwise the reader
    // would meet an unknown or repeated code.
    std::set<std::uint8_t> opaqueCodes;
    for (const auto &p : o.opaque) {
        const PropertySchema *s = FindProperty(o.kind, p.code);
        if (!s || s->field != Field::Opaque)
            Bad(o, "el código " + std::to_string(p.code) + " no es una propiedad reservada de este tipo");
        if (!opaqueCodes.insert(p.code).second)
            Bad(o, std::string(s->name) + " repetida");
    }

    // Written as zero and patched after the FF. It counts from its own first byte, as the reader's
    // start + length expects.
    const std::size_t start = out.size();
    u32(0);
    u8(static_cast<std::uint8_t>(o.number));
    const std::string name = Cp1252(o, o.name, "el nombre");
    // The reader rejects a name of length zero.
    if (name.empty())
        Bad(o, "el nombre está vacío");
    text(o, name, "el nombre");
    u8(static_cast<std::uint8_t>(o.kind));

    // The table lists each kind's codes in ascending order, which is the order they are stored in.
    for (const auto &s : PropertySchemas()) {
        if (s.kind != o.kind)
            continue;
        if (!HasProperty(o, s))
            continue;
        u8(s.code);
        value(o, s);
    }
    u8(kEndMarker);
    patch32(start, static_cast<std::uint32_t>(out.size() - start));
}

} // namespace

// Checks the whole description before writing anything: the window first, at most 255 objects
// after it, numbers equal to positions, known kinds, unique names, controls before menus, and
// menus in groups of a top menu with items.
std::vector<std::uint8_t> EncodeDescription(const Description &d)
{
    const auto &objs = d.objects;
    if (objs.empty() || objs[0].kind != Kind::Window)
        throw EncodeError(-1, "el objeto 0 ha de ser la ventana");
    // The header stores the count of objects after the window in one byte.
    if (objs.size() - 1 > 0xFF)
        throw EncodeError(-1, "más de 255 objetos tras la ventana");
    std::set<std::string> names;
    for (std::size_t i = 0; i < objs.size(); ++i) {
        const ObjectRecord &o = objs[i];
        if (o.number != static_cast<int>(i))
            Bad(o, "el número de objeto ha de ser " + std::to_string(i));
        if (!KindName(o.kind))
            Bad(o, "tipo de objeto desconocido");
        if (!names.insert(o.name).second)
            Bad(o, "el nombre ya lo lleva otro objeto");
    }

    // Controls come right after the window, menus after the controls.
    std::size_t firstMenu = 1;
    while (firstMenu < objs.size() && objs[firstMenu].kind != Kind::Menu) {
        if (objs[firstMenu].kind == Kind::Window)
            Bad(objs[firstMenu], "solo el objeto 0 puede ser una ventana");
        ++firstMenu;
    }
    // The framing needs at least one control and at least one menu group.
    if (firstMenu == 1)
        throw EncodeError(-1, "la ventana no tiene controles");
    if (firstMenu == objs.size())
        throw EncodeError(-1, "la ventana no tiene menús");
    int top = -1;
    for (std::size_t i = firstMenu; i < objs.size(); ++i) {
        const ObjectRecord &o = objs[i];
        if (o.kind != Kind::Menu)
            Bad(o, "tras el primer menú solo puede haber menús");
        if (o.opensList.value_or(false)) {
            if (o.parent != -1)
                Bad(o, "un menú principal no tiene padre");
            // Two top menus in a row mean the first has no items, which the framing cannot
            // express.
            if (i > firstMenu && objs[i - 1].opensList.value_or(false))
                Bad(objs[i - 1], "el menú no tiene elementos");
            top = o.number;
        } else {
            if (top < 0)
                Bad(o, "el primer menú ha de ser un menú principal (OpensList verdadero)");
            // The parent is not written, since the reader derives it from the group. Only -1 or
            // the preceding top menu survive a round trip.
            if (o.parent != -1 && o.parent != top)
                Bad(o, "el padre ha de ser el menú principal anterior, " + std::to_string(top));
        }
    }
    if (objs.back().opensList.value_or(false))
        Bad(objs.back(), "el menú no tiene elementos");

    Writer w;
    w.bytes(kDescriptionSignature);
    w.u8(static_cast<std::uint8_t>(objs.size() - 1));
    for (const auto &id : d.identifiers)
        w.bytes(id);
    // Offsets follow: count at 4, identifiers at 5, 36 zero bytes at 53, and the length
    // placeholder at 89.
    w.out.resize(w.out.size() + kPadSize, 0);
    w.u32(0);

    w.record(objs[0]);
    w.u8(kFrameAfterWindow);
    for (std::size_t i = 1; i < firstMenu; ++i) {
        if (i > 1)
            w.u8(kFrameClose);
        w.record(objs[i]);
    }
    w.u8(kFrameNext);
    w.u8(kFrameMenus);
    // After the first menu, a top menu closes the previous group with 03 and then writes 02, while
    // an item gets only 02. File, Open, Edit, Undo, with File and Edit as top menus, give File 02
    // Open 03 02 Edit 02 Undo.
    for (std::size_t i = firstMenu; i < objs.size(); ++i) {
        if (i > firstMenu) {
            if (objs[i].opensList.value_or(false))
                w.u8(kFrameClose);
            w.u8(kFrameNext);
        }
        w.record(objs[i]);
    }
    // One 03 closes the last group, one closes the menus, and 04 ends the block.
    w.u8(kFrameClose);
    w.u8(kFrameClose);
    w.u8(kFrameEnd);
    // Matches the reader's check: the length runs from its own offset, 89, to the block's end.
    w.patch32(kLengthOffset, static_cast<std::uint32_t>(w.out.size() - kLengthOffset));
    return std::move(w.out);
}

} // namespace rt
