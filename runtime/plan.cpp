/*
 * Turns a decoded window description into a WindowPlan that hosts follow as it is. MakePlan reads
 * the window record, then each menu, menu item and control. It then derives the tab order, the
 * reading order, spoken-name overrides, the labels tied to text boxes and each box's text top, in
 * that order, since each step reads what the one before it set. The remaining functions answer
 * questions a host asks later from the plan: key and menu behaviour per platform, colours,
 * announcements, the narrow-screen column and dialog placement. The texts functions build the
 * user-facing messages.
 */
#include "plan.h"

#include "bytes.h"
#include "runtime_error.h"
#include "utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace rt {
namespace {

// 1440 twips to the inch over 96 pixels to the inch; the integer division truncates, so 1215 twips
// give 81 pixels and 1229 still give 81.
constexpr int kTwipsPerPixel = 15;

Rect Pixels(const Place &p)
{
    return {p.left / kTwipsPerPixel, p.top / kTwipsPerPixel, p.width / kTwipsPerPixel, p.height / kTwipsPerPixel};
}

// One UTF-8 character at `at`, as an access key: of one or two bytes, since beyond the Western
// letters no caption of a description goes.
char32_t AccessKeyAt(std::string_view s, std::size_t at)
{
    const Utf8Char ch = Utf8At(s, at);
    // No key is made where Utf8At reads no character (length 0) or where the character takes more
    // than two bytes.
    return ch.length == 0 || ch.length > 2 ? 0 : AccessKeyOf(ch.c);
}

// "CI&RCULO" gives shown "CIRCULO", key 'R', keyAt 2, keyLength 1; "A&&B" shows "A&B". A trailing
// "&" is shown. Only the first "&x" sets the key: a later one just loses its "&", and so does one
// whose character gives no key.
Caption CaptionOf(const std::optional<std::string> &stored)
{
    Caption c;
    c.marked = stored.value_or(std::string());
    const std::string &s = c.marked;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&' || i + 1 == s.size()) {
            c.shown += s[i];
            continue;
        }
        ++i; // "&&" shows one "&"; "&x" makes x the access key
        if (s[i] != '&' && c.accessKey == 0) {
            c.accessKey = AccessKeyAt(s, i);
            if (c.accessKey != 0) {
                c.keyAt = c.shown.size();
                // Only the lead byte is added here; a two-byte character's second byte is copied
                // on the next turn of the loop.
                c.keyLength = static_cast<unsigned char>(s[i]) < 0x80 ? 1 : 2;
            }
        }
        c.shown += s[i];
    }
    return c;
}

// A label has nothing to give the focus to, so its "&" are shown, not read as marks.
Caption LabelCaptionOf(const std::optional<std::string> &stored)
{
    Caption c;
    c.shown = stored.value_or(std::string());
    for (const char ch : c.shown) {
        // The doubling makes "A&B" marked as "A&&B", which CaptionOf would read back as shown
        // "A&B" with no key.
        c.marked += ch;
        if (ch == '&')
            c.marked += '&';
    }
    return c;
}

// Weights are clamped to 1 to 1000; the bold bit is not read.
FontPlan FontOf(const FontSpec &stored)
{
    // Style bits: 1 bold (the weight says it), 2 italic, 4 underline, 8 strike-out.
    return {stored.name,
            stored.points(),
            std::clamp<int>(stored.weight, 1, 1000),
            (stored.style & 0x02) != 0,
            (stored.style & 0x04) != 0,
            (stored.style & 0x08) != 0,
            FaceKindOf(stored.name)};
}

