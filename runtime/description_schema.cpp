// The one table of property codes, and the Windows-1252 code page. The layout compiler,
// the reader and the dump all go through here, so they cannot disagree on a code or a form.
#include "description_format.h"

#include "utf8.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <type_traits>

namespace rt {

namespace {

using K = Kind;
using V = ValueForm;
using F = Field;

// Each row gives a kind, its code, the form of the stored value, the ObjectRecord field it fills
// and its name. Codes repeat across kinds (Place is 0x05 on a PictureBox or a Label, 0x04 on a
// TextBox or a CommandButton), so a code means something only together with its kind. Rows whose
// field is Opaque keep their value as raw bytes in ObjectRecord::opaque.
constexpr PropertySchema kSchemas[] = {
    {K::PictureBox, 0x03, V::Picture, F::Picture, "Picture"},
    {K::PictureBox, 0x05, V::Place, F::Place, "Place"},
    {K::PictureBox, 0x12, V::TabIndex, F::TabIndex, "TabIndex"},
    {K::PictureBox, 0x1A, V::FourBytes, F::Opaque, "Opaque1A"},

    {K::Label, 0x01, V::Text, F::Caption, "Caption"},
    {K::Label, 0x05, V::Place, F::Place, "Place"},
    {K::Label, 0x12, V::TabIndex, F::TabIndex, "TabIndex"},
    {K::Label, 0x14, V::Byte, F::Alignment, "Alignment"},
    {K::Label, 0x18, V::Flag, F::AutoSize, "AutoSize"},
    {K::Label, 0x25, V::Font, F::Font, "Font"},

    {K::TextBox, 0x02, V::Colour, F::BackColour, "BackColour"},
    {K::TextBox, 0x04, V::Place, F::Place, "Place"},
    {K::TextBox, 0x12, V::TabIndex, F::TabIndex, "TabIndex"},
    {K::TextBox, 0x17, V::Flag, F::MultiLine, "MultiLine"},
    {K::TextBox, 0x2E, V::Font, F::Font, "Font"},

    {K::CommandButton, 0x01, V::Text, F::Caption, "Caption"},
    {K::CommandButton, 0x04, V::Place, F::Place, "Place"},
    {K::CommandButton, 0x09, V::Flag, F::Visible, "Visible"},
    {K::CommandButton, 0x11, V::TabIndex, F::TabIndex, "TabIndex"},

    {K::Window, 0x01, V::Text, F::Caption, "Caption"},
    {K::Window, 0x19, V::FourBytes, F::Opaque, "Opaque19"},
    {K::Window, 0x23, V::FourBytes, F::Opaque, "Opaque23"},
    {K::Window, 0x24, V::Text, F::Opaque, "Opaque24"},
    {K::Window, 0x35, V::ClientPlace, F::Place, "ClientPlace"},

    {K::Menu, 0x03, V::Text, F::Caption, "Caption"},
    {K::Menu, 0x07, V::Flag, F::OpensList, "OpensList"},
};

// ---- Each field's member ----

template <typename T, typename... Ts> constexpr std::size_t IndexIn(const std::variant<Ts...> *)
{
    // The fold stops at the first alternative that is T, so i counts the alternatives before it:
    // for T = bool in variant<std::string, bool, ...>, the first test bumps i to 1 and the second
    // stops it. A T that is absent leaves i at the number of alternatives, which is kAnyForm.
    std::size_t i = 0;
    (void)((std::is_same_v<T, Ts> ? true : (++i, false)) || ...);
    return i;
}

// The alternative of PropertyValue that holds a T.
template <typename T> constexpr std::size_t kValueOf = IndexIn<T>(static_cast<const PropertyValue *>(nullptr));
// One past the last alternative, so it is never a real index; it marks a field that takes whatever
// form its row declares.
constexpr std::size_t kAnyForm = std::variant_size_v<PropertyValue>;

// Maps a stored form to the PropertyValue alternative that carries it; Place and ClientPlace share
// Place, and Picture and FourBytes share the byte vector. It is constexpr so that FormsFitFields
// can call it at compile time.
constexpr std::size_t ValueOf(ValueForm form)
{
    switch (form) {
    case V::Text: return kValueOf<std::string>;
    case V::Flag: return kValueOf<bool>;
    case V::Byte: return kValueOf<std::uint8_t>;
    case V::TabIndex: return kValueOf<int>;
    case V::Colour: return kValueOf<std::uint32_t>;
    case V::Place:
    case V::ClientPlace: return kValueOf<Place>;
    case V::Font: return kValueOf<FontSpec>;
    case V::Picture:
    case V::FourBytes: return kValueOf<std::vector<std::uint8_t>>;
    }
    // Reached only for a ValueForm value outside the listed forms.
    throw std::logic_error("a value form without a type");
}

// Plain function pointers keep every accessor constexpr; each takes the row, so one shared
// accessor such as kOpaque can tell rows apart by code and form.
struct FieldAccess {
    std::size_t value; // the alternative of PropertyValue its member holds; kAnyForm: the form's
    bool (*has)(const ObjectRecord &, const PropertySchema &);
    PropertyValue (*get)(const ObjectRecord &, const PropertySchema &);
    void (*set)(ObjectRecord &, const PropertySchema &, PropertyValue &&);
};

// A field kept in a std::optional member of ObjectRecord.
template <auto Member> constexpr FieldAccess kOptional = [] {
    using T = typename std::remove_reference_t<decltype(std::declval<ObjectRecord &>().*Member)>::value_type;
    // T is the optional's value_type, found through the member pointer. get copies the value out;
    // set uses std::get<T>, which throws std::bad_variant_access on another alternative, so
    // SetProperty checks the index first.
    return FieldAccess{
        kValueOf<T>,
        [](const ObjectRecord &o, const PropertySchema &) { return (o.*Member).has_value(); },
        [](const ObjectRecord &o, const PropertySchema &) { return PropertyValue(*(o.*Member)); },
        [](ObjectRecord &o, const PropertySchema &, PropertyValue &&v) { o.*Member = std::get<T>(std::move(v)); },
    };
}();

// The picture: a whole BMP, none when empty.
constexpr FieldAccess kPicture{
    kValueOf<std::vector<std::uint8_t>>,
    [](const ObjectRecord &o, const PropertySchema &) { return !o.picture.empty(); },
    [](const ObjectRecord &o, const PropertySchema &) { return PropertyValue(o.picture); },
    [](ObjectRecord &o, const PropertySchema &, PropertyValue &&v) {
        // The whole BMP replaces the old one; setting an empty vector makes has report no picture.
        o.picture = std::get<std::vector<std::uint8_t>>(std::move(v));
    },
};

// A linear search that returns the first entry with this code, or nullptr.
const OpaqueProperty *OpaqueOf(const ObjectRecord &o, std::uint8_t code)
{
    for (const auto &p : o.opaque)
        if (p.code == code)
            return &p;
    return nullptr;
}

// Values the program leaves alone, by their code, as the bytes stored; a text is passed as
// UTF-8 like any other, and every byte of the code page has a character, so none is lost.
constexpr FieldAccess kOpaque{
    kAnyForm,
    [](const ObjectRecord &o, const PropertySchema &s) { return OpaqueOf(o, s.code) != nullptr; },
    [](const ObjectRecord &o, const PropertySchema &s) {
        // get assumes has was true; a missing entry is a logic error, not an empty value.
        const OpaqueProperty *p = OpaqueOf(o, s.code);
        if (!p)
            throw std::logic_error("opaque property vanished");
        // A text row's stored bytes are Windows-1252 and leave as UTF-8; any other row's bytes are
        // returned as stored.
        if (s.form == V::Text)
            return PropertyValue(Utf8FromCp1252(std::string_view(reinterpret_cast<const char *>(p->bytes.data()), p->bytes.size())));
        return PropertyValue(p->bytes);
    },
    [](ObjectRecord &o, const PropertySchema &s, PropertyValue &&v) {
        // set appends an entry and removes no earlier one with the same code.
        if (s.form != V::Text) {
            o.opaque.push_back({s.code, std::get<std::vector<std::uint8_t>>(std::move(v))});
            return;
        }
        // The UTF-8 text goes back to code-page bytes; if any character has no byte, nothing is
        // appended and the row's name is in the error.
        const Cp1252Text t = Cp1252FromUtf8(std::get<std::string>(v));
        if (!t.ok())
            throw std::invalid_argument(std::string(s.name) + ": a text outside Windows-1252");
        o.opaque.push_back({s.code, {t.bytes.begin(), t.bytes.end()}});
    },
};

// The one table of fields: a new property's member is added here, and nowhere else.
constexpr const FieldAccess &AccessOf(Field field)
{
    // Returns references to constexpr objects of static storage, valid for the whole program.
    switch (field) {
    case F::Caption: return kOptional<&ObjectRecord::caption>;
    case F::Place: return kOptional<&ObjectRecord::place>;
    case F::Visible: return kOptional<&ObjectRecord::visible>;
    case F::TabIndex: return kOptional<&ObjectRecord::tabIndex>;
    case F::BackColour: return kOptional<&ObjectRecord::backColour>;
    case F::MultiLine: return kOptional<&ObjectRecord::multiLine>;
    case F::Font: return kOptional<&ObjectRecord::font>;
    case F::Alignment: return kOptional<&ObjectRecord::alignment>;
    case F::AutoSize: return kOptional<&ObjectRecord::autoSize>;
    case F::Picture: return kPicture;
    case F::OpensList: return kOptional<&ObjectRecord::opensList>;
    case F::Opaque: return kOpaque;
    }
    throw std::logic_error("a field without a member");
}

// Checks each row at compile time: the form's alternative must be the one its field's member
// holds. For example, Label's Alignment is Byte, so uint8_t, and the build fails unless alignment
// holds a uint8_t. kAnyForm fields pass with any form.
constexpr bool FormsFitFields()
{
    for (const auto &s : kSchemas)
        if (const std::size_t v = AccessOf(s.field).value; v != kAnyForm && v != ValueOf(s.form))
            return false;
    return true;
}
static_assert(FormsFitFields(), "a property's form must read into its field's member");

// Pairs a kind with the name KindName gives and KindFromName reads.
struct KindEntry {
    Kind kind;
    const char *name;
};

// KindFromByte matches a byte against each kind's enum value, so a kind missing here is neither
// named nor read.
constexpr KindEntry kKinds[] = {
    {K::PictureBox, "PictureBox"}, {K::Label, "Label"},   {K::TextBox, "TextBox"},
    {K::CommandButton, "CommandButton"}, {K::Window, "Window"}, {K::Menu, "Menu"},
};

// 0x80..0x9F; the undefined five keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes below 0x80 and from 0xA0 up are the same code point (ASCII and Latin-1); 0x80..0x9F go
// through kHigh, so 0x80 gives U+20AC and 0x81 stays U+0081.
char32_t CharOfByte(std::uint8_t b)
{
    if (b >= 0x80 && b < 0xA0)
        return kHigh[b - 0x80];
    return b;
}

// The inverse of CharOfByte: U+20AC gives 0x80 through kHigh, U+00E9 gives 0xE9 directly, and
// U+0080 and U+0082, which kHigh holds at no index, give -1, as does anything above U+00FF missing
// from kHigh. Every byte therefore round-trips.
int ByteOfChar(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

// A view of the static table, valid for the program's lifetime.
std::span<const PropertySchema> PropertySchemas()
{
    return kSchemas;
}

// Table order decides the first match; nullptr when the kind has no row with the code.
const PropertySchema *FindProperty(Kind kind, std::uint8_t code)
{
    for (const auto &s : kSchemas)
        if (s.kind == kind && s.code == code)
            return &s;
    return nullptr;
}

// An exact, case-sensitive comparison with the row's name.
const PropertySchema *FindProperty(Kind kind, std::string_view name)
{
    for (const auto &s : kSchemas)
        if (s.kind == kind && name == s.name)
            return &s;
    return nullptr;
}

bool HasProperty(const ObjectRecord &record, const PropertySchema &schema)
{
    return AccessOf(schema.field).has(record, schema);
}

PropertyValue GetProperty(const ObjectRecord &record, const PropertySchema &schema)
{
    return AccessOf(schema.field).get(record, schema);
}

// The value is checked against the row's form, not the field; for opaque rows this is what selects
// the text path or the byte path. A mismatch throws before the accessor runs, so the record is
// left unchanged.
void SetProperty(ObjectRecord &record, const PropertySchema &schema, PropertyValue value)
{
    if (value.index() != ValueOf(schema.form))
        throw std::logic_error(std::string(schema.name) + ": a value of another form");
    AccessOf(schema.field).set(record, schema, std::move(value));
}

// nullptr for a kind that kKinds does not list.
const char *KindName(Kind kind)
{
    for (const auto &k : kKinds)
        if (k.kind == kind)
            return k.name;
    return nullptr;
}

std::optional<Kind> KindFromByte(std::uint8_t value)
{
    for (const auto &k : kKinds)
        if (static_cast<std::uint8_t>(k.kind) == value)
            return k.kind;
    return std::nullopt;
}

std::optional<Kind> KindFromName(std::string_view name)
{
    for (const auto &k : kKinds)
        if (name == k.name)
            return k.kind;
    return std::nullopt;
}

// Each byte becomes exactly one code point, so this cannot fail; the byte count is reserved as a
// lower bound on the UTF-8 length.
std::string Utf8FromCp1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes)
        AppendUtf8(out, CharOfByte(static_cast<std::uint8_t>(ch)));
    return out;
}

// Stops at the first character it cannot encode.
Cp1252Text Cp1252FromUtf8(std::string_view utf8)
{
    Cp1252Text result;
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    // On failure, the bytes are cleared and badOffset is the byte offset in utf8 where the
    // offending sequence starts. badChar is 0 for malformed UTF-8 (length 0), otherwise the code
    // point that has no byte.
    auto fail = [&](std::size_t offset, char32_t c) {
        result.bytes.clear();
        result.badOffset = offset;
        result.badChar = c;
        return result;
    };
    while (i < n) {
        const Utf8Char ch = Utf8At(utf8, i);
        if (ch.length == 0)
            return fail(i, 0);
        const int b = ByteOfChar(ch.c);
        if (b < 0)
            return fail(i, ch.c);
        result.bytes += static_cast<char>(b);
        i += ch.length;
    }
    return result;
}

} // namespace rt
