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

// The kind of face that stands in where a system lacks a family: a serif face for "Times New
// Roman", a monospaced one for "Courier New", and a sans-serif one, as the interface font is,
// for "Arial" and for any family the plan does not know. Every host takes FontPlan::face as it
// is and never looks at the family's name for it.
enum class FaceKind { SansSerif, Serif, Monospace };
FaceKind FaceKindOf(std::string_view family);

struct FontPlan {
    std::string family;
    double points = 0; // as stored: 9.75 stays 9.75
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    FaceKind face = FaceKind::SansSerif; // what stands in where the family is missing
    friend bool operator==(const FontPlan &, const FontPlan &) = default;
};

// A caption as stored, with "&" before its access key, and what it shows. A label takes no
// access key: it shows its caption as stored, every "&" in sight, and its `marked` has each
// "&" doubled, so that a toolkit that reads marks shows the same. The marks are read here once:
// a host hands `marked` to a toolkit that reads them itself, or shows `shown` with the
// character at `keyAt` underlined; it never looks for "&" itself.
struct Caption {
    std::string marked;     // "CI&RCULO": what toolkits that underline access keys take
    std::string shown;      // "CIRCULO": what toolkits that take no marks show
    char32_t accessKey = 0; // upper case, 0 for none
    // Where the access key's character stands in `shown`, in bytes of UTF-8: "CIRCULO" 2 and 1,
    // "añ" 1 and 2. Both 0 where there is no access key.
    std::size_t keyAt = 0, keyLength = 0;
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
    bool tabStop = false;      // takes the focus from Tab, and shows it by a mark, not a caret alone
    Align align = Align::Left;
    bool fitToCaption = false; // a label sized to its caption from its stored top-left
    // Tab (or Shift+Tab) entering it selects its whole text, so that typing replaces it: the
    // measure boxes. The result box, which the program writes, keeps its caret where it was.
    bool selectOnTab = false;
    // What a box (TextBox, ResultBox) does with its text and keys. A host sets its element up
    // from these fields, never from the kind.
    bool multiLine = false;   // several lines; a line break in the text starts a new one
    bool wrapAtWords = false; // a line longer than the box breaks between words at its width
    bool scrollBars = false;  // none: the start of the text shows, what does not fit stays out of sight
    bool tabTyped = false;    // Tab types a tab; false: Tab and Shift+Tab move the focus on
    bool returnTyped = false; // Return (keypad Enter too) types a line break; false: it does nothing there
    bool readOnly = false;    // the user may type, paste and delete; the program sets the text either way
    // Where a box's first line of text has its top, in logical pixels below rect.y (the border
    // included): level with the top of the label beside a one-line box, since a label's text
    // stands at its own top; centred where no label stands beside it; kBoxTextInset in a
    // multi-line box. Every host places the line there, whatever its toolkit would do.
    int textTop = 0;
    Image picture;             // a picture box's picture, shown at its own size from the inside top-left
    Role role = Role::Label;
    std::string spokenName;    // what a screen reader says for it
    // The spoken name is the caption as shown, which the toolkit's button or label speaks by
    // itself: the host gives it no name of its own (a page may not name a plain label). False
    // wherever the host must give the control spokenName.
    bool spokenByCaption = false;
    std::string spokenDescription;
    // A text box: the label that names it on screen, the one read right after it on its row;
    // -1 for none. Where that label shows the box's spoken name, the host ties the box to it
    // (as the page's <label for> does) and gives the box no name of its own; where the spoken
    // name differs, the box keeps spokenName.
    int label = -1;
    bool spokenByLabel = false;
    // A handler's write into the box is announced to a screen reader (AnnouncementOf): the
    // result box, whose sentence the user did not type and which is not the focus when it comes.
    bool announcesWrites = false;
};

// The colours a control is drawn in; none: the system's. A control drawn in its stored back
// colour takes its stored text colour with it, black where none is stored (the window
// description stores none), so that no desktop palette puts its own text colour on the stored
// back. Where the system asks for its own colours (high contrast), every control takes all of
// them, back and text alike, with its place, text and keys unchanged; a picture keeps its own
// colours either way.
struct ControlColours {
    std::optional<Rgb> back;
    std::optional<Rgb> text;
    friend bool operator==(const ControlColours &, const ControlColours &) = default;
};
inline constexpr Rgb kStoredTextColour{0x000000};
ControlColours ColoursOf(const ControlPlan &control, bool systemColours);

