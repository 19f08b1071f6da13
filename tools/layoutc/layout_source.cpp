#include "frm_source.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

namespace frm {

namespace {

std::string Quoted(std::string_view s)
{
    return "«" + std::string(s) + "»";
}

bool IsIdentifier(std::string_view s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Cuts a '#' comment, unless the '#' stands inside a quoted text.
std::string_view StripComment(std::string_view line)
{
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

// Reads one value; throws std::string with the reason, which the caller puts behind file:line.
class ValueCursor {
public:
    explicit ValueCursor(std::string_view s) : s_(s) {}

    void space()
    {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t'))
            ++i_;
    }
    bool atEnd()
    {
        space();
        return i_ == s_.size();
    }
    void end()
    {
        if (!atEnd())
            throw "sobra texto tras el valor: " + Quoted(s_.substr(i_));
    }
    void comma()
    {
        space();
        if (i_ >= s_.size() || s_[i_] != ',')
            throw std::string("se esperaba una coma") + (i_ < s_.size() ? " antes de " + Quoted(s_.substr(i_)) : "");
        ++i_;
    }
    bool peek(char c)
    {
        space();
        return i_ < s_.size() && s_[i_] == c;
    }

    std::string quoted()
    {
        space();
        if (i_ >= s_.size() || s_[i_] != '"')
            throw std::string("se esperaba un texto entre comillas");
        ++i_;
        std::string out;
        for (;;) {
            if (i_ >= s_.size())
                throw std::string("falta la comilla que cierra el texto");
            const char c = s_[i_++];
            if (c == '"')
                break;
            if (c == '\\') {
                if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\\'))
                    throw std::string("en un texto solo valen los escapes \\\" y \\\\");
                out += s_[i_++];
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                throw std::string("carácter de control en un texto");
            out += c;
        }
        return out;
    }

    std::string word()
    {
        space();
        const std::size_t from = i_;
        while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t' && s_[i_] != ',')
            ++i_;
        if (from == i_)
            throw std::string("falta un valor");
        return std::string(s_.substr(from, i_ - from));
    }

    std::int64_t integer(std::int64_t lo, std::int64_t hi, const char *what)
    {
        const std::string w = word();
        std::size_t k = 0;
        bool negative = false;
        if (w[0] == '-' || w[0] == '+') {
            negative = w[0] == '-';
            k = 1;
        }
        if (k == w.size())
            throw "se esperaba un número entero para " + std::string(what) + ", no " + Quoted(w);
        std::int64_t v = 0;
        for (; k < w.size(); ++k) {
            if (!std::isdigit(static_cast<unsigned char>(w[k])))
                throw "se esperaba un número entero para " + std::string(what) + ", no " + Quoted(w);
            v = v * 10 + (w[k] - '0');
            if (v > (std::int64_t(1) << 40))
                break;
        }
        if (negative)
            v = -v;
        if (v < lo || v > hi)
            throw std::string(what) + " " + w + " fuera de " + std::to_string(lo) + ".." + std::to_string(hi);
        return v;
    }

    // Points with up to four decimals, exactly, in 1/10000 point.
    std::uint32_t points()
    {
        const std::string w = word();
        std::uint64_t whole = 0, frac = 0;
        int decimals = 0;
        std::size_t k = 0;
        bool digits = false;
        for (; k < w.size() && std::isdigit(static_cast<unsigned char>(w[k])); ++k, digits = true)
            if ((whole = whole * 10 + (w[k] - '0')) > 1000000)
                throw "tamaño de fuente " + Quoted(w) + " demasiado grande";
        if (k < w.size() && w[k] == '.') {
            for (++k; k < w.size() && std::isdigit(static_cast<unsigned char>(w[k])); ++k, digits = true) {
                if (++decimals > 4)
                    throw "el tamaño de fuente " + Quoted(w) + " tiene más de 4 decimales";
                frac = frac * 10 + (w[k] - '0');
            }
        }
        if (!digits || k != w.size())
            throw "se esperaba un tamaño de fuente en puntos, como 9.75, no " + Quoted(w);
        for (; decimals < 4; ++decimals)
            frac *= 10;
        const std::uint64_t size = whole * 10000 + frac;
        if (size > std::numeric_limits<std::uint32_t>::max())
            throw "tamaño de fuente " + Quoted(w) + " demasiado grande";
        return static_cast<std::uint32_t>(size);
    }

    std::uint32_t colour()
    {
        std::string w = word();
        std::string digits;
        if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X'))
            digits = w.substr(2);
        else if (w.size() > 2 && w[0] == '&' && (w[1] == 'H' || w[1] == 'h'))
            digits = w.substr(2, w.back() == '&' ? w.size() - 3 : std::string::npos);
        if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            throw "se esperaba un color 0x00BBGGRR o &H00BBGGRR&, no " + Quoted(w);
        return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    }

    std::vector<std::uint8_t> hexBytes(std::size_t count)
    {
        std::string digits;
        for (; i_ < s_.size(); ++i_) {
            const char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '-')
                continue;
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                throw Quoted(std::string(1, c)) + " no es una cifra hexadecimal";
            digits += c;
        }
        if (digits.size() != 2 * count)
            throw "se esperaban " + std::to_string(count) + " bytes en hexadecimal (" +
                std::to_string(2 * count) + " cifras), y hay " + std::to_string(digits.size()) + " cifras";
        std::vector<std::uint8_t> out;
        for (std::size_t k = 0; k < digits.size(); k += 2)
            out.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(k, 2), nullptr, 16)));
        return out;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

std::string ToCp1252(const std::string &utf8)
{
    rt::Cp1252Text t = rt::Cp1252FromUtf8(utf8);
    if (t.ok())
        return std::move(t.bytes);
    if (t.badChar == 0)
        throw std::string("texto que no es UTF-8 válido");
    std::size_t n = 1; // the bytes of the offending character, to show it
    while (t.badOffset + n < utf8.size() && (static_cast<unsigned char>(utf8[t.badOffset + n]) & 0xC0) == 0x80)
        ++n;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(t.badChar));
    throw "el carácter " + Quoted(utf8.substr(t.badOffset, n)) + " (" + code + ") no cabe en Windows-1252";
}

struct Open {
    enum class What { Header, Object } what;
    int line;
    int object = -1; // index in objects
    std::map<std::string, int> seen; // property -> line
};

class Parser {
public:
    Parser(std::string_view text, const std::string &file, const PictureLoader &load)
        : text_(text), file_(file), load_(load) {}

