// Developer tool: prints a binary window description as text in the .layout syntax, with
// the offset of every part and the framing codes between the records. A damaged block is
// shown up to the fault, then the reader's error. With --places it prints, from the window
// plan, each shown control's name and outer box in logical pixels, one a line ("LARGO 160 192
// 56 24"): what the real-window tests click, so that they never type the places again.
#include "bytes.h"
#include "description_format.h"
#include "layout_source.h"
#include "plan.h"
#include "runtime_error.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string QuotedText(std::string_view utf8)
{
    std::string s = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\')
            s += '\\';
        s += c;
    }
    return s + '"';
}

std::string Points(std::uint32_t size)
{
    std::string s = std::to_string(size / 10000);
    if (std::uint32_t frac = size % 10000) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%04u", frac);
        std::string f = buf;
        while (f.back() == '0')
            f.pop_back();
        s += f;
    }
    return s;
}

// The value as the layout source writes it, read from the record's member through the one
// field accessor, by its form as the layout compiler reads it; the bytes of the block where
// they say more (a picture's length and signature, bytes kept as they are).
std::string Value(const rt::PropertySchema &s, std::span<const std::uint8_t> raw, const rt::ObjectRecord &r)
{
    using rt::ValueForm;
    const rt::PropertyValue v = rt::GetProperty(r, s);
    char buf[64];
    switch (s.form) {
    case ValueForm::Text:
        return QuotedText(std::get<std::string>(v));
    case ValueForm::Flag:
        return std::get<bool>(v) ? "yes" : "no";
    case ValueForm::Byte: {
        const std::uint8_t b = std::get<std::uint8_t>(v);
        return b == 2 ? "centre" : std::to_string(b);
    }
    case ValueForm::TabIndex:
        return std::to_string(std::get<int>(v));
    case ValueForm::Colour:
        std::snprintf(buf, sizeof buf, "0x%08X", std::get<std::uint32_t>(v));
        return buf;
    case ValueForm::Place:
    case ValueForm::ClientPlace: {
        const rt::Place &p = std::get<rt::Place>(v);
        return std::to_string(p.left) + ", " + std::to_string(p.top) + ", " + std::to_string(p.width) + ", " +
               std::to_string(p.height);
    }
    case ValueForm::Font: {
        const rt::FontSpec &font = std::get<rt::FontSpec>(v);
        std::string f = QuotedText(font.name) + ", " + Points(font.size) + ", " + std::to_string(font.weight);
        if (font.charset != 0 || font.style != 0)
            f += ", " + std::to_string(font.charset) + ", " + std::to_string(font.style);
        return f;
    }
    case ValueForm::Picture: {
        const auto &p = std::get<std::vector<std::uint8_t>>(v);
        std::string d = "<BMP de " + std::to_string(p.size()) + " bytes";
        const rt::LittleEndian bmp(p);
        if (bmp.has(0, 30)) {
            std::snprintf(buf, sizeof buf, ", %d x %d, %u bits", bmp.i32(18), bmp.i32(22), unsigned(bmp.u16(28)));
            d += buf;
        }
        return d + ", L = " + std::to_string(rt::LittleEndian(raw).u32(0)) + ", firma " +
               rt::HexBytes(raw.subspan(4, 4)) + ">";
    }
    case ValueForm::FourBytes:
        break;
    }
    return rt::HexBytes(raw);
}