// The height of one line of text in `font`, logical pixels: 1.15 ems, rounded up (13 for the
// interface font, 8.25 points, as the window's fitted labels were measured).
int LineStepOf(const FontPlan &font);

// A multi-line box's text starts this far inside its rect: a border of two pixels and one of room.
inline constexpr int kBoxTextInset = 3;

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
    // Indices into controls. A host makes the shown controls in reading order, and no hidden
    // one, since assistive technology walks them in the order they were made, and moves the
    // focus with Tab and Shift+Tab by nextFocus, whatever order its toolkit keeps.
    std::vector<int> tabOrder;      // the focus stops, in Tab order
    std::vector<int> readingOrder;  // the shown controls, in the order a screen reader walks them
    int firstFocus = -1;            // index into controls; -1 when nothing takes the focus
    std::vector<Image> icon;        // the program icon's images
    // The window surface's printed lines, in the interface font: line N (from 0) has the top
    // of its text N * surfaceLineStep logical pixels below the client area's top, at x 0.
    int surfaceLineStep = 0;

    const ControlPlan *find(std::string_view name) const;
    // The index of the named control; -1 for none.
    int indexOf(std::string_view name) const;
    // Whether a host makes an element (a widget, a native control, a page element) for the
    // control. A hidden control gets none: nothing can show it, so nothing may reach it, not a
    // click, Tab, an access key nor assistive technology. Its handlers still run when the
    // program calls them through the form, and the form keeps a hidden box's text itself.
    bool hasElement(int control) const;
    // The controls that get an element, in the order a host makes them: the reading order.
    const std::vector<int> &makingOrder() const { return readingOrder; }
    // Where Tab (forward) or Shift+Tab moves the focus from `control`: the next stop along
    // tabOrder, wrapping round, that `canTakeFocus` accepts now (a host passes over a stop it
    // has disabled); from a control that is no stop, the first stop that can. -1 when none can.
    template <class CanTakeFocus>
    int nextFocus(int control, bool forward, CanTakeFocus canTakeFocus) const
    {
        int at = control;
        for (std::size_t tries = 0; tries < tabOrder.size(); ++tries) {
            at = nextTabStop(at, forward);
            if (at >= 0 && canTakeFocus(at))
                return at;
        }
        return -1;
    }
    int nextFocus(int control, bool forward) const
    {
        return nextFocus(control, forward, [](int) { return true; });
    }
    // The visible button whose access key is `key` (as AccessKeyOf gives it); -1 for none.
    int buttonForKey(char32_t key) const;
    // Whether `key` opens a menu.
    bool menuForKey(char32_t key) const;
    // The index into menus of the menu that `key` opens; -1 for none.
    int menuIndexForKey(char32_t key) const;

private:
    int nextTabStop(int control, bool forward) const;
};

// Where the hosts' platforms keep different conventions, each names its choice here.
enum class Platform { Linux, Windows, Browser };

// What a bare letter does while a button, or another control that takes no text, holds the focus.
enum class BareLetterOnButton {
    Nothing,          // only Alt and the letter is an access key (Linux desktops, browsers)
    PressesAccessKey, // the letter alone presses the button it is the access key of (Windows dialogs)
};

// Which keys press a button, the same on every platform: Alt and a button's access key press it
// at once, as a click does, with no animated press, and the focus stays where it is; Alt and a
// menu's opens the menu, and Alt and any other letter types nothing. Return (keypad Enter too)
// and Space press the focused button, and only that: no button is the window's default, so
// Return elsewhere presses nothing. Where platforms differ, KeyRules names each one's choice,
// and every host decides no key of its own.
struct KeyRules {
    BareLetterOnButton bareLetterOnButton = BareLetterOnButton::Nothing;
    // Access keys' underlines, on the buttons and the menu bar alike: hidden until Alt is pressed
    // where the system says so (Windows' keyboard cues); false: always shown.
    bool underlinesUntilAlt = false;
    friend bool operator==(const KeyRules &, const KeyRules &) = default;
};
KeyRules KeyRulesOf(Platform platform);

