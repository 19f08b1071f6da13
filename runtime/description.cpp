// Reads a window description. Every read is checked against the end of the block, or of the
// record it is in, before it happens, so a damaged block ends in a RuntimeError naming the
// offset and never in a read past the end.
#include "description_format.h"

#include "bytes.h"
#include "runtime_error.h"

#include <algorithm>
#include <stdexcept>

namespace rt {

namespace {

// Every reader error passes through here, so each message reads "damaged window description at
// offset N: expected X", where X names what belonged there and, in most callers, what was found.
[[noreturn]] void Fail(std::size_t offset, const std::string &expected)
{
    throw RuntimeError(ErrorNumber::BadDescription,
                       "Descripción de ventana dañada en el desplazamiento " + std::to_string(offset) +
                           ": se esperaba " + expected);
}

// Joins the table's codes for `kind` with commas, in table order, for the message on an unknown
// property code. It returns an empty string when the kind has none.
std::string CodeList(Kind kind)
{
    std::string s;
    for (const auto &p : PropertySchemas())
        if (p.kind == kind)
            s += (s.empty() ? "" : ", ") + Hex(p.code);
    return s;
}

// Which kinds record() accepts in each section: only Window first, then any kind but Window and
// Menu, then only Menu.
enum class Phase { Window, Controls, Menus };

// Walks the block once, front to back. read() sets the order of sections and framing codes,
// record() parses one record, and value() parses one property value. Every primitive read goes
// through need() against limit_, so no index passes the current record or the block. read() moves
// d_ out, so a Reader serves one read.
class Reader {
public:
    Reader(std::span<const std::uint8_t> block, DescriptionVisitor &visitor)
        : b_(block), limit_(block.size()), visitor_(visitor) {}

    Description read();

private:
    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
    std::size_t limit_;      // end of the current record, or of the block between records
    bool inRecord_ = false;
    DescriptionVisitor &visitor_;
    // The header's count, which leaves out the window, so valid object numbers run 0..count_.
    std::uint8_t count_ = 0;
    // Where the most recently begun record starts. read() places its errors about an already
    // parsed menu here.
    std::size_t recordStart_ = 0;
    Description d_;

