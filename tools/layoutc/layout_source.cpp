/*
 * Turns a layout text into a Layout, which is an object description plus the source line of each
 * object, and CompileLayout turns that into an encoded block. Parser::parse reads one line at a
 * time. It drops a leading UTF-8 BOM, '#' comments and trailing blanks. Unindented lines are
 * section headings; indented lines with a colon are properties; other indented lines are menu
 * items. ValueCursor reads each property value according to its schema's form and throws
 * ValueError. The parser catches that and rethrows it as LayoutError with the file, the line and
 * the key. Sections must come as the window first, then controls, then menus, with one identifiers
 * section anywhere.
 */
#include "layout_source.h"

#include "bytes.h"
#include "image.h"
#include "utf8.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

namespace layout {

namespace {

using rt::Quoted;

// Why one value cannot be read; the parser puts "file:line: key: " in front of it.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pairs a kind with its heading word; KindFromWord reads this table from word to kind and KindWord
// reads it from kind to word.
struct KindEntry {
    rt::Kind kind;
    const char *word;
};

// Menu items have no entry here: they share Kind::Menu and are told apart by having a parent.
constexpr KindEntry kKinds[] = {
    {rt::Kind::Window, "window"}, {rt::Kind::CommandButton, "button"}, {rt::Kind::TextBox, "textbox"},
    {rt::Kind::Label, "label"},   {rt::Kind::PictureBox, "picture"},   {rt::Kind::Menu, "menu"},
};

// The index of each key is also its slot in description.identifiers and haveIds_, so closeSection
// names the first missing key in this order.
constexpr const char *kIdentifierKeys[3] = {"first", "second", "type"};
// The byte stored when an align value is the word "centre" rather than a number.
constexpr std::uint8_t kCentred = 2;

// ASCII letter or underscore first, then letters, digits or underscores; "btn_2" passes, while
// "2btn" and "" fail.
bool IsIdentifier(std::string_view s)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (s.empty() || !letter(s[0]))
        return false;
    for (char c : s)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Dropping '\r' as well lets CRLF files read the same as LF files.
std::string_view TrimEnd(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Only the end drops '\r'; the front drops spaces and tabs only.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return TrimEnd(s);
}

// Splits "word rest" at the first blank.
std::pair<std::string, std::string> FirstWord(std::string_view s)
{
    // With no blank the whole text is the word and the rest is empty; "button  Ok" gives
    // {"button", "Ok"}, with the gap trimmed away.
    const std::size_t gap = s.find_first_of(" \t");
    if (gap == std::string_view::npos)
        return {std::string(s), {}};
    return {std::string(s.substr(0, gap)), std::string(Trim(s.substr(gap)))};
}

// Cuts a '#' comment, unless the '#' stands inside a quoted text.
std::string_view StripComment(std::string_view line)
{
    // Inside quotes a backslash skips the next byte, so in caption: "a\"#b" # note the cut falls
    // at the second '#'; an unclosed quote keeps the rest of the line for quoted() to report.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line[i] == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}

// Reads one value, left to right.
class ValueCursor {
public:
    // The cursor only views the text, so the text must outlive it; the position i_ only moves
    // forward.
    explicit ValueCursor(std::string_view s) : s_(s) {}

    void space()
    {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t'))
            ++i_;
    }
    // Blanks are skipped first, so trailing spaces still count as the end.
    bool atEnd()
    {
        space();
        return i_ == s_.size();
    }
    // Called after a value has been read: anything left but blanks is an error naming the leftover
    // text.
    void end()
    {
        if (!atEnd())
            throw ValueError("sobra texto tras el valor: " + Quoted(s_.substr(i_)));
    }
    // Consumes blanks and then exactly one comma; the message quotes what stands where the comma
    // should be.
    void comma()
    {
        space();
        if (i_ >= s_.size() || s_[i_] != ',')
            throw ValueError(std::string("se esperaba una coma") + (i_ < s_.size() ? " antes de " + Quoted(s_.substr(i_)) : ""));
        ++i_;
    }
    // Consumes only the blanks before the character, never the character itself.
    bool peek(char c)
    {
        space();
        return i_ < s_.size() && s_[i_] == c;
    }

    std::string quoted()
    {
        space();
        if (i_ >= s_.size() || s_[i_] != '"')
            throw ValueError("se esperaba un texto entre comillas");
        ++i_;
        std::string out;
        for (;;) {
            if (i_ >= s_.size())
                throw ValueError("falta la comilla que cierra el texto");
            const char c = s_[i_++];
            if (c == '"')
                break;
            if (c == '\\') {
                if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\\'))
                    throw ValueError("en un texto solo valen los escapes \\\" y \\\\");
                out += s_[i_++];
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                throw ValueError("carácter de control en un texto");
            out += c;
        }
        return out;
    }

    // A comma also ends a word, so "10,20,75,23" splits without any spaces.
    std::string word()
    {
        space();
        const std::size_t from = i_;
        while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t' && s_[i_] != ',')
            ++i_;
        if (from == i_)
            throw ValueError("falta un valor");
        return std::string(s_.substr(from, i_ - from));
    }

    // Only the lowercase words yes and no are accepted.
    bool flag()
    {
        const std::string w = word();
        if (w != "yes" && w != "no")
            throw ValueError("se esperaba yes o no, no " + Quoted(w));
        return w == "yes";
    }

    std::int64_t integer(std::int64_t lo, std::int64_t hi, const std::string &what)
    {
        return integerOf(word(), lo, hi, what);
    }

    // Static so that the Byte form can first test the same word for "centre"; ptr != last catches
    // trailing text such as "12px", and ("300", 0, 255, "align") throws "align 300 fuera de
    // 0..255".
    static std::int64_t integerOf(const std::string &w, std::int64_t lo, std::int64_t hi, const std::string &what)
    {
        std::int64_t v = 0;
        const char *last = w.data() + w.size();
        const auto [ptr, ec] = std::from_chars(w.data(), last, v);
        if (ec == std::errc::invalid_argument || ptr != last)
            throw ValueError("se esperaba un número entero para " + what + ", no " + Quoted(w));
        if (ec == std::errc::result_out_of_range || v < lo || v > hi)
            throw ValueError(what + " " + w + " fuera de " + std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }

    // Points with up to four decimals, exactly, in 1/10000 point.
    std::uint32_t points()
    {
        // Worked example: "9.75" gives whole 9 and frac 75 with 2 decimals, frac scales to 7500,
        // and the size is 97500; "1.05" counts the zero as a decimal and gives 10500; "12." gives
        // 120000; ".5" gives 5000; "." and "-1" fail.
        const std::string w = word();
        const char *p = w.data();
        const char *last = p + w.size();
        std::uint64_t whole = 0, frac = 0;
        const auto wholeRead = std::from_chars(p, last, whole);
        bool digits = wholeRead.ec != std::errc::invalid_argument;
        // Capping whole at 1000000 keeps whole * 10000 far inside uint64 before the final uint32
        // check, which alone refuses wholes above 429496.
        if (wholeRead.ec == std::errc::result_out_of_range || whole > 1000000)
            throw ValueError("tamaño de fuente " + Quoted(w) + " demasiado grande");
        p = wholeRead.ptr;
        std::ptrdiff_t decimals = 0;
        // The fraction is parsed only when a digit follows the dot, so "1.x" takes the other
        // branch and then fails the p != last test.
        if (p != last && *p == '.' && p + 1 != last && p[1] >= '0' && p[1] <= '9') {
            const auto fracRead = std::from_chars(p + 1, last, frac);
            decimals = fracRead.ptr - (p + 1);
            if (decimals > 4)
                throw ValueError("el tamaño de fuente " + Quoted(w) + " tiene más de 4 decimales");
            p = fracRead.ptr;
            digits = true;
        } else if (p != last && *p == '.') {
            ++p;
        }
        if (!digits || p != last)
            throw ValueError("se esperaba un tamaño de fuente en puntos, como 9.75, no " + Quoted(w));
        for (; decimals < 4; ++decimals)
            frac *= 10;
        const std::uint64_t size = whole * 10000 + frac;
        if (size > std::numeric_limits<std::uint32_t>::max())
            throw ValueError("tamaño de fuente " + Quoted(w) + " demasiado grande");
        return static_cast<std::uint32_t>(size);
    }

    // Needs a 0x or 0X prefix and then 1 to 8 hex digits, so the uint32 cannot overflow;
    // "0x00FF0000" passes, while "FF" and "0x" fail.
    std::uint32_t colour()
    {
        const std::string w = word();
        std::uint32_t v = 0;
        if (w.size() > 2 && w.size() <= 10 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
            const char *last = w.data() + w.size();
            const auto [ptr, ec] = std::from_chars(w.data() + 2, last, v, 16);
            if (ec == std::errc() && ptr == last)
                return v;
        }
        throw ValueError("se esperaba un color 0x00BBGGRR, no " + Quoted(w));
    }

    // Hex digits in pairs; blanks between them are free.
    std::vector<std::uint8_t> hexBytes(std::size_t count)
    {
        // Consumes the rest of the value, skipping blanks anywhere (even inside a pair), so no
        // end() call is needed; 16 bytes need exactly 32 digits.
        std::string digits;
        for (; i_ < s_.size(); ++i_) {
            const char c = s_[i_];
            if (c == ' ' || c == '\t')
                continue;
            if (!IsHexDigit(c))
                throw ValueError(Quoted(std::string(1, c)) + " no es una cifra hexadecimal");
            digits += c;
        }
        if (digits.size() != 2 * count)
            throw ValueError("se esperaban " + std::to_string(count) + " bytes en hexadecimal (" +
                             std::to_string(2 * count) + " cifras), y hay " + std::to_string(digits.size()) + " cifras");
        std::vector<std::uint8_t> out(count);
        // The results are not checked because every digit was already tested with IsHexDigit.
        for (std::size_t k = 0; k < count; ++k)
            std::from_chars(digits.data() + 2 * k, digits.data() + 2 * k + 2, out[k], 16);
        return out;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

// Converts only to check and measure; callers keep the UTF-8 text. A badChar of 0 means the bytes
// are not valid UTF-8; otherwise that character has no Windows-1252 form and is shown with its U+
// code.
std::string ToCp1252(const std::string &utf8)
{
    rt::Cp1252Text t = rt::Cp1252FromUtf8(utf8);
    if (t.ok())
        return std::move(t.bytes);
    if (t.badChar == 0)
        throw ValueError("texto que no es UTF-8 válido");
    const std::size_t n = rt::Utf8At(utf8, t.badOffset).length; // the offending character's bytes, to show it
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(t.badChar));
    throw ValueError("el carácter " + Quoted(utf8.substr(t.badOffset, n)) + " (" + code + ") no cabe en Windows-1252");
}

std::optional<rt::Kind> KindFromWord(std::string_view word)
{
    for (const auto &k : kKinds)
        if (word == k.word)
            return k.kind;
    return std::nullopt;
}

// A key of "" matches nothing, so a schema whose PropertyKey is empty (OpensList) can never be set
// from the text.
const rt::PropertySchema *FindKey(rt::Kind kind, std::string_view key)
{
    for (const auto &s : rt::PropertySchemas())
        if (s.kind == kind && !key.empty() && PropertyKey(s) == key)
            return &s;
    return nullptr;
}

// Reads the whole text in one pass; the fields below hold the open section, the open menu item and
// the checks for duplicates.
class Parser {
public:
    Parser(std::string_view text, const std::string &file, const PictureLoader &load)
        : text_(text), file_(file), load_(load) {}

    Layout parse();

private:
    enum class Section { None, Identifiers, Object };

    // text_, file_ and load_ are references to the caller's arguments, so a Parser must not
    // outlive them; ParseLayout builds and uses one within a single expression.
    std::string_view text_;
    const std::string &file_;
    const PictureLoader &load_;
    // The 1-based number of the line being read, which fail uses unless it is given another line.
    int line_ = 0;
    // layout_.lines runs parallel to description.objects: lines[i] is the heading line of object
    // i.
    Layout layout_;
    Section section_ = Section::None;
    int top_ = -1;        // the object of the open section
    int item_ = -1;       // the open menu item, if any
    int itemIndent_ = 0;  // how far its heading is indented
    // Zero means no identifiers section yet, since real lines start at 1.
    int identifiersLine_ = 0;
    bool haveIds_[3] = {};
    // Set at the first menu heading; after that any control heading is refused, and parse requires
    // that it was set.
    bool inMenus_ = false;
    std::map<std::string, int> names_;           // name -> object
    // One map for all objects, so tab indices are unique across the whole layout.
    std::map<int, int> tabIndexes_;              // tab index -> object
    // Parallel to the objects, one entry each, pushed by addObject.
    std::vector<std::map<std::string, int>> seen_; // per object: key -> line
    std::map<std::string, int> identifiersSeen_;

    // A negative line means the line now being read.
    [[noreturn]] void fail(const std::string &message, int line = -1) const
    {
        throw LayoutError(file_, line < 0 ? line_ : line, message);
    }

    void closeSection();
    void heading(std::string_view content);
    void item(int indent, std::string_view content);
    void property(int indent, std::string_view key, std::string_view value);
    int addObject(const std::string &word, const std::string &name, rt::Kind kind, int parent);
    void identifierValue(const std::string &key, std::string_view value);
    void objectValue(rt::ObjectRecord &o, const rt::PropertySchema &s, std::string_view value);
    rt::PropertyValue read(ValueCursor &c, const rt::ObjectRecord &o, const rt::PropertySchema &s);
};

// An object's number is its index; names are unique across all objects, items included. The check
// runs before the push, so the window plus 255 more fit and the 257th object fails. lines and
// seen_ grow together with objects.
int Parser::addObject(const std::string &word, const std::string &name, rt::Kind kind, int parent)
{
    if (!IsIdentifier(name))
        fail("se esperaba el nombre del objeto tras " + Quoted(word) + (name.empty() ? "" : ", no " + Quoted(name)));
    auto &objs = layout_.description.objects;
    if (objs.size() > 255)
        fail("más de 255 objetos tras la ventana");
    if (auto it = names_.find(name); it != names_.end())
        fail("el nombre " + Quoted(name) + " ya lo lleva el objeto " + std::to_string(it->second) + " (línea " +
             std::to_string(layout_.lines[it->second]) + ")");
    rt::ObjectRecord o;
    o.number = static_cast<int>(objs.size());
    o.name = name;
    o.kind = kind;
    o.parent = parent;
    names_[name] = o.number;
    objs.push_back(std::move(o));
    layout_.lines.push_back(line_);
    seen_.emplace_back();
    return static_cast<int>(objs.size() - 1);
}

// Runs at every heading and at the end of the text. A missing identifier is reported at the
// identifiers heading. A menu that is still the last object got no item, so it is reported at the
// menu's own line.
void Parser::closeSection()
{
    if (section_ == Section::Identifiers) {
        for (int i = 0; i < 3; ++i)
            if (!haveIds_[i])
                fail(std::string("falta ") + kIdentifierKeys[i] + " en la sección identifiers", identifiersLine_);
    } else if (section_ == Section::Object) {
        const auto &objs = layout_.description.objects;
        if (objs[top_].kind == rt::Kind::Menu && objs.back().number == top_)
            fail("el menú " + Quoted(objs[top_].name) + " no tiene elementos", layout_.lines[top_]);
    }
    section_ = Section::None;
    top_ = item_ = -1;
}

// Closing the previous section first makes its checks fire before the new heading is read. A colon
// at column 0 is taken as an unindented property.
void Parser::heading(std::string_view content)
{
    closeSection();
    if (content.find(':') != std::string_view::npos)
        fail("una propiedad va sangrada bajo el título de su sección: " + Quoted(content));
    const auto [word, name] = FirstWord(content);
    if (word == "identifiers") {
        if (!name.empty())
            fail("la sección identifiers no lleva nombre");
        if (identifiersLine_ != 0)
            fail("segunda sección identifiers (la primera está en la línea " + std::to_string(identifiersLine_) + ")");
        identifiersLine_ = line_;
        section_ = Section::Identifiers;
        return;
    }
    if (word == "item")
        fail("un item va sangrado bajo su menú");
    const std::optional<rt::Kind> kind = KindFromWord(word);
    if (!kind)
        fail("se esperaba identifiers o una sección window, button, textbox, label, picture o menu, no " +
             Quoted(word));

    const auto &objs = layout_.description.objects;
    // There is exactly one window, as the first object; a later window heading finds objs
    // non-empty and fails.
    if (*kind == rt::Kind::Window) {
        if (!objs.empty())
            fail("la ventana ha de ser el primer objeto, y solo uno");
    } else {
        if (objs.empty())
            fail("el primer objeto ha de ser la ventana (window)");
        if (*kind == rt::Kind::Menu)
            inMenus_ = true;
        else if (inMenus_)
            fail("los controles van antes de los menús");
    }
    top_ = addObject(word, name, *kind, -1);
    if (*kind == rt::Kind::Menu)
        layout_.description.objects[top_].opensList = true; // its items follow it in the block
    section_ = Section::Object;
}

// Items are only allowed in a menu section, and they take the menu as parent. An item indented
// deeper than the open item is refused, because there are no submenus; an item at the same depth
// or shallower is a sibling.
void Parser::item(int indent, std::string_view content)
{
    const auto [word, name] = FirstWord(content);
    if (word != "item")
        fail("se esperaba «clave: valor» o «item Nombre», no " + Quoted(content));
    if (section_ != Section::Object || layout_.description.objects[top_].kind != rt::Kind::Menu)
        fail("un item solo va sangrado bajo un menu");
    if (item_ >= 0 && indent > itemIndent_)
        fail("no hay submenús: el item " + Quoted(name) + " va sangrado bajo otro item");
    item_ = addObject(word, name, rt::Kind::Menu, top_);
    itemIndent_ = indent;
}

// Duplicate keys were already refused by property through identifiersSeen_; here the key picks the
// slot and the value must be exactly 16 hex bytes.
void Parser::identifierValue(const std::string &key, std::string_view value)
{
    for (int i = 0; i < 3; ++i) {
        if (key != kIdentifierKeys[i])
            continue;
        ValueCursor c(value);
        std::vector<std::uint8_t> bytes;
        try {
            bytes = c.hexBytes(16);
        } catch (const ValueError &e) {
            fail(key + ": " + e.what());
        }
        std::copy(bytes.begin(), bytes.end(), layout_.description.identifiers[i].begin());
        haveIds_[i] = true;
        return;
    }
    fail(Quoted(key) + " no va en la sección identifiers (son: first, second, type)");
}

// The value is stored before end() looks for leftover text; any ValueError reaches property, which
// adds the key.
void Parser::objectValue(rt::ObjectRecord &o, const rt::PropertySchema &s, std::string_view value)
{
    ValueCursor c(value);
    rt::SetProperty(o, s, read(c, o, s));
    c.end();
}

rt::PropertyValue Parser::read(ValueCursor &c, const rt::ObjectRecord &o, const rt::PropertySchema &s)
{
    using rt::ValueForm;
    switch (s.form) {
    case ValueForm::Text: {
        std::string t = c.quoted();
        // The limit counts Windows-1252 bytes, not UTF-8 bytes: "é" is two bytes in UTF-8 but one
        // here.
        if (ToCp1252(t).size() > 0xFFFF)
            throw ValueError("texto de más de 65535 bytes");
        return t;
    }
    case ValueForm::Flag:
        return c.flag();
    case ValueForm::Byte: {
        const std::string w = c.word();
        return w == "centre" ? kCentred : static_cast<std::uint8_t>(ValueCursor::integerOf(w, 0, 255, PropertyKey(s)));
    }
    case ValueForm::TabIndex: {
        // Two objects may not share a tab index; the map keeps the owner so the message can name
        // it and its line.
        const int t = static_cast<int>(c.integer(0, 0xFFFF, PropertyKey(s)));
        if (auto it = tabIndexes_.find(t); it != tabIndexes_.end())
            throw ValueError("el índice " + std::to_string(t) + " ya lo tiene " +
                             Quoted(layout_.description.objects[it->second].name) + " (línea " +
                             std::to_string(layout_.lines[it->second]) + ")");
        tabIndexes_[t] = o.number;
        return t;
    }
    case ValueForm::Colour:
        return c.colour();
    case ValueForm::Place:
    case ValueForm::ClientPlace: {
        // ClientPlace allows int32 parts and Place allows int16 parts, read in the order left,
        // top, width, height and split by commas, as in place: 10, 20, 75, 23.
        const bool wide = s.form == ValueForm::ClientPlace;
        const std::int64_t lo = wide ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int16_t>::min();
        const std::int64_t hi = wide ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int16_t>::max();
        rt::Place p;
        static const char *const kParts[4] = {"left", "top", "width", "height"};
        std::int32_t *parts[4] = {&p.left, &p.top, &p.width, &p.height};
        for (int k = 0; k < 4; ++k) {
            if (k > 0)
                c.comma();
            *parts[k] = static_cast<std::int32_t>(c.integer(lo, hi, kParts[k]));
        }
        return p;
    }
    case ValueForm::Font: {
        // Name, size and weight are required; charset may follow, and style only after charset, as
        // in font: "Tahoma", 9.75, 700, 0, 1.
        rt::FontSpec f;
        f.name = c.quoted();
        if (ToCp1252(f.name).size() > 255)
            throw ValueError("nombre de fuente de más de 255 bytes");
        c.comma();
        f.size = c.points();
        c.comma();
        f.weight = static_cast<std::uint16_t>(c.integer(0, 0xFFFF, "weight"));
        if (c.peek(',')) {
            c.comma();
            f.charset = static_cast<std::uint16_t>(c.integer(0, 0xFFFF, "charset"));
            if (c.peek(',')) {
                c.comma();
                f.style = static_cast<std::uint8_t>(c.integer(0, 0xFF, "style"));
            }
        }
        return f;
    }
    case ValueForm::Picture: {
        // The name may be quoted or bare. end() runs here, before the file is read, so leftover
        // text fails first. Loader exceptions become ValueError so they get the file:line: key
        // prefix.
        const std::string name = c.peek('"') ? c.quoted() : c.word();
        c.end();
        std::vector<std::uint8_t> bytes;
        try {
            bytes = load_(name);
        } catch (const std::exception &e) {
            throw ValueError(e.what());
        }
        if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
            throw ValueError("la imagen " + Quoted(name) + " no es un BMP (no empieza por «BM»)");
        if (bytes.size() > 0xFFFFFFF0u)
            throw ValueError("la imagen " + Quoted(name) + " es demasiado grande");
        // The program shows only what the run time decodes: refused here, not found blank there.
        if (rt::DecodeBmp(bytes).empty())
            throw ValueError("la imagen " + Quoted(name) +
                             " no es un BMP sin comprimir de 1, 4, 8, 24 o 32 bits, o está dañada");
        return bytes;
    }
    case ValueForm::FourBytes:
        // Exactly 8 hex digits, with blanks allowed anywhere, as in "01 02 03 04".
        return c.hexBytes(4);
    }
    // Reached only for a form value outside the enumerators handled above.
    throw std::logic_error("a value form the layout cannot say");
}

void Parser::property(int indent, std::string_view keyText, std::string_view value)
{
    // The key is trimmed and everything before the first colon, so "raw 1F" works as a key and
    // values may hold colons.
    const std::string key(Trim(keyText));
    if (section_ == Section::None)
        fail("la propiedad " + key + " va fuera de toda sección");
    // A line deeper than the open item's heading belongs to the item's seen-map; otherwise it
    // belongs to the menu or control, by the same test used just below.
    std::map<std::string, int> &seen = section_ == Section::Identifiers ? identifiersSeen_
                                       : seen_[item_ >= 0 && indent > itemIndent_ ? item_ : top_];
    if (auto it = seen.find(key); it != seen.end())
        fail("propiedad " + key + " repetida (ya en la línea " + std::to_string(it->second) + ")");
    seen[key] = line_;
    if (section_ == Section::Identifiers) {
        identifierValue(key, value);
        return;
    }
    // A line no deeper than the open item's heading is the menu's own again.
    if (item_ >= 0 && indent <= itemIndent_)
        item_ = -1;
    rt::ObjectRecord &o = layout_.description.objects[item_ >= 0 ? item_ : top_];
    const rt::PropertySchema *s = FindKey(o.kind, key);
    // The message lists this kind's keys and skips empty ones.
    if (!s) {
        std::string keys;
        for (const auto &p : rt::PropertySchemas())
            if (p.kind == o.kind && !PropertyKey(p).empty())
                keys += (keys.empty() ? "" : ", ") + PropertyKey(p);
        // Passing parent >= 0 makes a menu item be called "item" rather than "menu".
        fail(Quoted(key) + " no es una propiedad de " + KindWord(o.kind, o.parent >= 0) + " (son: " + keys + ")");
    }
    try {
        objectValue(o, *s, value);
    } catch (const ValueError &e) {
        fail(key + ": " + e.what());
    }
}

// Lines split on '\n'; a last line without one is still read, and a final '\n' adds no empty line.
Layout Parser::parse()
{
    std::string_view rest = text_;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    while (!rest.empty()) {
        ++line_;
        const std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);

        line = TrimEnd(StripComment(line));
        // Indent counts spaces only; a tab as the first non-space is refused, while tabs later in
        // the line are allowed.
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string_view::npos)
            continue;
        if (line[indent] == '\t')
            fail("sangría con tabulador: sangra con espacios");
        const std::string_view content = line.substr(indent);
        const std::size_t colon = content.find(':');
        if (indent == 0)
            heading(content);
        else if (colon != std::string_view::npos)
            property(static_cast<int>(indent), content.substr(0, colon), content.substr(colon + 1));
        else
            item(static_cast<int>(indent), content);
    }
    // The last section gets the same checks as any other.
    closeSection();
    if (identifiersLine_ == 0)
        fail("falta la sección identifiers con los tres identificadores", 1);
    const auto &objs = layout_.description.objects;
    if (objs.empty())
        fail("falta la ventana (window)", 1);
    // Controls come before menus, so a menu as object 1 means the window has no controls.
    if (objs.size() == 1 || objs[1].kind == rt::Kind::Menu)
        fail("la ventana no tiene controles", layout_.lines[0]);
    if (!inMenus_)
        fail("la ventana no tiene menús", layout_.lines[0]);
    return std::move(layout_);
}

} // namespace

// "?" is returned only for a kind that is not in kKinds.
const char *KindWord(rt::Kind kind, bool menuItem)
{
    if (kind == rt::Kind::Menu && menuItem)
        return "item";
    for (const auto &k : kKinds)
        if (k.kind == kind)
            return k.word;
    return "?";
}

// OpensList has no key, because nesting items says it. Opaque fields get "raw " plus two uppercase
// hex digits of the code, so code 0x1F gives "raw 1F".
std::string PropertyKey(const rt::PropertySchema &schema)
{
    using rt::Field;
    switch (schema.field) {
    case Field::Caption: return "caption";
    case Field::Place: return "place";
    case Field::Visible: return "visible";
    case Field::TabIndex: return "tab";
    case Field::BackColour: return "background";
    case Field::MultiLine: return "multiline";
    case Field::Font: return "font";
    case Field::Alignment: return "align";
    case Field::AutoSize: return "autosize";
    case Field::Picture: return "image";
    case Field::OpensList: return {}; // said by nesting items under the menu
    case Field::Opaque: {
        char key[8];
        std::snprintf(key, sizeof key, "raw %02X", schema.code);
        return key;
    }
    }
    throw std::logic_error("a property without a key");
}

// The temporary Parser holds its references only for this call.
Layout ParseLayout(std::string_view text, const std::string &file, const PictureLoader &loadPicture)
{
    return Parser(text, file, loadPicture).parse();
}

std::vector<std::uint8_t> CompileLayout(std::string_view text, const std::string &file,
                                        const PictureLoader &loadPicture)
{
    const Layout layout = ParseLayout(text, file, loadPicture);
    std::vector<std::uint8_t> block;
    try {
        block = rt::EncodeDescription(layout.description);
    } catch (const rt::EncodeError &e) {
        const int line = e.object() >= 0 ? layout.lines[e.object()] : 1;
        throw LayoutError(file, line, e.what());
    }
    // What the program will read must be what was written: decode and write again.
    try {
        // Decoding and then encoding again must give identical bytes, so a block the program would
        // read differently is refused at build time.
        if (rt::EncodeDescription(rt::DecodeDescription(block)) != block)
            throw LayoutError(file, 1, "error interno: el bloque leído de nuevo no da los mismos bytes");
    } catch (const LayoutError &) {
        throw;
    } catch (const std::exception &e) {
        throw LayoutError(file, 1, std::string("error interno: el bloque escrito no se lee: ") + e.what());
    }
    return block;
}

} // namespace layout