// Swaps the stored 0x00BBGGRR order into 0xRRGGBB: 0x0000FF becomes 0xFF0000.
Rgb RgbOf(std::uint32_t bgr)
{
    return {((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF)};
}

// Top to bottom in bands of controls whose heights overlap, left to right within a band: the
// titles and the picture beside them, the result box, then each row's button, box and label.
std::vector<int> ReadingOrder(const std::vector<ControlPlan> &controls)
{
    std::vector<int> shown;
    for (int i = 0; i < int(controls.size()); ++i)
        if (controls[std::size_t(i)].visible)
            shown.push_back(i);
    const auto rect = [&](int i) { return controls[std::size_t(i)].rect; };
    // A stable sort, so controls with the same top keep object-number order.
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) { return rect(a).y < rect(b).y; });

    std::vector<int> order;
    std::size_t start = 0;
    while (start < shown.size()) {
        int bottom = rect(shown[start]).y + rect(shown[start]).height;
        std::size_t end = start + 1;
        // A band grows while the next control's top lies above the band's lowest bottom so far.
        // With A at y 0 h 20, B at y 10 h 30 and C at y 35, C joins, because B lowered the bottom
        // to 40.
        while (end < shown.size() && rect(shown[end]).y < bottom) {
            bottom = std::max(bottom, rect(shown[end]).y + rect(shown[end]).height);
            ++end;
        }
        std::stable_sort(shown.begin() + std::ptrdiff_t(start), shown.begin() + std::ptrdiff_t(end),
                         [&](int a, int b) { return rect(a).x < rect(b).x; });
        order.insert(order.end(), shown.begin() + std::ptrdiff_t(start), shown.begin() + std::ptrdiff_t(end));
        start = end;
    }
    return order;
}

// Each text box's label: the control read right after it, if that is a label on its row (their
// heights overlap) to its right.
void FindLabels(WindowPlan &plan)
{
    const std::vector<int> &order = plan.readingOrder;
    // Only the control read directly after a box can be its label, and it must overlap the box
    // vertically and start at or right of the box's right edge.
    for (std::size_t at = 0; at + 1 < order.size(); ++at) {
        ControlPlan &box = plan.controls[std::size_t(order[at])];
        const ControlPlan &next = plan.controls[std::size_t(order[at + 1])];
        if (box.kind != ControlKind::TextBox || next.kind != ControlKind::Label)
            continue;
        const Rect &b = box.rect, &l = next.rect;
        if (l.y < b.y + b.height && b.y < l.y + l.height && l.x >= b.x + b.width) {
            box.label = order[at + 1];
            // This compares spokenName, so it must run after MakePlan applies the spoken
            // overrides.
            box.spokenByLabel = next.caption.shown == box.spokenName;
        }
    }
}

// A one-line box's text line stands level with the top of its label (FindLabels) where that
// label's text starts within the box's height; with none, the line is centred in the box.
int TextTopOf(const WindowPlan &plan, const ControlPlan &box)
{
    if (box.multiLine)
        return kBoxTextInset;
    if (box.label >= 0) {
        const Rect &label = plan.controls[std::size_t(box.label)].rect;
        // With a box at y 100 h 21 and its label at y 103, the text top is 3. A label starting
        // above the box's top or below its bottom is ignored.
        if (label.y >= box.rect.y && label.y < box.rect.y + box.rect.height)
            return label.y - box.rect.y;
    }
    const int line = LineStepOf(box.font.value_or(plan.interfaceFont));
    return std::max(0, (box.rect.height - line) / 2);
}

} // namespace

ColumnPlan ColumnOf(const WindowPlan &plan)
{
    ColumnPlan column;
    column.narrowerThan = plan.client.width;
    // Labels tied to a box share its row, so they get no row of their own; every other control
    // shown in reading order gets one.
    std::vector<bool> placed(plan.controls.size(), false);
    for (const int i : plan.readingOrder)
        if (const int label = plan.controls[std::size_t(i)].label; label >= 0)
            placed[std::size_t(label)] = true; // on its box's row
    for (const int i : plan.readingOrder) {
        if (placed[std::size_t(i)])
            continue;
        const ControlPlan &c = plan.controls[std::size_t(i)];
        column.rows.push_back({i, c.label, c.kind == ControlKind::PictureBox});
    }
    return column;
}

Rect DialogPlace(const Rect &owner, int width, int height, const Rect &screen)
{
    // The part of the owner that shows; all of the screen if none does.
    const int left = std::max(owner.x, screen.x), right = std::min(owner.x + owner.width, screen.x + screen.width);
    const int top = std::max(owner.y, screen.y), bottom = std::min(owner.y + owner.height, screen.y + screen.height);
    // With no overlap between owner and screen, the dialog is centred on the whole screen.
    const Rect over = left < right && top < bottom ? Rect{left, top, right - left, bottom - top} : screen;
    const auto place = [](int start, int length, int size, int screenStart, int screenLength) {
        const int centred = start + (length - size) / 2;
        // The min keeps the far edge on screen and the max is applied last, so a dialog larger
        // than the screen sits at the screen's start. An owner at x 0 w 400 on a 1000-wide screen
        // puts a 200-wide dialog at 100.
        return std::max(screenStart, std::min(centred, screenStart + screenLength - size));
    };
    return {place(over.x, over.width, width, screen.x, screen.width),
            place(over.y, over.height, height, screen.y, screen.height), width, height};
}