    // Fails at the current position, naming the bound that was hit, when fewer than n bytes
    // remain. It consumes nothing.
    void need(std::size_t n, const std::string &what)
    {
        if (limit_ - pos_ < n)
            Fail(pos_, what + (inRecord_ ? ", pero el registro termina en el desplazamiento "
                                         : ", pero el bloque termina en el desplazamiento ") +
                           std::to_string(limit_));
    }
    std::uint8_t u8(const std::string &what)
    {
        need(1, what);
        return b_[pos_++];
    }
    std::uint16_t u16(const std::string &what)
    {
        need(2, what);
        const std::uint16_t v = LittleEndian(b_).u16(pos_);
        pos_ += 2;
        return v;
    }
    std::uint32_t u32(const std::string &what)
    {
        need(4, what);
        const std::uint32_t v = LittleEndian(b_).u32(pos_);
        pos_ += 4;
        return v;
    }
    // The span views the block rather than copying it, so it lives only as long as the caller's
    // block.
    std::span<const std::uint8_t> bytes(std::size_t n, const std::string &what)
    {
        need(n, what);
        auto s = b_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    std::string text(std::span<const std::uint8_t> raw)
    {
        return Utf8FromCp1252(std::string_view(reinterpret_cast<const char *>(raw.data()), raw.size()));
    }
    // The error and the visitor both get the offset of the framing byte itself, not the position
    // after it.
    void frame(std::uint8_t code, const std::string &what)
    {
        const std::size_t at = pos_;
        const std::uint8_t c = u8(what);
        if (c != code)
            Fail(at, what + ", y dice " + Hex(c));
        visitor_.framing(at, c);
    }
    // Reads a choice of two framing codes; true for the first.
    bool frameChoice(std::uint8_t first, std::uint8_t second, const std::string &what)
    {
        const std::size_t at = pos_;
        const std::uint8_t c = u8(what);
        if (c != first && c != second)
            Fail(at, what + ", y dice " + Hex(c));
        visitor_.framing(at, c);
        return c == first;
    }

    void header();
    ObjectRecord &record(Phase phase);
    PropertyValue value(const PropertySchema &schema);
};

void Reader::header()
{
    // Checked before the comparison, so a block shorter than four bytes fails with an offset. The
    // fields then sit at fixed offsets: count at 4, identifiers at 5..52, padding at 53..88,
    // length at 89.
    need(4, "la firma FF CC 31 00");
    if (!std::equal(kDescriptionSignature.begin(), kDescriptionSignature.end(), b_.begin()))
        Fail(0, "la firma FF CC 31 00, y dice " + HexBytes(b_.first(4)));
    pos_ = 4;
    count_ = u8("el número de objetos");
    static const char *const kIdNames[3] = {"el primer identificador de la ventana",
                                            "el segundo identificador de la ventana",
                                            "el identificador del tipo de ventana"};
    for (int i = 0; i < 3; ++i) {
        auto id = bytes(16, kIdNames[i]);
        std::copy(id.begin(), id.end(), d_.identifiers[i].begin());
    }
    need(kPadSize, "36 bytes a cero");
    for (std::size_t i = 0; i < kPadSize; ++i, ++pos_)
        if (b_[pos_] != 0)
            Fail(pos_, "un byte a cero en el relleno de la cabecera, y dice " + Hex(b_[pos_]));
    // The stored length counts from its own first byte to the block's end, so a 200-byte block
    // must say 111. Reading it proved the block holds at least 93 bytes, so the subtraction cannot
    // wrap.
    const std::uint32_t rest = u32("la longitud del resto del bloque");
    if (rest != b_.size() - kLengthOffset)
        Fail(kLengthOffset, "la longitud del resto del bloque, " + std::to_string(b_.size() - kLengthOffset) +
                                ", y dice " + std::to_string(rest));
    visitor_.header(count_, d_.identifiers, rest);
}

// While a record is parsed, limit_ is its end, so a property cannot spill into the next record.
// The returned reference points into d_.objects and is invalidated by the next call, which
// appends.
ObjectRecord &Reader::record(Phase phase)
{
    const int number = static_cast<int>(d_.objects.size());
    // A surplus record fails here, before any of its bytes are read. Too few records are caught at
    // the end of read().
    if (number > count_)
        Fail(kCountOffset, "un número de objetos de al menos " + std::to_string(number) + ", y dice " +
                               std::to_string(count_));
    recordStart_ = pos_;
    const std::size_t start = pos_;
    // The length counts from this field to the FF inclusive, so the record ends at start + length.
    const std::uint32_t length = u32("la longitud de un registro");
    constexpr std::uint32_t kMinimum = 10; // length, number, name length, a 1-byte name, 00, kind, FF
    // limit_ is still the block's end here, so room bounds the length to the block.
    const std::size_t room = b_.size() - start;
    if (length < kMinimum || length > room)
        Fail(start, "la longitud de un registro, entre " + std::to_string(kMinimum) + " y " +
                        std::to_string(room) + " bytes, y dice " + std::to_string(length));
    limit_ = start + length;
    inRecord_ = true;

    ObjectRecord rec;
    rec.number = number;
    const std::uint8_t stored = u8("el número de objeto");
    if (stored != number)
        Fail(pos_ - 1, "el número de objeto " + std::to_string(number) + ", y dice " + std::to_string(stored));
    const std::size_t nameAt = pos_;
    const std::uint16_t nameLength = u16("la longitud del nombre");
    if (nameLength == 0)
        Fail(nameAt, "la longitud del nombre, de al menos 1 byte, y dice 0");
    rec.name = text(bytes(nameLength, "el nombre, de " + std::to_string(nameLength) + " bytes"));
    if (const ObjectRecord *other = d_.find(rec.name))
        Fail(nameAt + 2, "un nombre nuevo, y " + Quoted(rec.name) + " ya es el del objeto " +
                             std::to_string(other->number));
    if (const std::uint8_t z = u8("el byte 00 tras el nombre"); z != 0)
        Fail(pos_ - 1, "el byte 00 tras el nombre, y dice " + Hex(z));
    const std::uint8_t kindByte = u8("el tipo del objeto");
    const std::optional<Kind> kind = KindFromByte(kindByte);
    if (!kind)
        Fail(pos_ - 1, "el tipo del objeto (0, 1, 2, 4, 13 o 19), y dice " + std::to_string(kindByte));
    // The section comes from the framing read() has seen, so a valid kind in the wrong section
    // fails here.
    switch (phase) {
    case Phase::Window:
        if (*kind != Kind::Window)
            Fail(pos_ - 1, "el tipo de la ventana (13), y dice " + std::to_string(kindByte));
        break;
    case Phase::Controls:
        if (*kind == Kind::Window || *kind == Kind::Menu)
            Fail(pos_ - 1, "el tipo de un control (0, 1, 2 o 4), y dice " + std::to_string(kindByte));
        break;
    case Phase::Menus:
        if (*kind != Kind::Menu)
            Fail(pos_ - 1, "el tipo de un menú (19), y dice " + std::to_string(kindByte));
        break;
    }
    rec.kind = *kind;
    visitor_.beginRecord(start, length, number, rec.name, rec.kind);

    // Starting at -1 lets any first code pass. Each later code must be strictly greater, which
    // rejects repeats as well as disorder.
    int last = -1;
    for (;;) {
        const std::size_t at = pos_;
        const std::uint8_t code = u8("un código de propiedad o el marcador de fin FF");
        // FF is tested before the table lookup, so it ends the properties for every kind. A record
        // that runs out before any FF fails in u8 instead, naming the record's end.
        if (code == kEndMarker) {
            if (pos_ != limit_)
                Fail(at, "una propiedad hasta el marcador de fin en el desplazamiento " +
                             std::to_string(limit_ - 1) + ", que da la longitud del registro, y dice FF");
            break;
        }
        const PropertySchema *schema = FindProperty(rec.kind, code);
        if (!schema)
            Fail(at, std::string("un código de propiedad de ") + KindName(rec.kind) + " (" + CodeList(rec.kind) +
                         ") o el marcador de fin FF, y dice " + Hex(code));
        if (code <= last)
            Fail(at, "un código de propiedad mayor que " + Hex(static_cast<std::uint8_t>(last)) + ", y dice " +
                         Hex(code));
        last = code;
        const std::size_t valueAt = pos_;
        // The value is stored before the visitor is told, and the visitor gets exactly the bytes
        // the value took.
        SetProperty(rec, *schema, value(*schema));
        visitor_.property(at, *schema, b_.subspan(valueAt, pos_ - valueAt), rec);
    }
    inRecord_ = false;
    limit_ = b_.size();
    visitor_.endRecord(pos_ - 1, rec);
    d_.objects.push_back(std::move(rec));
    return d_.objects.back();
}

// Returns the PropertyValue alternative that SetProperty expects for the form. `of` adds the
// property's name to each message.
PropertyValue Reader::value(const PropertySchema &schema)
{
    const std::string of = std::string(" (") + schema.name + ")";
    switch (schema.form) {
    case ValueForm::Text: {
        const std::uint16_t n = u16("la longitud del texto" + of);
        auto raw = bytes(n, std::to_string(n) + " bytes de texto" + of);
        if (const std::uint8_t z = u8("el byte 00 tras el texto" + of); z != 0)
            Fail(pos_ - 1, "el byte 00 tras el texto" + of + ", y dice " + Hex(z));
        return text(raw);
    }
    case ValueForm::Flag: {
        const std::uint8_t f = u8("una marca 00 o FF" + of);
        if (f != 0x00 && f != 0xFF)
            Fail(pos_ - 1, "una marca 00 o FF" + of + ", y dice " + Hex(f));
        return f == 0xFF;
    }
    case ValueForm::Byte:
        return u8("un byte" + of);
    case ValueForm::TabIndex:
        return int{u16("un índice de tabulación de 16 bits" + of)};
    case ValueForm::Colour:
        return u32("un color de 32 bits" + of);
    case ValueForm::Place: {
        const std::string what = "un lugar de cuatro números de 16 bits" + of;
        // The place is checked whole first, so a short one fails at its first byte. Each number is
        // reinterpreted as signed 16 bits, so 0xFFF6 gives -10.
        need(8, what);
        Place p;
        p.left = static_cast<std::int16_t>(u16(what));
        p.top = static_cast<std::int16_t>(u16(what));
        p.width = static_cast<std::int16_t>(u16(what));
        p.height = static_cast<std::int16_t>(u16(what));
        return p;
    }
    case ValueForm::ClientPlace: {
        const std::string what = "un lugar de cuatro números de 32 bits" + of;
        need(16, what);
        Place p;
        // Same as above in 32 bits: 0xFFFFFFF6 gives -10.
        p.left = static_cast<std::int32_t>(u32(what));
        p.top = static_cast<std::int32_t>(u32(what));
        p.width = static_cast<std::int32_t>(u32(what));
        p.height = static_cast<std::int32_t>(u32(what));
        return p;
    }
    case ValueForm::Font: {
        FontSpec f;
        f.version = u8("la versión de la fuente" + of);
        if (f.version != 1)
            Fail(pos_ - 1, "la versión de la fuente, 1" + of + ", y dice " + std::to_string(f.version));
        f.charset = u16("el juego de caracteres de la fuente" + of);
        f.style = u8("el estilo de la fuente" + of);
        f.weight = u16("el peso de la fuente" + of);
        f.size = u32("el tamaño de la fuente" + of);
        // Unlike Text, the font name has a one-byte length and no 00 after it.
        const std::uint8_t n = u8("la longitud del nombre de la fuente" + of);
        f.name = text(bytes(n, "el nombre de la fuente, de " + std::to_string(n) + " bytes" + of));
        return f;
    }
    case ValueForm::Picture: {
        const std::size_t at = pos_;
        const std::uint32_t length = u32("la longitud de la imagen" + of);
        // L counts what follows it: the 4-byte signature, the 4-byte image length and the BMP. A
        // 100-byte BMP is stored with L 108. The minimum of 10 makes the image length at least 2,
        // so the "BM" test stays in range.
        const std::size_t room = limit_ - pos_;
        constexpr std::uint32_t kMinimum = 10; // signature, image length, "BM"
        if (length < kMinimum || length > room)
            Fail(at, "la longitud de la imagen" + of + ", entre " + std::to_string(kMinimum) + " y " +
                         std::to_string(room) + " bytes, y dice " + std::to_string(length));
        const std::size_t sigAt = pos_;
        auto sig = bytes(4, "la firma de imagen 6C 74 00 00");
        if (!std::equal(sig.begin(), sig.end(), kPictureSignature.begin()))
            Fail(sigAt, "la firma de imagen 6C 74 00 00, y dice " + HexBytes(sig));
        const std::uint32_t imageLength = u32("la longitud del BMP");
        if (imageLength != length - 8)
            Fail(pos_ - 4, "la longitud del BMP, " + std::to_string(length - 8) + " bytes, y dice " +
                               std::to_string(imageLength));
        auto image = bytes(imageLength, "el BMP");
        if (image[0] != 'B' || image[1] != 'M')
            Fail(pos_ - imageLength, "un BMP que empiece por 42 4D («BM»), y dice " + HexBytes(image.first(2)));
        return std::vector<std::uint8_t>(image.begin(), image.end());
    }
    case ValueForm::FourBytes: {
        auto raw = bytes(4, "4 bytes" + of);
        return std::vector<std::uint8_t>(raw.begin(), raw.end());
    }
    }
    throw std::logic_error("a value form the reader cannot read");
}

Description Reader::read()
{
    // The sections follow the framing grammar in description_format.h. Each frame() or
    // frameChoice() call consumes one framing byte between records.
    header();
    record(Phase::Window);
    frame(kFrameAfterWindow, "el código 01 tras la ventana");
    // frameChoice is true on its first code: 03 means another control, and 02 ends the controls.
    do
        record(Phase::Controls);
    while (frameChoice(kFrameClose, kFrameNext, "el código 03 (otro control) o 02 (fin de los controles)"));
    frame(kFrameMenus, "el código 05 tras el 02 del fin de los controles");
    do {
        ObjectRecord &top = record(Phase::Menus);
        // A group must open with a top menu. A record without OpensList counts as false.
        if (!top.opensList.value_or(false))
            Fail(recordStart_, "un menú principal, con 07 verdadero, y el objeto " + std::to_string(top.number) +
                                   " no lo es");
        // Copied because record() for the items appends to d_.objects and may reallocate it,
        // leaving `top` dangling.
        const int topNumber = top.number;
        const std::string topName = top.name;
        // One 02 must come before the first item, so every group has at least one item.
        frame(kFrameNext, "el código 02 antes del primer elemento del menú " + Quoted(topName));
        do {
            ObjectRecord &item = record(Phase::Menus);
            if (item.opensList.value_or(false))
                Fail(recordStart_, "un elemento del menú " + Quoted(topName) + ", y el objeto " +
                                       std::to_string(item.number) + " es un menú principal");
            // The parent is not stored in the block. It follows from the group the item sits in.
            item.parent = topNumber;
        } while (frameChoice(kFrameNext, kFrameClose,
                             "el código 02 (otro elemento) o 03 (fin del menú " + Quoted(topName) + ")"));
    } while (frameChoice(kFrameNext, kFrameClose, "el código 02 (otro menú) o 03 (fin de los menús)"));
    frame(kFrameEnd, "el código final 04");
    if (pos_ != b_.size())
        Fail(pos_, "el final del bloque tras el código 04, y " +
                       (b_.size() - pos_ == 1 ? std::string("queda 1 byte")
                                              : "quedan " + std::to_string(b_.size() - pos_) + " bytes"));
    // With a window, two controls and three menus (6 objects), the count must be 5.
    const std::size_t after = d_.objects.size() - 1;
    if (after != count_)
        Fail(kCountOffset, "el número de objetos " + std::to_string(after) + ", y dice " + std::to_string(count_));
    return std::move(d_);
}

} // namespace

// Linear search in object order. Returns the first object with that name, or nullptr when none has
// it.
const ObjectRecord *Description::find(std::string_view name) const
{
    for (const auto &o : objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

Description DecodeDescription(std::span<const std::uint8_t> block, DescriptionVisitor &visitor)
{
    return Reader(block, visitor).read();
}

Description DecodeDescription(std::span<const std::uint8_t> block)
{
    // The base visitor's methods do nothing, so this decodes without reporting.
    DescriptionVisitor quiet;
    return DecodeDescription(block, quiet);
}

} // namespace rt