    Form parse();

private:
    std::string_view text_;
    const std::string &file_;
    const PictureLoader &load_;
    int line_ = 0;
    Form form_;
    std::vector<Open> stack_;
    bool haveHeader_ = false;
    bool haveIds_[3] = {};
    bool inMenus_ = false;
    std::map<std::string, int> names_;    // name -> object
    std::map<int, int> tabIndexes_;       // tab index -> object

    [[noreturn]] void fail(const std::string &message, int line = -1) const
    {
        throw SourceError(file_, line < 0 ? line_ : line, message);
    }

    void begin(std::string_view rest);
    void end();
    void assign(std::string_view name, std::string_view value);
    void headerValue(const std::string &name, std::string_view value);
    void objectValue(rt::ObjectRecord &o, const rt::PropertySchema &s, std::string_view value);
};

void Parser::begin(std::string_view rest)
{
    rest = Trim(rest);
    const std::size_t gap = rest.find_first_of(" \t");
    const std::string kindWord(rest.substr(0, gap));
    const std::string name(gap == std::string_view::npos ? std::string_view() : Trim(rest.substr(gap)));

    if (kindWord == "Description" && name.empty()) {
        if (!stack_.empty())
            fail("Begin Description va fuera de todo objeto");
        if (haveHeader_)
            fail("segundo bloque Begin Description");
        haveHeader_ = true;
        stack_.push_back({Open::What::Header, line_, -1, {}});
        return;
    }
    const std::optional<rt::Kind> kind = rt::KindFromName(kindWord);
    if (!kind)
        fail("se esperaba Begin Description o Begin seguido de un tipo (Window, CommandButton, TextBox, Label, "
             "PictureBox, Menu), no " + Quoted(kindWord));
    if (!IsIdentifier(name))
        fail("se esperaba el nombre del objeto tras Begin " + kindWord + (name.empty() ? "" : ", no " + Quoted(name)));

    auto &objs = form_.description.objects;
    if (!stack_.empty()) {
        const Open &outer = stack_.back();
        const bool inTopMenu = outer.what == Open::What::Object && stack_.size() == 1 &&
                               objs[outer.object].kind == rt::Kind::Menu;
        if (!inTopMenu || *kind != rt::Kind::Menu)
            fail("dentro de un bloque solo cabe un elemento de menú (Begin Menu) dentro de un menú principal");
    } else if (*kind == rt::Kind::Window) {
        if (!objs.empty())
            fail("la ventana ha de ser el primer objeto, y solo uno");
    } else {
        if (objs.empty())
            fail("el primer objeto ha de ser la ventana (Begin Window)");
        if (*kind == rt::Kind::Menu)
            inMenus_ = true;
        else if (inMenus_)
            fail("los controles van antes de los menús");
    }
    if (objs.size() > 255)
        fail("más de 255 objetos tras la ventana");
    if (auto it = names_.find(name); it != names_.end())
        fail("el nombre " + Quoted(name) + " ya lo lleva el objeto " + std::to_string(it->second) + " (línea " +
             std::to_string(form_.lines[it->second]) + ")");

    rt::ObjectRecord o;
    o.number = static_cast<int>(objs.size());
    o.name = name;
    o.kind = *kind;
    if (!stack_.empty())
        o.parent = stack_.back().object;
    names_[name] = o.number;
    objs.push_back(std::move(o));
    form_.lines.push_back(line_);
    stack_.push_back({Open::What::Object, line_, static_cast<int>(objs.size() - 1), {}});
}

void Parser::end()
{
    if (stack_.empty())
        fail("End sin Begin");
    const Open open = stack_.back();
    stack_.pop_back();
    if (open.what == Open::What::Header) {
        static const char *const kIds[3] = {"Identifier1", "Identifier2", "TypeIdentifier"};
        for (int i = 0; i < 3; ++i)
            if (!haveIds_[i])
                fail(std::string("falta ") + kIds[i] + " en el bloque Description");
        return;
    }
    auto &objs = form_.description.objects;
    const rt::ObjectRecord &o = objs[open.object];
    if (o.kind != rt::Kind::Menu)
        return;
    const bool opens = o.opensList.value_or(false);
    if (stack_.empty()) {
        if (!opens)
            fail("el menú principal " + Quoted(o.name) + " necesita OpensList = True");
        if (objs.back().number == o.number)
            fail("el menú principal " + Quoted(o.name) + " no tiene elementos");
    } else if (opens) {
        fail("el elemento de menú " + Quoted(o.name) + " no puede abrir una lista: no hay submenús");
    }
}

void Parser::headerValue(const std::string &name, std::string_view value)
{
    static const char *const kIds[3] = {"Identifier1", "Identifier2", "TypeIdentifier"};
    for (int i = 0; i < 3; ++i) {
        if (name != kIds[i])
            continue;
        if (haveIds_[i])
            fail(name + " repetido");
        ValueCursor c(value);
        std::vector<std::uint8_t> bytes;
        try {
            bytes = c.hexBytes(16);
        } catch (const std::string &why) {
            fail(name + ": " + why);
        }
        std::copy(bytes.begin(), bytes.end(), form_.description.identifiers[i].begin());
        haveIds_[i] = true;
        return;
    }
    fail(Quoted(name) + " no va en el bloque Description (son: Identifier1, Identifier2, TypeIdentifier)");
}

void Parser::objectValue(rt::ObjectRecord &o, const rt::PropertySchema &s, std::string_view value)
{
    using rt::Field;
    using rt::ValueForm;
    ValueCursor c(value);
    switch (s.form) {
    case ValueForm::Text: {
        const std::string t = c.quoted();
        const std::string bytes = ToCp1252(t);
        if (bytes.size() > 0xFFFF)
            throw std::string("texto de más de 65535 bytes");
        if (s.field == Field::Caption)
            o.caption = t;
        else
            o.opaque.push_back({s.code, {bytes.begin(), bytes.end()}});
        break;
    }
    case ValueForm::Flag: {
        const std::string w = c.word();
        if (w != "True" && w != "False")
            throw "se esperaba True o False, no " + Quoted(w);
        const bool v = w == "True";
        switch (s.field) {
        case Field::Visible: o.visible = v; break;
        case Field::MultiLine: o.multiLine = v; break;
        case Field::AutoSize: o.autoSize = v; break;
        default: o.opensList = v; break;
        }
        break;
    }
    case ValueForm::Byte:
        o.alignment = static_cast<std::uint8_t>(c.integer(0, 255, s.name));
        break;
    case ValueForm::TabIndex: {
        const int t = static_cast<int>(c.integer(0, 0xFFFF, s.name));
        if (auto it = tabIndexes_.find(t); it != tabIndexes_.end())
            throw "el índice " + std::to_string(t) + " ya lo tiene " +
                Quoted(form_.description.objects[it->second].name) + " (línea " +
                std::to_string(form_.lines[it->second]) + ")";
        tabIndexes_[t] = o.number;
        o.tabIndex = t;
        break;
    }
    case ValueForm::Colour:
        o.backColour = c.colour();
        break;
    case ValueForm::Place:
    case ValueForm::ClientPlace: {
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
        o.place = p;
        break;
    }
    case ValueForm::Font: {
        rt::FontSpec f;
        f.name = c.quoted();
        if (ToCp1252(f.name).size() > 255)
            throw std::string("nombre de fuente de más de 255 bytes");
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
        o.font = std::move(f);
        break;
    }
    case ValueForm::Picture: {
        const std::string name = c.peek('"') ? c.quoted() : c.word();
        c.end();
        std::vector<std::uint8_t> bytes;
        try {
            bytes = load_(name);
        } catch (const std::exception &e) {
            throw std::string(e.what());
        }
        if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
            throw "la imagen " + Quoted(name) + " no es un BMP (no empieza por «BM»)";
        if (bytes.size() > 0xFFFFFFF0u)
            throw "la imagen " + Quoted(name) + " es demasiado grande";
        o.picture = std::move(bytes);
        break;
    }
    case ValueForm::FourBytes:
        o.opaque.push_back({s.code, c.hexBytes(4)});
        break;
    }
    c.end();
}

void Parser::assign(std::string_view name, std::string_view value)
{
    const std::string prop(Trim(name));
    if (!IsIdentifier(prop))
        fail("se esperaba el nombre de una propiedad antes de «=», no " + Quoted(prop));
    if (stack_.empty())
        fail("la propiedad " + prop + " va fuera de todo bloque Begin ... End");
    Open &open = stack_.back();
    if (auto it = open.seen.find(prop); it != open.seen.end())
        fail("propiedad " + prop + " repetida (ya en la línea " + std::to_string(it->second) + ")");
    open.seen[prop] = line_;
    if (open.what == Open::What::Header) {
        headerValue(prop, value);
        return;
    }
    rt::ObjectRecord &o = form_.description.objects[open.object];
    const rt::PropertySchema *s = rt::FindProperty(o.kind, prop);
    if (!s) {
        std::string names;
        for (const auto &p : rt::PropertySchemas())
            if (p.kind == o.kind)
                names += (names.empty() ? "" : ", ") + std::string(p.name);
        fail(Quoted(prop) + " no es una propiedad de " + rt::KindName(o.kind) + " (son: " + names + ")");
    }
    try {
        objectValue(o, *s, value);
    } catch (const std::string &why) {
        fail(prop + ": " + why);
    }
}

Form Parser::parse()
{
    std::string_view rest = text_;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    while (!rest.empty() || line_ == 0) {
        ++line_;
        const std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);

        line = Trim(StripComment(line));
        if (line.empty())
            continue;
        const std::size_t eq = line.find('=');
        if (line == "End") {
            end();
        } else if (line.substr(0, 6) == "Begin " || line.substr(0, 6) == "Begin\t") {
            begin(line.substr(6));
        } else if (eq != std::string_view::npos) {
            assign(line.substr(0, eq), line.substr(eq + 1));
        } else {
            fail("se esperaba Begin, End o Propiedad = valor, no " + Quoted(line));
        }
    }
    if (!stack_.empty())
        fail("falta End del bloque abierto en la línea " + std::to_string(stack_.back().line));
    if (!haveHeader_)
        fail("falta el bloque Begin Description con los tres identificadores", 1);
    const auto &objs = form_.description.objects;
    if (objs.empty())
        fail("falta la ventana (Begin Window)", 1);
    if (objs.size() == 1 || objs[1].kind == rt::Kind::Menu)
        fail("la ventana no tiene controles", form_.lines[0]);
    if (!inMenus_)
        fail("la ventana no tiene menús", form_.lines[0]);
    return std::move(form_);
}

} // namespace

Form ParseForm(std::string_view text, const std::string &file, const PictureLoader &loadPicture)
{
    return Parser(text, file, loadPicture).parse();
}

std::vector<std::uint8_t> CompileForm(std::string_view text, const std::string &file,
                                      const PictureLoader &loadPicture)
{
    const Form form = ParseForm(text, file, loadPicture);
    std::vector<std::uint8_t> block;
    try {
        block = rt::EncodeDescription(form.description);
    } catch (const rt::EncodeError &e) {
        const int line = e.object() >= 0 ? form.lines[e.object()] : 1;
        throw SourceError(file, line, e.what());
    }
    // What the program will read must be what was written: decode and write again.
    try {
        if (rt::EncodeDescription(rt::DecodeDescription(block)) != block)
            throw SourceError(file, 1, "error interno: el bloque leído de nuevo no da los mismos bytes");
    } catch (const SourceError &) {
        throw;
    } catch (const std::exception &e) {
        throw SourceError(file, 1, std::string("error interno: el bloque escrito no se lee: ") + e.what());
    }
    return block;
}

} // namespace frm