char32_t AccessKeyOf(char32_t c)
{
    // Latin-1 lower-case letters 0xE0 to 0xFE map to their capitals 0x20 below (0xF1 ñ to 0xD1 Ñ);
    // 0xF7 is the division sign and is left alone, as is 0xFF.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    return c;
}

int ButtonForBareLetter(const WindowPlan &plan, const KeyRules &keys, int focused, char32_t key)
{
    if (keys.bareLetterOnButton != BareLetterOnButton::PressesAccessKey)
        return -1;
    if (focused >= 0) {
        const ControlKind kind = plan.controls[std::size_t(focused)].kind;
        // In a text or result box the letter is typed, so no button is pressed even on Windows.
        if (kind == ControlKind::TextBox || kind == ControlKind::ResultBox)
            return -1;
    }
    return plan.buttonForKey(key);
}

KeyRules KeyRulesOf(Platform platform)
{
    KeyRules rules;
    switch (platform) {
    case Platform::Windows:
        rules.bareLetterOnButton = BareLetterOnButton::PressesAccessKey;
        rules.underlinesUntilAlt = true;
        break;
    case Platform::Linux:
    case Platform::Browser:
        // Linux and the browser keep underlinesUntilAlt false, so underlines are always shown
        // there.
        rules.bareLetterOnButton = BareLetterOnButton::Nothing;
        break;
    }
    return rules;
}

bool UnderlinesShown(const KeyRules &keys, bool systemHides, bool altPressed)
{
    // Underlines are hidden only where the rules allow hiding, the system asks for it, and Alt has
    // not been pressed.
    return !keys.underlinesUntilAlt || !systemHides || altPressed;
}

ControlColours ColoursOf(const ControlPlan &control, bool systemColours)
{
    // With system colours, or no stored back colour, both fields stay empty and the system's
    // colours are used.
    if (systemColours || !control.back)
        return {};
    return {control.back, kStoredTextColour};
}

std::optional<Announcement> AnnouncementOf(const ControlPlan &box, std::string_view text)
{
    if (!box.announcesWrites || text.empty())
        return std::nullopt;
    return Announcement{std::string(text), Politeness::Polite};
}

bool WriteReportsCaretMove(const ControlPlan &box, bool boxHasFocus)
{
    // A box that does not announce its writes always reports the caret move.
    return boxHasFocus || !box.announcesWrites;
}

ForcedHighlight ForcedHighlightOf(Platform platform)
{
    return platform == Platform::Browser ? ForcedHighlight::TextInverted : ForcedHighlight::SystemHighlight;
}

MenuRules MenuRulesOf(Platform platform)
{
    MenuRules rules;
    switch (platform) {
    case Platform::Windows:
        rules.native = true;
        rules.escape = EscapeInMenu::BackToMenuBar;
        rules.f10OpensList = false;
        rules.altAloneSelectsBar = true;
        break;
    case Platform::Linux:
        // Linux keeps the default Escape, F10 and Alt choices; the browser keeps every default,
        // including non-native menus.
        rules.native = true;
        break;
    case Platform::Browser:
        break;
    }
    return rules;
}