// What is highlighted (an open menu's title, the item under the keyboard or the pointer, a
// dialog's title) where the system asks for its own colours: in the system's highlight pair
// where the system vouches for its letters (Windows' high-contrast themes, and the desktop's
// own menus), else in the system's text pair inverted, the text colour behind and the ground's
// for the letters: a browser's forced colours keep the desktop's highlight pair, whose letters
// may barely stand out (2.9:1 in Firefox's light palette), where the text pair is the one the
// user chose to read by.
enum class ForcedHighlight { SystemHighlight, TextInverted };
ForcedHighlight ForcedHighlightOf(Platform platform);

// Whether access keys' underlines show now: `systemHides` is the system's setting to hide
// them until Alt, `altPressed` whether Alt has been pressed in the window since (the menus or
// the keyboard are in use). The same for every control that has an access key.
bool UnderlinesShown(const KeyRules &keys, bool systemHides, bool altPressed);

// The button that a letter typed alone (no Alt, no Ctrl) presses while control `focused` holds
// the focus (-1: none does): where the rules make a bare letter an access key, the button whose
// key it is, unless the focus is in a box, where the letter is typed. -1 for none.
int ButtonForBareLetter(const WindowPlan &plan, const KeyRules &keys, int focused, char32_t key);

// How a screen reader is told of a handler's write: politely, after whatever it is saying, the
// focus staying where it is. Each write is heard whole and once: the same text written again is
// heard again, and nothing else of it (the box's own text change) is heard a second time.
enum class Politeness { Polite };
struct Announcement {
    std::string text; // the whole text, as written
    Politeness politeness = Politeness::Polite;
    friend bool operator==(const Announcement &, const Announcement &) = default;
};
// What a handler's write of `text` into `box` announces: nothing for a box that does not
// announce its writes, nor for an empty text (a cleared box has nothing to say).
std::optional<Announcement> AnnouncementOf(const ControlPlan &box, std::string_view text);
// Whether a write into `box` tells a screen reader that the box's caret moved (a new text
// puts the caret back at its start). Where the box holds the focus, it does: the reader follows
// the caret there for the user's next key. A box that announces its writes and is not the
// focus keeps the move to itself: the write is heard through its announcement alone, and a
// reader takes a caret move that comes just after a click for the click's doing and reads the
// box's line besides. Any other box tells it as its platform does.
bool WriteReportsCaretMove(const ControlPlan &box, bool boxHasFocus);

// The menus, by keyboard and mouse. On every platform: a menu's list opens under its title;
// Left and Right move to the menu beside it and Up and Down to the item above or below, each
// wrapping round; Return and Space choose the highlighted item and close the menus; an open
// menu's item access key (the letter alone) chooses it; Tab closes them; F10 opens the menu
// bar on its first menu (MenuRules::f10OpensList says how far). A click outside an open menu closes it and does nothing else (the
// control under it sees no click: kClickClosingMenuReaches). Menus take no focus from the
// form: while one is open the keys go to it, and once closed the control that had the focus
// has it again. Where a platform's own menus keep these rules themselves (Qt's and the
// system's on Windows), MenuRules::native says so and that host's tests check them; a host
// that draws its own menus (the page) follows MenuAfterKey.
inline constexpr bool kClickClosingMenuReaches = false;
inline constexpr bool kMenusTakeFocus = false;

// What Escape does in an open menu, where platforms differ.
enum class EscapeInMenu {
    LeavesMenus,   // the menu closes and the keyboard is back in the form (Linux desktops, browsers)
    BackToMenuBar, // the list closes, its title stays highlighted; a second Escape leaves (Windows)
};

struct MenuRules {
    // The platform's own menus follow the rules above, and the host mends only where they do
    // not (Windows' menu bar passes the window's own menu on its way round from the last menu
    // to the first, as every Windows program's does).
    bool native = false;
    EscapeInMenu escape = EscapeInMenu::LeavesMenus;
    // F10 opens the first menu's list on its first item; false: it only highlights the first
    // menu's title in the bar, and Down or Return opens it (Windows).
    bool f10OpensList = true;
    // Alt pressed and let go alone highlights the first menu's title in the bar (Windows);
    // false: it does nothing, and the keyboard stays where it was (Linux desktops, browsers).
    bool altAloneSelectsBar = false;
    friend bool operator==(const MenuRules &, const MenuRules &) = default;
};
MenuRules MenuRulesOf(Platform platform);

