// The window plan: what every control of the window looks like and where, decided once from the
// decoded window description, in logical pixels. Plain data with no toolkit type: a host builds
// its native controls from it and decides nothing of its own about what the user sees.
#pragma once

#include "description.h"
#include "image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect &, const Rect &) = default;
};

// 0xRRGGBB
struct Rgb {
    std::uint32_t value = 0;
    int red() const { return int(value >> 16) & 0xFF; }
    int green() const { return int(value >> 8) & 0xFF; }
    int blue() const { return int(value) & 0xFF; }
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// The kind of face a family is, for a system that lacks the family and puts another in its
// place: a serif face for "Times New Roman", a sans-serif one for "Arial".
enum class FaceKind { Unknown, Serif, SansSerif, Monospace };
FaceKind FaceKindOf(std::string_view family);

struct FontPlan {
    std::string family;
    double points = 0; // as stored: 9.75 stays 9.75
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    FaceKind face = FaceKind::Unknown; // what stands in where the family is missing
    friend bool operator==(const FontPlan &, const FontPlan &) = default;
};

// A caption as stored, with "&" before its access key, and what it shows. A label takes no
// access key: it shows its caption as stored, every "&" in sight, and its `marked` has each
// "&" doubled, so that a toolkit that reads marks shows the same.
struct Caption {
    std::string marked;     // "CI&RCULO": what toolkits that underline access keys take
    std::string shown;      // "CIRCULO": what toolkits that take no marks show
    char32_t accessKey = 0; // upper case, 0 for none
    friend bool operator==(const Caption &, const Caption &) = default;
};

// A typed character as an access key is compared: plain and Western letters upper-cased.
char32_t AccessKeyOf(char32_t typed);

enum class ControlKind { Button, TextBox, ResultBox, Label, PictureBox };
enum class Align { Left, Centre, Right };

// What assistive technology is told about a control.
enum class Role { Button, Text, Label, Graphic };

struct ControlPlan {
    int number = 0;            // object number
    std::string name;
    ControlKind kind = ControlKind::Label;
    Rect rect;                 // in the client area, logical pixels; the outer box, border included
    Caption caption;           // buttons and labels
    std::optional<FontPlan> font; // none: the interface font
    std::optional<Rgb> back;   // text boxes' back colour; none: the toolkit's
    bool visible = true;
    bool tabStop = false;      // takes the focus from Tab
    Align align = Align::Left;
    bool fitToCaption = false; // a label sized to its caption from its stored top-left
    // ResultBox: several lines, breaking between words, no scroll bars, Tab leaves it.
    Image picture;             // a picture box's picture, shown at its own size from the inside top-left
    Role role = Role::Label;
    std::string spokenName;    // what a screen reader says for it
    std::string spokenDescription;
};

struct MenuItemPlan {
    int number = 0;
    std::string name;
    Caption caption;
};

struct MenuPlan {
    int number = 0;
    std::string name;
    Caption caption;
    std::vector<MenuItemPlan> items;

    // The item whose access key is `key` (as AccessKeyOf gives it), while this menu is open;
    // -1 for none.
    int itemForKey(char32_t key) const;
};

// What a screen reader says for a control whose name would tell a listener nothing. Without
// one, a text box or picture box is spoken by its control name, buttons and labels by their
// captions.
struct AccessibleText {
    std::string_view control;
    std::string_view name;
    std::string_view description;
};

struct WindowPlan {
    std::string name;
    std::string caption;
    Rect client;                 // the client area on the screen, logical pixels
    bool resizable = false;      // the layout is fixed: no resizing, no maximising; minimising stays
    FontPlan interfaceFont;      // every control, menu and the surface that store no font
    std::vector<ControlPlan> controls; // in object-number order
    std::vector<MenuPlan> menus;
    // Indices into controls. A host makes its controls in reading order, hidden ones last, since
    // assistive technology walks them in the order they were made, and moves the focus with Tab
    // and Shift+Tab along tabOrder itself, wrapping round, whatever order its toolkit keeps.
    std::vector<int> tabOrder;      // the focus stops, in Tab order
    std::vector<int> readingOrder;  // the shown controls, in the order a screen reader walks them
    int firstFocus = -1;            // index into controls; -1 when nothing takes the focus
    std::vector<Image> icon;        // the program icon's images

    const ControlPlan *find(std::string_view name) const;
    // The index of the named control; -1 for none.
    int indexOf(std::string_view name) const;
    // Every control in the order a host makes them: reading order, then the hidden ones.
    std::vector<int> makingOrder() const;
    // The stop after (forward) or before `control` in tabOrder, wrapping round; the first stop
    // for a control that is none. -1 when nothing takes the focus.
    int nextTabStop(int control, bool forward) const;
    // The visible button whose access key is `key` (as AccessKeyOf gives it); -1 for none.
    int buttonForKey(char32_t key) const;
    // Whether `key` opens a menu.
    bool menuForKey(char32_t key) const;
    // The index into menus of the menu that `key` opens; -1 for none.
    int menuIndexForKey(char32_t key) const;
};

// Where the hosts' platforms keep different conventions, each names its choice here.
enum class Platform { Linux, Windows, Browser };

// What a bare letter does while a button, or another control that takes no text, holds the focus.
enum class BareLetterOnButton {
    Nothing,          // only Alt and the letter is an access key (Linux desktops, browsers)
    PressesAccessKey, // the letter alone presses the button it is the access key of (Windows dialogs)
};

// Which keys press a button. Every host follows the rules of its platform, and decides no key of
// its own.
struct KeyRules {
    // Alt and a button's access key press it at once, as a click does, with no animated press, and
    // the focus stays where it is; Alt and a menu's opens the menu. Alt and any other letter
    // types nothing.
    bool altLetterPressesAtOnce = true;
    // Return (keypad Enter too) and Space press the focused button, and only that: no button is
    // the window's default, so Return elsewhere presses nothing.
    bool returnPressesFocused = true;
    bool spacePressesFocused = true;
    BareLetterOnButton bareLetterOnButton = BareLetterOnButton::Nothing;
    friend bool operator==(const KeyRules &, const KeyRules &) = default;
};
KeyRules KeyRulesOf(Platform platform);

// Builds the plan; `spoken` names what assistive technology says where the name would not do,
// `icon` is the program icon as an ICO file. Raises RuntimeError for a description that cannot
// make a window (a picture that is no BMP the decoder reads among them), or a spoken text for a
// control that does not exist.
WindowPlan MakePlan(const Description &description, std::span<const AccessibleText> spoken = {},
                    std::span<const std::uint8_t> icon = {});

} // namespace rt