MenuState MenuAfterKey(const WindowPlan &plan, const MenuRules &rules, MenuState now, MenuKey key, char32_t letter)
{
    const int menus = int(plan.menus.size());
    // `chosen` holds only for the key that chose the item, so it is cleared before any key is
    // read.
    now.chosen = false;
    if (menus == 0)
        return {};
    const auto itemsOf = [&](int menu) { return int(plan.menus[std::size_t(menu)].items.size()); };
    const auto opened = [&](int menu) { return MenuState{menu, itemsOf(menu) > 0 ? 0 : -1, false, false}; };
    if (now.menu < 0) {
        // While no menu is open, every key but F10 leaves the state unchanged.
        if (key != MenuKey::F10)
            return now;
        return rules.f10OpensList ? opened(0) : MenuState{0, -1, true, false};
    }
    const int items = itemsOf(now.menu);
    switch (key) {
    case MenuKey::Left:
    case MenuKey::Right: {
        // Adding menus - 1 steps back without a negative modulo: with 3 menus, Left from menu 0
        // gives (0 + 2) % 3 = 2.
        const int next = (now.menu + (key == MenuKey::Left ? menus - 1 : 1)) % menus;
        return now.inBar ? MenuState{next, -1, true, false} : opened(next);
    }
    case MenuKey::Up:
    case MenuKey::Down:
        if (now.inBar)
            return opened(now.menu);
        if (items > 0)
            now.item = now.item < 0 ? (key == MenuKey::Up ? items - 1 : 0)
                                    : (now.item + (key == MenuKey::Up ? items - 1 : 1)) % items;
        return now;
    case MenuKey::Return:
    case MenuKey::Space:
        if (now.inBar)
            return opened(now.menu);
        if (now.item >= 0)
            return {now.menu, now.item, false, true};
        return now;
    case MenuKey::Escape:
        if (!now.inBar && rules.escape == EscapeInMenu::BackToMenuBar)
            return {now.menu, -1, true, false};
        return {};
    case MenuKey::Tab:
        return {};
    case MenuKey::F10:
        return {}; // F10 again leaves the menus
    case MenuKey::Letter:
        if (now.inBar) {
            const int menu = plan.menuIndexForKey(letter);
            return menu >= 0 ? opened(menu) : now;
        }
        // An item's access key chooses it at once, with no Return needed; no visibility is checked
        // for menu entries.
        if (const int item = plan.menus[std::size_t(now.menu)].itemForKey(letter); item >= 0)
            return {now.menu, item, false, true};
        return now;
    case MenuKey::Other:
        return now;
    }
    return now;
}

int LineStepOf(const FontPlan &font)
{
    // Points to pixels at 96 to the inch, then 1.15 ems; a hair less than whole goes up.
    return int(std::ceil(font.points * 96.0 / 72.0 * 1.15 - 1e-9));
}

FaceKind FaceKindOf(std::string_view family)
{
    static constexpr std::pair<std::string_view, FaceKind> kKnown[] = {
        {"Times New Roman", FaceKind::Serif},
        {"Arial", FaceKind::SansSerif},
        {"MS Sans Serif", FaceKind::SansSerif},
        {"Courier New", FaceKind::Monospace},
    };
    const auto same = [](std::string_view a, std::string_view b) {
        // The four-iterator form also compares lengths, so "Arial Black" does not match "Arial".
        // Case is compared by ASCII tolower.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    };
    for (const auto &[name, kind] : kKnown)
        if (same(name, family))
            return kind;
    // Any family not in the table falls back to sans-serif.
    return FaceKind::SansSerif;
}

namespace texts {

std::string Ended(std::string_view program)
{
    return "El programa " + std::string(program) + " ha terminado.";
}

std::string PageMismatch(std::string_view missing)
{
    return "la p\u00e1gina no corresponde a esta versi\u00f3n del programa (falta " + std::string(missing) + ")";
}

std::string RuntimeErrorText(int number, std::string_view description)
{
    return "Se produjo el error " + std::to_string(number) + " en tiempo de ejecuci\u00f3n:\n\n" + std::string(description);
}

std::string NoDisplay(std::string_view command, const DisplayWish &w, bool platformMissing)
{
    std::string line = std::string(command) + ": ";
    if (!w.platform.empty()) {
        // "xcb:option=value" names the platform before the colon.
        const std::string name = w.platform.substr(0, w.platform.find(':'));
        if (platformMissing)
            line += "no existe la plataforma gr\u00e1fica \u00ab" + name + "\u00bb";
        else if (name == "xcb" && !w.display.empty() && w.displayFrom != "WAYLAND_DISPLAY")
            line += "la plataforma gr\u00e1fica \u00abxcb\u00bb no pudo abrir la pantalla \u00ab" + w.display +
                    "\u00bb (" + w.displayFrom + ")";
        else
            line += "no se pudo iniciar la plataforma gr\u00e1fica \u00ab" + name + "\u00bb";
        line += ", pedida con " + w.platformFrom;
    } else if (!w.display.empty()) {
        line += "no se pudo abrir la pantalla gr\u00e1fica \u00ab" + w.display + "\u00bb (revise " + w.displayFrom + ")";
    } else {
        line += "no se pudo abrir ninguna pantalla gr\u00e1fica (revise DISPLAY o WAYLAND_DISPLAY)";
    }
    return line;
}

std::string NoControl(std::string_view name)
{
    return "No se pudo crear el control " + std::string(name);
}

std::string UnknownKind(std::string_view name)
{
    return "Tipo de control desconocido: " + std::string(name);
}

} // namespace texts

const ControlPlan *WindowPlan::find(std::string_view name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &controls[std::size_t(i)];
}

int WindowPlan::indexOf(std::string_view name) const
{
    // A linear search that returns the first control of that name.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == name)
            return int(i);
    return -1;
}

bool WindowPlan::hasElement(int control) const
{
    return control >= 0 && std::size_t(control) < controls.size() && controls[std::size_t(control)].visible;
}

int WindowPlan::nextTabStop(int control, bool forward) const
{
    if (tabOrder.empty())
        return -1;
    const auto at = std::find(tabOrder.begin(), tabOrder.end(), control);
    // A control that is no stop, including -1, moves to the first stop whichever way Tab goes.
    if (at == tabOrder.end())
        return tabOrder.front();
    const auto n = std::ptrdiff_t(tabOrder.size());
    const std::ptrdiff_t i = at - tabOrder.begin();
    // Adding n - 1 steps back without going negative: with 3 stops, Shift+Tab from index 0 gives
    // 2.
    return tabOrder[std::size_t((i + (forward ? 1 : n - 1)) % n)];
}

int WindowPlan::buttonForKey(char32_t key) const
{
    if (key == 0)
        return -1;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].kind == ControlKind::Button && controls[i].visible && controls[i].caption.accessKey == key)
            return int(i);
    return -1;
}

