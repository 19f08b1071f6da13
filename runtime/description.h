// Reads a binary window description into plain records, one per object: what the program needs
// of it. It builds no widgets and knows no toolkit; a malformed block raises a RuntimeError naming
// the offset. The block's layout, the writer and the walk for tools are in description_format.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

} // namespace rt
