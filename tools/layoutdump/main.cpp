// Developer tool: prints a binary window description as text, close to the .frm syntax,
// with the offset of every part and the framing codes between the records. A damaged
// block is shown up to the fault, then the reader's error.
#include "description.h"
#include "runtime_error.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string HexBytes(std::span<const std::uint8_t> bytes)
{
    std::string s;
    char buf[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%s%02X", s.empty() ? "" : " ", b);
        s += buf;
    }
    return s;
}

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

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::string Value(const rt::PropertySchema &s, std::span<const std::uint8_t> raw, const rt::ObjectRecord &r)
{
    using rt::Field;
    char buf[64];
    switch (s.field) {
    case Field::Caption:
        return QuotedText(*r.caption);
    case Field::Place:
        return std::to_string(r.place->left) + ", " + std::to_string(r.place->top) + ", " +
               std::to_string(r.place->width) + ", " + std::to_string(r.place->height);
    case Field::Visible:
        return *r.visible ? "True" : "False";
    case Field::MultiLine:
        return *r.multiLine ? "True" : "False";
    case Field::AutoSize:
        return *r.autoSize ? "True" : "False";
    case Field::OpensList:
        return *r.opensList ? "True" : "False";
    case Field::TabIndex:
        return std::to_string(*r.tabIndex);
    case Field::Alignment:
        return std::to_string(*r.alignment);
    case Field::BackColour:
        std::snprintf(buf, sizeof buf, "0x%08X", *r.backColour);
        return buf;
    case Field::Font: {
        std::string f = QuotedText(r.font->name) + ", " + Points(r.font->size) + ", " + std::to_string(r.font->weight);
        if (r.font->charset != 0 || r.font->style != 0)
            f += ", " + std::to_string(r.font->charset) + ", " + std::to_string(r.font->style);
        return f;
    }
    case Field::Picture: {
        const auto &p = r.picture;
        std::string d = "<BMP de " + std::to_string(p.size()) + " bytes";
        if (p.size() >= 30) {
            std::snprintf(buf, sizeof buf, ", %d x %d, %u bits", static_cast<std::int32_t>(Le32(p, 18)),
                          static_cast<std::int32_t>(Le32(p, 22)), unsigned(p[28] | p[29] << 8));
            d += buf;
        }
        return d + ", L = " + std::to_string(Le32(raw, 0)) + ", firma " + HexBytes(raw.subspan(4, 4)) + ">";
    }
    case Field::Opaque:
        if (s.form == rt::ValueForm::Text)
            return QuotedText(rt::Utf8FromCp1252(
                std::string_view(reinterpret_cast<const char *>(raw.data()) + 2, raw.size() - 3)));
        return HexBytes(raw);
    }
    return HexBytes(raw);
}

class Printer : public rt::DescriptionVisitor {
public:
    void header(std::uint8_t count, const std::array<std::array<std::uint8_t, 16>, 3> &ids,
                std::uint32_t rest) override
    {
        std::printf("# @0 firma FF CC 31 00\n"
                    "# @4 %u objetos tras la ventana\n"
                    "# @53 36 bytes a cero\n"
                    "# @89 longitud del resto: %u (bloque de %u bytes)\n"
                    "Begin Description\n"
                    "    Identifier1    = %s    # @5\n"
                    "    Identifier2    = %s    # @21\n"
                    "    TypeIdentifier = %s    # @37\n"
                    "End\n",
                    count, rest, rest + 89u, HexBytes(ids[0]).c_str(), HexBytes(ids[1]).c_str(),
                    HexBytes(ids[2]).c_str());
    }
    void beginRecord(std::size_t offset, std::uint32_t length, int number, std::string_view name,
                     rt::Kind kind) override
    {
        std::printf("\n# @%zu objeto %d, registro de %u bytes\nBegin %s %.*s\n", offset, number, length,
                    rt::KindName(kind), int(name.size()), name.data());
    }
    void property(std::size_t offset, const rt::PropertySchema &s, std::span<const std::uint8_t> raw,
                  const rt::ObjectRecord &r) override
    {
        std::string line = "    " + std::string(s.name) + " = " + Value(s, raw, r);
        if (line.size() < 56)
            line.resize(56, ' ');
        char where[48];
        std::snprintf(where, sizeof where, " # @%zu código %02X", offset, s.code);
        std::printf("%s%s\n", line.c_str(), where);
    }
    void endRecord(std::size_t offset, const rt::ObjectRecord &r) override
    {
        // The reader gives an item its parent only after the record, so follow the menus here.
        std::string line = "End";
        if (r.kind == rt::Kind::Menu) {
            if (r.opensList.value_or(false))
                top_ = r.name;
            else
                line += " # elemento de " + top_;
        }
        std::printf("%-56s # @%zu FF\n", line.c_str(), offset);
    }
    void framing(std::size_t offset, std::uint8_t code) override
    {
        std::printf("# @%zu enlace %02X\n", offset, code);
    }

private:
    std::string top_;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("uso: torvalen_frmdump BLOQUE.bin\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "torvalen_frmdump: no se puede leer «%s»\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> block{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Printer printer;
    try {
        const rt::Description d = rt::DecodeDescription(block, printer);
        std::printf("\n# %zu objetos, %zu bytes: correcto\n", d.objects.size(), block.size());
    } catch (const rt::RuntimeError &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "torvalen_frmdump: error %d: %s\n", e.code(), e.what());
        return 1;
    }
    return 0;
}