// Prints each record once it has ended: only then is it known whether a menu record is a
// menu of the bar or one of its items, which decides its heading and indentation.
class Printer : public rt::DescriptionVisitor {
public:
    void header(std::uint8_t count, const std::array<std::array<std::uint8_t, 16>, 3> &ids,
                std::uint32_t rest) override
    {
        std::printf("# @0 firma FF CC 31 00\n"
                    "# @4 %u objetos tras la ventana\n"
                    "# @53 36 bytes a cero\n"
                    "# @89 longitud del resto: %u (bloque de %u bytes)\n"
                    "identifiers\n"
                    "    first:  %s    # @5\n"
                    "    second: %s    # @21\n"
                    "    type:   %s    # @37\n",
                    count, rest, rest + 89u, rt::HexBytes(ids[0]).c_str(), rt::HexBytes(ids[1]).c_str(),
                    rt::HexBytes(ids[2]).c_str());
    }
    void beginRecord(std::size_t offset, std::uint32_t length, int number, std::string_view name,
                     rt::Kind kind) override
    {
        char about[80];
        std::snprintf(about, sizeof about, "# @%zu objeto %d, registro de %u bytes", offset, number, length);
        open_ = Record{about, std::string(name), kind, {}};
    }
    void property(std::size_t offset, const rt::PropertySchema &s, std::span<const std::uint8_t> raw,
                  const rt::ObjectRecord &r) override
    {
        char where[48];
        std::snprintf(where, sizeof where, "# @%zu código %02X", offset, s.code);
        const std::string key = layout::PropertyKey(s);
        if (key.empty()) { // a menu's opens-a-list flag: the source says it by nesting
            open_->lines.push_back(std::string(where) + (*r.opensList ? ": abre la lista de sus items" : ": no abre lista"));
            return;
        }
        std::string line = key + ": " + Value(s, raw, r);
        if (line.size() < 48)
            line.resize(48, ' ');
        open_->lines.push_back(line + " " + where);
    }
    void endRecord(std::size_t offset, const rt::ObjectRecord &r) override
    {
        char end[32];
        std::snprintf(end, sizeof end, "# @%zu FF", offset);
        open_->lines.push_back(end);
        flush(r.kind == rt::Kind::Menu && !r.opensList.value_or(false));
    }
    void framing(std::size_t offset, std::uint8_t code) override
    {
        std::printf("# @%zu enlace %02X\n", offset, code);
    }

    // Prints the record being read, if any; after a fault, up to where the reader stopped.
    void flush(bool menuItem = false)
    {
        if (!open_)
            return;
        const std::string indent(menuItem ? 4 : 0, ' ');
        std::printf("\n%s\n%s%s %s\n", open_->about.c_str(), indent.c_str(), layout::KindWord(open_->kind, menuItem),
                    open_->name.c_str());
        for (const std::string &line : open_->lines)
            std::printf("%s    %s\n", indent.c_str(), line.c_str());
        open_.reset();
    }

private:
    struct Record {
        std::string about;
        std::string name;
        rt::Kind kind;
        std::vector<std::string> lines;
    };
    std::optional<Record> open_;
};

} // namespace

int PrintPlaces(std::span<const std::uint8_t> block)
{
    const rt::WindowPlan plan = rt::MakePlan(rt::DecodeDescription(block));
    for (const rt::ControlPlan &c : plan.controls)
        if (c.visible)
            std::printf("%s %d %d %d %d\n", c.name.c_str(), c.rect.x, c.rect.y, c.rect.width, c.rect.height);
    return 0;
}

int main(int argc, char **argv)
{
    const bool places = argc == 3 && std::string_view(argv[1]) == "--places";
    if (argc != 2 && !places) {
        std::fputs("uso: torvalen_layoutdump [--places] BLOQUE.bin\n", stderr);
        return 2;
    }
    const char *path = argv[argc - 1];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "torvalen_layoutdump: no se puede leer «%s»\n", path);
        return 1;
    }
    const std::vector<std::uint8_t> block{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Printer printer;
    try {
        if (places)
            return PrintPlaces(block);
        const rt::Description d = rt::DecodeDescription(block, printer);
        std::printf("\n# %zu objetos, %zu bytes: correcto\n", d.objects.size(), block.size());
    } catch (const rt::RuntimeError &e) {
        printer.flush();
        std::fflush(stdout);
        std::fprintf(stderr, "torvalen_layoutdump: error %d: %s\n", e.code(), e.what());
        return 1;
    }
    return 0;
}