// A key pressed while the menus have the keyboard, or F10 before.
enum class MenuKey { Left, Right, Up, Down, Return, Space, Escape, Tab, F10, Letter, Other };

// Where the menus stand: `menu` open (-1: none) on `item` (-1: none highlighted); with `inBar`,
// only the menu's title is highlighted in the bar, its list closed. `chosen` says that the key
// chose item `item` of menu `menu`, whose click the host delivers; the menus have closed.
struct MenuState {
    int menu = -1;
    int item = -1;
    bool inBar = false;
    bool chosen = false;
    friend bool operator==(const MenuState &, const MenuState &) = default;
};

// The menus after `key` (for MenuKey::Letter, `letter` as AccessKeyOf gives it).
MenuState MenuAfterKey(const WindowPlan &plan, const MenuRules &rules, MenuState now, MenuKey key, char32_t letter = 0);

// Every text a user reads that the window description does not hold, in the program's language.
namespace texts {
inline constexpr std::string_view kAccept = "Aceptar";           // the error dialog's one button
inline constexpr std::string_view kRestart = "Volver a empezar"; // after the end, where the page stays
// "El programa TORVALEN ha terminado.": where the window cannot go away at the end (a page).
std::string Ended(std::string_view program);
// A page of another build of the program, which lacks `missing`.
std::string PageMismatch(std::string_view missing);
// The report of run-time error `number`.
std::string RuntimeErrorText(int number, std::string_view description);

// What a desktop program was asked to show its window on, read from its command line and
// environment as its toolkit reads them: the platform and the display, and where each was named.
struct DisplayWish {
    std::string platform, platformFrom; // empty: the toolkit's default
    std::string display, displayFrom;   // empty: none named
};
// The one line, for a terminal, of a program (`command`, as it is typed) that could open no
// display: what failed, named as it was asked for (`platformMissing`: no such platform).
std::string NoDisplay(std::string_view command, const DisplayWish &wish, bool platformMissing);

// What a host could not do while it built the window: the description of an internal error.
inline constexpr std::string_view kNoWindowClass = "No se pudo registrar la clase de la ventana";
inline constexpr std::string_view kNoPictureClass = "No se pudo registrar la clase del cuadro de imagen";
inline constexpr std::string_view kNoWindow = "No se pudo crear la ventana";
std::string NoControl(std::string_view name);   // the control `name` could not be made
std::string UnknownKind(std::string_view name); // `name` is of a kind the host does not make
} // namespace texts

// The arrangement of a screen narrower than the window (a phone's): one column in reading order,
// each text box on one row with its label before it, every other shown control on a row of its
// own across the column, but the picture, at its own size. The same controls, names, keys and
// order; only places and sizes change. Below `narrowerThan` logical pixels of width it replaces
// the window's places.
struct ColumnRow {
    int control = -1; // index into controls
    int label = -1;   // the control's label, shown first on the row; -1 for none
    bool ownSize = false; // keeps its own size, centred, instead of filling the row
    friend bool operator==(const ColumnRow &, const ColumnRow &) = default;
};
struct ColumnPlan {
    int narrowerThan = 0;    // the window's width: from there up, the window's own places
    int minTarget = 44;      // the least height of anything a finger presses or types into
    int minText = 16;        // the least text size, below which phones zoom into a focused box
    int resultLines = 5;     // the result box's height, in lines of its text: a long sentence at 320 px
    int gap = 8;             // between rows, between a label and its box, and round the column
    std::vector<ColumnRow> rows;
};
ColumnPlan ColumnOf(const WindowPlan &plan);

// Where a dialog of `width` × `height` opens: centred over the part of its window `owner` that
// shows on `screen`, moved inside the screen where that would cut it (at its top-left where it
// is larger). All in the same pixels.
Rect DialogPlace(const Rect &owner, int width, int height, const Rect &screen);

// Builds the plan; `spoken` names what assistive technology says where the name would not do,
// `icon` is the program icon as an ICO file. Raises RuntimeError for a description that cannot
// make a window (a picture that is no BMP the decoder reads among them), or a spoken text for a
// control that does not exist.
WindowPlan MakePlan(const Description &description, std::span<const AccessibleText> spoken = {},
                    std::span<const std::uint8_t> icon = {});

} // namespace rt
