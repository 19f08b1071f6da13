// Reads a binary window description into plain records, one per object.
// It builds no widgets and knows no toolkit; a malformed block raises a RuntimeError naming the offset.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class Kind : std::uint8_t {
    PictureBox = 0,
    Label = 1,
    TextBox = 2,
    CommandButton = 4,
    Window = 13,
    Menu = 19,
};

// Left, top, width, height in twips.
struct Place {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Place &, const Place &) = default;
};

struct FontSpec {
    std::uint8_t version = 1;
    std::uint16_t charset = 0;
    std::uint8_t style = 0;
    std::uint16_t weight = 400;
    std::uint32_t size = 0; // in 1/10000 point
    std::string name;       // UTF-8
    double points() const { return size / 10000.0; }
    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

// A property stored whose meaning the run time leaves alone, kept so that a dump can show it.
struct OpaqueProperty {
    std::uint8_t code = 0;
    std::vector<std::uint8_t> bytes; // the value as stored (a text without its length and end byte)
    friend bool operator==(const OpaqueProperty &, const OpaqueProperty &) = default;
};

struct ObjectRecord {
    int number = 0;
    std::string name;
    Kind kind = Kind::Window;
    std::optional<std::string> caption;    // UTF-8, "&" marks kept
    std::optional<Place> place;            // controls' place; the window's client area on the screen
    std::optional<bool> visible;           // stored only where false
    std::optional<int> tabIndex;
    std::optional<std::uint32_t> backColour; // 0x00BBGGRR
    std::optional<bool> multiLine;
    std::optional<FontSpec> font;
    std::optional<std::uint8_t> alignment; // 2 = centred
    std::optional<bool> autoSize;
    std::vector<std::uint8_t> picture;     // a whole BMP file, empty when none
    std::optional<bool> opensList;         // a top menu
    int parent = -1;                       // for a menu item: its top menu's object number
    std::vector<OpaqueProperty> opaque;
};

struct Description {
    std::array<std::array<std::uint8_t, 16>, 3> identifiers{};
    std::vector<ObjectRecord> objects; // index == object number; [0] is the window

    const ObjectRecord *find(std::string_view name) const;
};

Description DecodeDescription(std::span<const std::uint8_t> block);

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

// The ObjectRecord member a property fills.
enum class Field : std::uint8_t {
    Caption, Place, Visible, TabIndex, BackColour, MultiLine, Font, Alignment, AutoSize,
    Picture, OpensList, Opaque,
};

struct PropertySchema {
    Kind kind;
    std::uint8_t code;
    ValueForm form;
    Field field;
    const char *name; // as the layout source writes it
};

// Every property a description may hold, grouped by kind, codes ascending within a kind.
std::span<const PropertySchema> PropertySchemas();
const PropertySchema *FindProperty(Kind kind, std::uint8_t code);
const PropertySchema *FindProperty(Kind kind, std::string_view name);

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
