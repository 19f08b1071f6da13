// The window description's block layout, property table and code page, the writer, and a walk
// of a block for tools: what the layout compiler, the dump tool and the tests share with the
// reader. The program itself needs only description.h.
#pragma once

#include "description.h"

#include <stdexcept>
#include <variant>

namespace rt {

// ---- Block layout, shared by the reader, the layout compiler and the dump tool ----

inline constexpr std::array<std::uint8_t, 4> kDescriptionSignature{0xFF, 0xCC, 0x31, 0x00};
inline constexpr std::size_t kCountOffset = 4;
inline constexpr std::size_t kIdentifiersOffset = 5;
inline constexpr std::size_t kPadOffset = 53;
inline constexpr std::size_t kPadSize = 36;
inline constexpr std::size_t kLengthOffset = 89;
inline constexpr std::size_t kRecordsOffset = 93;
inline constexpr std::uint8_t kEndMarker = 0xFF;
inline constexpr std::array<std::uint8_t, 4> kPictureSignature{0x6C, 0x74, 0x00, 0x00};

// Framing codes between the records:
//   window 01 control (03 control)* 02 05 group (02 group)* 03 04
//   group = top-menu (02 item)+ 03
inline constexpr std::uint8_t kFrameAfterWindow = 0x01;
inline constexpr std::uint8_t kFrameNext = 0x02;
inline constexpr std::uint8_t kFrameClose = 0x03;
inline constexpr std::uint8_t kFrameEnd = 0x04;
inline constexpr std::uint8_t kFrameMenus = 0x05;

// How a property's value is stored.
enum class ValueForm : std::uint8_t {
    Text,        // 16-bit length, the bytes, 00
    Flag,        // 00 or FF
    Byte,
    TabIndex,    // 16 bits
    Colour,      // 32 bits
    Place,       // four 16-bit numbers
    ClientPlace, // four 32-bit numbers
    Font,
    Picture,     // 32-bit length L, then 6C 74 00 00, 32-bit image length, the BMP
    FourBytes,
};

// The ObjectRecord member a property fills; description_schema.cpp says how to reach each.
enum class Field : std::uint8_t {
    Caption, Place, Visible, TabIndex, BackColour, MultiLine, Font, Alignment, AutoSize,
    Picture, OpensList, Opaque,
};

struct PropertySchema {
    Kind kind;
    std::uint8_t code;
    ValueForm form;
    Field field;
    const char *name; // how tools and messages name it
};

// Every property a description may hold, grouped by kind, codes ascending within a kind.
std::span<const PropertySchema> PropertySchemas();
const PropertySchema *FindProperty(Kind kind, std::uint8_t code);
const PropertySchema *FindProperty(Kind kind, std::string_view name);

// ---- The record's members, by field ----

// A property's value as the reader, the writer and the layout compiler pass it. Its form says
// which alternative: Text a UTF-8 string, Flag bool, Byte std::uint8_t, TabIndex int, Colour
// std::uint32_t, Place and ClientPlace Place, Font FontSpec, Picture and FourBytes the bytes.
using PropertyValue =
    std::variant<bool, std::uint8_t, int, std::uint32_t, std::string, Place, FontSpec, std::vector<std::uint8_t>>;

// The one way to the member of ObjectRecord that a property fills: whether `record` stores it,
// its value there (it must be stored) and storing a value, which must be of the property's
// form. A property the program leaves alone is kept by its code in ObjectRecord::opaque, as the
// bytes stored.
bool HasProperty(const ObjectRecord &record, const PropertySchema &schema);
PropertyValue GetProperty(const ObjectRecord &record, const PropertySchema &schema);
void SetProperty(ObjectRecord &record, const PropertySchema &schema, PropertyValue value);

// "PictureBox", "Label", "TextBox", "CommandButton", "Window", "Menu".
const char *KindName(Kind kind);
std::optional<Kind> KindFromByte(std::uint8_t value);
std::optional<Kind> KindFromName(std::string_view name);

// ---- Windows-1252 ----

// Every byte maps to a character; the five bytes the code page leaves undefined map to the
// C1 controls of the same value, so that any block decodes and re-encodes unchanged.
std::string Utf8FromCp1252(std::string_view bytes);

struct Cp1252Text {
    std::string bytes;
    std::size_t badOffset = std::string_view::npos; // in the UTF-8 input, of the first failure
    char32_t badChar = 0;                             // the character with no byte; 0 for malformed UTF-8
    bool ok() const { return badOffset == std::string_view::npos; }
};
Cp1252Text Cp1252FromUtf8(std::string_view utf8);

// ---- Writing ----

// What EncodeDescription throws: the object at fault (-1 for the whole) and, in what(), why.
class EncodeError : public std::invalid_argument {
public:
    EncodeError(int object, const std::string &message) : std::invalid_argument(message), object_(object) {}
    int object() const noexcept { return object_; }

private:
    int object_;
};

// The inverse of DecodeDescription: Encode(Decode(b)) == b for every valid block. Properties
// go out in code order whatever order `opaque` lists them in; menu framing follows from the
// records' OpensList. Throws EncodeError naming the object when the description
// cannot be stored (a text outside Windows-1252, a value out of range, objects out of order).
std::vector<std::uint8_t> EncodeDescription(const Description &description);

// ---- Walking a block, for tools ----

// Told each part of a block as the reader meets it, so that a dump can show a damaged block
// up to the fault. Offsets are from the start of the block.
class DescriptionVisitor {
public:
    virtual ~DescriptionVisitor() = default;
    virtual void header(std::uint8_t /*count*/, const std::array<std::array<std::uint8_t, 16>, 3> & /*identifiers*/,
                        std::uint32_t /*restLength*/) {}
    virtual void beginRecord(std::size_t /*offset*/, std::uint32_t /*length*/, int /*number*/,
                             std::string_view /*name*/, Kind /*kind*/) {}
    // `value` is the value as stored, after the code byte; `record` already holds it.
    virtual void property(std::size_t /*offset*/, const PropertySchema & /*schema*/,
                          std::span<const std::uint8_t> /*value*/, const ObjectRecord & /*record*/) {}
    virtual void endRecord(std::size_t /*offset*/, const ObjectRecord & /*record*/) {}
    virtual void framing(std::size_t /*offset*/, std::uint8_t /*code*/) {}
};

Description DecodeDescription(std::span<const std::uint8_t> block, DescriptionVisitor &visitor);

} // namespace rt