bool WindowPlan::menuForKey(char32_t key) const
{
    return menuIndexForKey(key) >= 0;
}

// The first of `entries` whose access key is `key`; -1 for none, and for 0, which means no key.
template <class Entries>
static int IndexOfKey(const Entries &entries, char32_t key)
{
    // Unlike buttonForKey, this does not check visibility.
    if (key == 0)
        return -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].caption.accessKey == key)
            return int(i);
    return -1;
}

int WindowPlan::menuIndexForKey(char32_t key) const
{
    return IndexOfKey(menus, key);
}

int MenuPlan::itemForKey(char32_t key) const
{
    return IndexOfKey(items, key);
}

WindowPlan MakePlan(const Description &description, std::span<const AccessibleText> spoken,
                    std::span<const std::uint8_t> icon)
{
    // The window must be object 0; every later object is a menu, a menu item or a control.
    if (description.objects.empty() || description.objects[0].kind != Kind::Window)
        throw RuntimeError(ErrorNumber::BadDescription, "La descripción no empieza por una ventana");
    const ObjectRecord &window = description.objects[0];
    WindowPlan plan;
    plan.name = window.name;
    plan.caption = window.caption.value_or(std::string());
    if (window.place)
        plan.client = Pixels(*window.place);
    // A fixed interface font, not the machine's: every caption is sized to fit it.
    plan.interfaceFont = {"Arial", 8.25, 400, false, false, false, FaceKindOf("Arial")};

    std::map<int, int> tabIndices; // tab index -> control
    std::map<int, std::size_t> menus; // object number -> index in plan.menus
    for (std::size_t i = 1; i < description.objects.size(); ++i) {
        const ObjectRecord &o = description.objects[i];
        if (o.kind == Kind::Menu) {
            // A top-level menu is registered by its object number so that its items can find it.
            // An item whose parent was not registered before it makes map::at throw
            // std::out_of_range.
            if (o.parent < 0) {
                menus[o.number] = plan.menus.size();
                plan.menus.push_back({o.number, o.name, CaptionOf(o.caption), {}});
            } else {
                plan.menus.at(menus.at(o.parent)).items.push_back({o.number, o.name, CaptionOf(o.caption)});
            }
            continue;
        }

        ControlPlan c;
        c.number = o.number;
        c.name = o.name;
        // Labels keep every "&" as text; every other kind reads the marks.
        c.caption = o.kind == Kind::Label ? LabelCaptionOf(o.caption) : CaptionOf(o.caption);
        if (o.place)
            c.rect = Pixels(*o.place);
        if (o.font)
            c.font = FontOf(*o.font);
        c.visible = o.visible.value_or(true);
        switch (o.kind) {
        case Kind::CommandButton:
            c.kind = ControlKind::Button;
            c.role = Role::Button;
            c.tabStop = true;
            c.spokenName = c.caption.shown;
            c.spokenByCaption = true;
            break;
        case Kind::TextBox:
            // A multi-line text box becomes the result box; only one-line boxes select their text
            // on Tab.
            c.kind = o.multiLine.value_or(false) ? ControlKind::ResultBox : ControlKind::TextBox;
            c.role = Role::Text;
            c.tabStop = true;
            c.selectOnTab = c.kind == ControlKind::TextBox;
            // The result box shows a sentence over as many lines as it needs, and no scroll bar.
            c.multiLine = c.kind == ControlKind::ResultBox;
            c.wrapAtWords = c.multiLine;
            c.returnTyped = c.multiLine;
            c.spokenName = c.name;
            if (o.backColour)
                c.back = RgbOf(*o.backColour);
            break;
        case Kind::Label:
            c.kind = ControlKind::Label;
            c.role = Role::Label;
            c.spokenName = c.caption.shown;
            c.spokenByCaption = true;
            // Alignment 2 is centred, 1 right, and anything else, including none, left.
            c.align = o.alignment.value_or(0) == 2   ? Align::Centre
                      : o.alignment.value_or(0) == 1 ? Align::Right
                                                     : Align::Left;
            c.fitToCaption = o.autoSize.value_or(false);
            break;
        case Kind::PictureBox:
            c.kind = ControlKind::PictureBox;
            c.role = Role::Graphic;
            c.tabStop = true;
            c.spokenName = c.name;
            if (!o.picture.empty()) {
                c.picture = DecodeBmp(o.picture);
                // A stored picture that DecodeBmp rejects stops the whole plan with an error
                // instead of showing nothing.
                if (c.picture.empty())
                    throw RuntimeError(ErrorNumber::BadDescription,
                                       "La imagen de " + Quoted(o.name) + " no es un BMP sin comprimir de 1, 4, 8, 24 o 32 bits");
            }
            break;
        case Kind::Window:
        case Kind::Menu:
            throw RuntimeError(ErrorNumber::BadDescription, "Objeto inesperado en la descripción: " + o.name);
        }
        // A hidden control takes no click, no focus and no access key, and tells no one anything.
        if (!c.visible)
            c.tabStop = false;
        c.announcesWrites = c.kind == ControlKind::ResultBox && c.visible;
        // Keyed by tab index, so the tab order follows the stored indices, not object numbers. A
        // duplicate index keeps the first control, and later ones get no stop.
        if (o.tabIndex)
            tabIndices.emplace(*o.tabIndex, int(plan.controls.size()));
        plan.controls.push_back(std::move(c));
    }

    for (const auto &[index, control] : tabIndices)
        if (plan.controls[std::size_t(control)].tabStop)
            plan.tabOrder.push_back(control);
    plan.firstFocus = plan.tabOrder.empty() ? -1 : plan.tabOrder.front();
    plan.readingOrder = ReadingOrder(plan.controls);
    plan.surfaceLineStep = LineStepOf(plan.interfaceFont);

    for (const AccessibleText &t : spoken) {
        const int i = plan.indexOf(t.control);
        // A spoken text naming an unknown control is raised through RaiseMissing.
        if (i < 0)
            RaiseMissing(Missing::Control, t.control);
        plan.controls[std::size_t(i)].spokenName = std::string(t.name);
        plan.controls[std::size_t(i)].spokenByCaption = false;
        plan.controls[std::size_t(i)].spokenDescription = std::string(t.description);
    }
    // FindLabels needs the final spoken names, and TextTopOf needs the labels FindLabels sets, so
    // these steps must come in this order.
    FindLabels(plan);
    for (ControlPlan &c : plan.controls)
        if (c.kind == ControlKind::TextBox || c.kind == ControlKind::ResultBox)
            c.textTop = TextTopOf(plan, c);
    if (!icon.empty())
        plan.icon = DecodeIco(icon);
    return plan;
}

} // namespace rt
