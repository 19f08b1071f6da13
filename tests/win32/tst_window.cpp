// The window as the Win32 host builds it, read back through the Windows API and held against
// the plan: places at the DPI it runs at (96, 144 or 192: every place times 1.5 or 2), fonts at
// their points, colours, the picture by whole pixels, menus, the frame, the icon and what a
// screen reader is told.
#include "host_fixture.h"
#include "contrast.h"

#include "win32/text.h"

#include <doctest/doctest.h>

#include <commctrl.h>
#include <initguid.h> // IID_IAccessible itself, not what mingw-w64's import library calls so
#include <oleacc.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using torvalen::test::HostWindow;
using torvalen::test::PixelOf;

namespace {

UINT Dpi(const HostWindow &w)
{
    return GetDpiForWindow(w.hwnd());
}

// A logical coordinate on this DPI's device pixels; edges, not sizes, are scaled.
int Device(int logical, UINT dpi)
{
    return int(std::floor(logical * double(dpi) / 96.0 + 0.5));
}

RECT ClientRectOf(HWND parent, HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

LOGFONTW FontOf(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

std::wstring Wide(const std::string &s)
{
    return rt::win32::Wide(s);
}

const rt::WindowPlan &PlanOf(HostWindow &w)
{
    return w.form().plan();
}

} // namespace

TEST_CASE("the window: caption, client area at its place, fixed frame, icon")
{
    HostWindow w;
    const UINT dpi = Dpi(w);
    MESSAGE("running at ", dpi, " DPI");
    wchar_t caption[64] = L"";
    GetWindowTextW(w.hwnd(), caption, 64);
    CHECK(std::wstring(caption) == L"TORVALEN BASICOS");

    POINT origin{0, 0};
    ClientToScreen(w.hwnd(), &origin);
    RECT client{};
    GetClientRect(w.hwnd(), &client);
    CHECK(origin.x == Device(178, dpi));
    CHECK(origin.y == Device(164, dpi));
    CHECK(client.right == Device(178 + 461, dpi) - Device(178, dpi));
    CHECK(client.bottom == Device(164 + 345, dpi) - Device(164, dpi));

    const auto style = GetWindowLongW(w.hwnd(), GWL_STYLE);
    REQUIRE_FALSE(PlanOf(w).resizable);    // the fixed frame is the plan's
    CHECK((style & WS_THICKFRAME) == 0);  // no resizing
    CHECK((style & WS_MAXIMIZEBOX) == 0); // no maximising
    CHECK((style & WS_MINIMIZEBOX) != 0);
    CHECK(GetMenu(w.hwnd()) != nullptr);

    for (const WPARAM which : {WPARAM(ICON_BIG), WPARAM(ICON_SMALL)}) {
        CAPTURE(which);
        // The window's own, or else its class's: the one the system draws.
        auto icon = reinterpret_cast<HICON>(SendMessageW(w.hwnd(), WM_GETICON, which, 0));
        if (!icon)
            icon = reinterpret_cast<HICON>(GetClassLongPtrW(w.hwnd(), which == ICON_BIG ? GCLP_HICON : GCLP_HICONSM));
        REQUIRE(icon != nullptr);
        ICONINFO info{};
        REQUIRE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        // The icon's own images, never one scaled: 32 and 16 pixels at 96 DPI.
        CHECK((bitmap.bmWidth == 32 || bitmap.bmWidth == 16));
        if (dpi == 96)
            CHECK(bitmap.bmWidth == (which == ICON_BIG ? 32 : 16));
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

namespace {

BOOL CALLBACK CountChild(HWND child, LPARAM count)
{
    if (GetParent(child) == GetAncestor(child, GA_ROOT))
        ++*reinterpret_cast<int *>(count);
    return TRUE;
}

} // namespace

TEST_CASE("every control as the plan has it, scaled with the DPI; the hidden buttons not made")
{
    HostWindow w;
    const UINT dpi = Dpi(w);
    // A native control for each shown control and nothing else: no hidden one in the window.
    int children = 0;
    EnumChildWindows(w.hwnd(), CountChild, reinterpret_cast<LPARAM>(&children));
    CHECK(children == int(PlanOf(w).makingOrder().size()));
    for (const rt::ControlPlan &c : PlanOf(w).controls) {
        CAPTURE(c.name);
        HWND h = w.control(c.name);
        if (!c.visible) {
            CHECK(h == nullptr);
            continue;
        }
        REQUIRE(h != nullptr);
        CHECK(IsWindowVisible(h));
        CHECK(GetDlgCtrlID(h) != 0);
        const RECT r = ClientRectOf(w.hwnd(), h);
        CHECK(r.left == Device(c.rect.x, dpi));
        CHECK(r.top == Device(c.rect.y, dpi));
        if (c.kind == rt::ControlKind::Button) {
            wchar_t caption[64] = L"";
            GetWindowTextW(h, caption, 64);
            CHECK(std::wstring(caption) == Wide(c.caption.marked));
        }
        if (c.fitToCaption)
            continue; // the labels' own test
        CHECK(r.right == Device(c.rect.x + c.rect.width, dpi));
        CHECK(r.bottom == Device(c.rect.y + c.rect.height, dpi));
    }
}

TEST_CASE("labels: their captions as shown, from their top-left, sized to the caption, aligned")
{
    HostWindow w;
    const UINT dpi = Dpi(w);
    for (const rt::ControlPlan &c : PlanOf(w).controls) {
        if (c.kind != rt::ControlKind::Label)
            continue;
        CAPTURE(c.name);
        HWND h = w.control(c.name);
        CHECK(w.Text(c.name) == c.caption.shown);
        const RECT r = ClientRectOf(w.hwnd(), h);
        CHECK(r.left == Device(c.rect.x, dpi));
        CHECK(r.top == Device(c.rect.y, dpi));

        // As wide as the caption in the label's own font, one line high.
        HDC dc = GetDC(h);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
        const std::wstring caption = Wide(c.caption.shown);
        SIZE extent{};
        GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        CHECK(r.right - r.left == extent.cx);
        CHECK(r.bottom - r.top == extent.cy);
        const auto style = GetWindowLongW(h, GWL_STYLE);
        CHECK((style & SS_NOPREFIX) != 0); // a label reads no marks
        const LONG align = c.align == rt::Align::Centre ? SS_CENTER : c.align == rt::Align::Right ? SS_RIGHT : SS_LEFT;
        CHECK((style & (SS_CENTER | SS_RIGHT)) == align);
    }
}

TEST_CASE("fonts at their stored points: 9.75 stays 9.75")
{
    HostWindow w;
    const UINT dpi = Dpi(w);
    // Pixel heights at 96, 144 and 192 DPI: 9.75 pt is 13, 19.5 and 26 pixels.
    struct Heights {
        UINT dpi;
        LONG points9_75, points12, points8_25;
    };
    constexpr Heights kHeights[] = {{96, 13, 16, 11}, {144, 20, 24, 17}, {192, 26, 32, 22}};
    const Heights *h = nullptr;
    for (const Heights &row : kHeights)
        if (row.dpi == dpi)
            h = &row;
    REQUIRE_MESSAGE(h, "no row for ", dpi, " DPI");

    struct Row {
        const char *control;
        const wchar_t *face;
        LONG height;
        LONG weight;
    };
    const Row rows[] = {
        {"RESULTADO", L"Times New Roman", h->points9_75, 400},
        {"Label7", L"Times New Roman", h->points9_75, 400},
        {"Label1", L"Times New Roman", h->points12, 700},
        // Everything that stores no font: the interface font.
        {"LARGO", L"Arial", h->points8_25, 400},
        {"CIRCULO", L"Arial", h->points8_25, 400},
        {"Label2", L"Arial", h->points8_25, 400},
    };
    for (const Row &r : rows) {
        const std::string control = r.control;
        CAPTURE(control);
        const LOGFONTW font = FontOf(w.control(r.control));
        CHECK(std::wstring(font.lfFaceName) == r.face);
        CHECK(font.lfHeight == -r.height);
        CHECK(font.lfWeight == r.weight);
    }
    // Every style and the kind of face that stands in for a missing family, as planned.
    for (const rt::ControlPlan &c : PlanOf(w).controls) {
        if (!c.visible || c.kind == rt::ControlKind::PictureBox) // the picture shows no text
            continue;
        CAPTURE(c.name);
        const rt::FontPlan &plan = c.font ? *c.font : PlanOf(w).interfaceFont;
        const LOGFONTW font = FontOf(w.control(c.name));
        CHECK(std::wstring(font.lfFaceName) == Wide(plan.family));
        CHECK(font.lfWeight == plan.weight);
        CHECK(bool(font.lfItalic) == plan.italic);
        CHECK(bool(font.lfUnderline) == plan.underline);
        CHECK(bool(font.lfStrikeOut) == plan.strikeOut);
        const BYTE family = font.lfPitchAndFamily & 0xF0;
        CHECK(family == (plan.face == rt::FaceKind::Serif       ? FF_ROMAN
                         : plan.face == rt::FaceKind::SansSerif ? FF_SWISS
                         : plan.face == rt::FaceKind::Monospace ? FF_MODERN
                                                                : FF_DONTCARE));
    }
}

TEST_CASE("colours: the boxes' back colours as planned, the picture's six, none blended")
{
    HostWindow w;
    const UINT dpi = Dpi(w);
    for (const rt::ControlPlan &c : PlanOf(w).controls) {
        if (!c.back)
            continue;
        CAPTURE(c.name);
        RECT inside{};
        GetClientRect(w.control(c.name), &inside);
        CHECK(PixelOf(w.control(c.name), inside.right - 3, inside.bottom - 3) ==
              RGB(c.back->red(), c.back->green(), c.back->blue()));
    }

    // Pixels of the picture, from its top-left inside the border; each is a whole number of
    // device pixels wide, so its middle shows its colour.
    HWND picture = w.control("Picture1");
    const double scale = dpi / 96.0;
    const auto at = [&](int x, int y) {
        return PixelOf(picture, int((x + 0.5) * scale), int((y + 0.5) * scale));
    };
    CHECK(at(14, 16) == RGB(0x00, 0x80, 0x80)); // teal rectangle
    CHECK(at(30, 33) == RGB(0xFF, 0x00, 0x00)); // red ellipse
    CHECK(at(40, 30) == RGB(0xFF, 0x80, 0x40)); // orange fill
    CHECK(at(53, 34) == RGB(0x00, 0x00, 0xFF)); // blue stroke
    CHECK(at(20, 45) == RGB(0xFF, 0xFF, 0x00)); // yellow stroke
    CHECK(at(3, 3) == RGB(0xFF, 0xFF, 0xFF));   // white ground

    // Enlarged by whole pixels: every device pixel is one of the six colours, none a blend.
    const std::set<COLORREF> six{RGB(0, 0x80, 0x80), RGB(0xFF, 0, 0),       RGB(0xFF, 0x80, 0x40),
                                 RGB(0, 0, 0xFF),    RGB(0xFF, 0xFF, 0), RGB(0xFF, 0xFF, 0xFF)};
    RECT inside{};
    GetClientRect(picture, &inside);
    HDC dc = GetDC(picture);
    int strangers = 0;
    for (int y = 0; y < inside.bottom; ++y)
        for (int x = 0; x < inside.right; ++x)
            strangers += six.count(GetPixel(dc, x, y)) == 0;
    ReleaseDC(picture, dc);
    CHECK(strangers == 0);
}

TEST_CASE("the picture shows the focus with a frame and keeps its colours")
{
    HostWindow w;
    HWND picture = w.control("Picture1");
    const double scale = GetDpiForWindow(picture) / 96.0;
    const auto at = [&](int x, int y) {
        return PixelOf(picture, int((x + 0.5) * scale), int((y + 0.5) * scale));
    };
    RECT inside{};
    GetClientRect(picture, &inside);
    const COLORREF cornerBefore = PixelOf(picture, inside.right / 2, int(2 * scale));
    w.Click("Picture1");
    CHECK(w.Focused() == "Picture1");
    // The frame runs just inside the border, on the picture's white top rows (shapes start at 8).
    const auto framed = [&] {
        for (int y = 0; y < int(4 * scale); ++y)
            for (int x = 0; x < inside.right; ++x)
                if (PixelOf(picture, x, y) != RGB(0xFF, 0xFF, 0xFF))
                    return true;
        return false;
    };
    CHECK(w.Pump(1000, framed));
    CHECK(cornerBefore == RGB(0xFF, 0xFF, 0xFF));
    CHECK(at(14, 16) == RGB(0x00, 0x80, 0x80));
    CHECK(at(53, 34) == RGB(0x00, 0x00, 0xFF));
}

TEST_CASE("menus exactly as planned, access keys where the captions mark them")
{
    HostWindow w;
    HMENU bar = GetMenu(w.hwnd());
    const std::vector<rt::MenuPlan> &menus = PlanOf(w).menus;
    const auto text = [](HMENU menu, int i) {
        wchar_t s[64] = L"";
        GetMenuStringW(menu, UINT(i), s, 64, MF_BYPOSITION);
        return std::wstring(s);
    };
    REQUIRE(GetMenuItemCount(bar) == int(menus.size()));
    for (int m = 0; m < int(menus.size()); ++m) {
        CAPTURE(menus[std::size_t(m)].name);
        CHECK(text(bar, m) == Wide(menus[std::size_t(m)].caption.marked));
        HMENU list = GetSubMenu(bar, m);
        REQUIRE(list);
        const std::vector<rt::MenuItemPlan> &items = menus[std::size_t(m)].items;
        REQUIRE(GetMenuItemCount(list) == int(items.size()));
        for (int i = 0; i < GetMenuItemCount(list); ++i) {
            CAPTURE(items[std::size_t(i)].name);
            CHECK(text(list, i) == Wide(items[std::size_t(i)].caption.marked));
            CHECK(GetMenuItemID(list, i) == w.window().menuCommand(items[std::size_t(i)].name));
            // No check mark, separator, submenu, and none disabled or greyed.
            CHECK(GetMenuState(list, UINT(i), MF_BYPOSITION) == MF_STRING);
            CHECK(GetSubMenu(list, i) == nullptr);
        }
    }
}

TEST_CASE("screen readers: the same spoken names as on Linux; buttons by their captions")
{
    HostWindow w;
    const auto roleOf = [](rt::Role role) {
        switch (role) {
        case rt::Role::Button: return LONG(ROLE_SYSTEM_PUSHBUTTON);
        case rt::Role::Text: return LONG(ROLE_SYSTEM_TEXT);
        case rt::Role::Label: return LONG(ROLE_SYSTEM_STATICTEXT);
        case rt::Role::Graphic: return LONG(ROLE_SYSTEM_GRAPHIC);
        }
        return LONG(0);
    };
    for (const rt::ControlPlan &c : PlanOf(w).controls) {
        if (!c.visible)
            continue;
        CAPTURE(c.name);
        IAccessible *object = nullptr;
        REQUIRE(SUCCEEDED(AccessibleObjectFromWindow(w.control(c.name), DWORD(OBJID_CLIENT), IID_IAccessible,
                                                     reinterpret_cast<void **>(&object))));
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        object->get_accName(self, &name);
        CHECK(std::wstring(name ? name : L"") == Wide(c.spokenName));
        SysFreeString(name);
        VARIANT role{};
        object->get_accRole(self, &role);
        CHECK(role.lVal == roleOf(c.role));
        object->Release();
    }
    // What the program gives to be said in place of a name.
    CHECK(PlanOf(w).find("RESULTADO")->spokenName == "Resultado");
    CHECK(PlanOf(w).find("Picture1")->spokenName == "Dibujo de figuras planas");
    IAccessible *picture = nullptr;
    REQUIRE(SUCCEEDED(AccessibleObjectFromWindow(w.control("Picture1"), DWORD(OBJID_CLIENT), IID_IAccessible,
                                                 reinterpret_cast<void **>(&picture))));
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR description = nullptr;
    picture->get_accDescription(self, &description);
    CHECK(std::wstring(description ? description : L"") == L"Un rectángulo, una elipse y dos trazos de colores");
    SysFreeString(description);
    picture->Release();
}

// Windows tells a per-monitor aware window when it lands on a monitor of another DPI; Wine has
// one DPI for all, so the message is sent here as Windows would send it.
TEST_CASE("moved to a monitor of twice the DPI, the window lays itself out again")
{
    HostWindow w;
    if (Dpi(w) != 96)
        return; // the runs at other DPIs start there already
    RECT outer{};
    GetWindowRect(w.hwnd(), &outer);
    RECT suggested{outer.left, outer.top, outer.left + 2 * (outer.right - outer.left),
                   outer.top + 2 * (outer.bottom - outer.top)};
    SendMessageW(w.hwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    w.Pump(50);

    RECT client{};
    GetClientRect(w.hwnd(), &client);
    CHECK(client.right == 2 * 461);
    CHECK(client.bottom == 2 * 345);
    POINT origin{0, 0};
    ClientToScreen(w.hwnd(), &origin);
    CHECK(origin.x >= suggested.left);
    CHECK(origin.y >= suggested.top);
    for (const rt::ControlPlan &c : PlanOf(w).controls) {
        if (!c.visible)
            continue;
        CAPTURE(c.name);
        const RECT r = ClientRectOf(w.hwnd(), w.control(c.name));
        CHECK(r.left == 2 * c.rect.x);
        CHECK(r.top == 2 * c.rect.y);
        if (c.fitToCaption)
            continue;
        CHECK(r.right - r.left == 2 * c.rect.width);
        CHECK(r.bottom - r.top == 2 * c.rect.height);
    }
    CHECK(FontOf(w.control("RESULTADO")).lfHeight == -26);
    CHECK(FontOf(w.control("Label1")).lfHeight == -32);
    CHECK(FontOf(w.control("CIRCULO")).lfHeight == -22);
    CHECK(ClientRectOf(w.hwnd(), w.control("Label2")).left == 2 * 224);
}

namespace {

// The rows of a window's client area that hold ink darker than mid-grey, in the parent's
// client coordinates: first and one past the last; {0, 0} for none.
std::pair<int, int> InkRows(HWND parent, HWND control)
{
    RECT inside{};
    GetClientRect(control, &inside);
    POINT origin{0, 0};
    MapWindowPoints(control, parent, &origin, 1);
    int first = -1, last = -1;
    for (int y = 0; y < inside.bottom; ++y)
        for (int x = 0; x < inside.right; ++x) {
            const COLORREF c = PixelOf(control, x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    return first < 0 ? std::pair{0, 0} : std::pair{int(origin.y) + first, int(origin.y) + last + 1};
}

} // namespace

// On Windows an edit control writes its first line at the top of its client area; each box
// puts it where the plan says, so that each label stands level with the text beside it. The
// result box is compared with Label7, which has its font.
TEST_CASE("the text line of every box stands where the plan says, level with the label beside it")
{
    HostWindow w;
    SetFocus(w.control("SALIR")); // no caret in the ink
    struct Pair {
        const char *box, *label;
    };
    for (const Pair p : {Pair{"LARGO", "Label2"}, Pair{"ANCHO", "Label3"}, Pair{"BASE", "Label4"},
                         Pair{"ALTURA", "Label5"}, Pair{"DIAMETRO", "Label6"}, Pair{"RESULTADO", "Label7"}}) {
        const std::string name = p.box;
        CAPTURE(name);
        w.form().SetText(p.box, w.Text(p.label)); // the same letters, so the same ink
        w.Pump(50);
        const auto [top, bottom] = InkRows(w.hwnd(), w.control(p.box));
        const auto [labelTop, labelBottom] = InkRows(w.hwnd(), w.control(p.label));
        REQUIRE(bottom > top);
        const RECT box = ClientRectOf(w.hwnd(), w.control(p.box));
        const RECT label = ClientRectOf(w.hwnd(), w.control(p.label));
        const int textTop = w.window().Scale(PlanOf(w).find(p.box)->textTop);
        CHECK(std::abs((top - box.top - textTop) - (labelTop - label.top)) <= 1);
        CHECK(bottom - top == labelBottom - labelTop);
    }
}

namespace {

bool highContrastNow = false;
bool HighContrastNow()
{
    return highContrastNow;
}

// COLORREF is 0x00BBGGRR; the shared measure reads 0xRRGGBB.
std::uint32_t Rgb(COLORREF c)
{
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// What a control shows inside its client area less `inset`: its back and its letters' colour.
torvalen::test::Shown ShownBy(HWND control, int inset)
{
    RECT r{};
    GetClientRect(control, &r);
    std::map<std::uint32_t, int> counts;
    HDC dc = GetDC(control);
    for (int y = r.top + inset; y < r.bottom - inset; ++y)
        for (int x = r.left + inset; x < r.right - inset; ++x)
            ++counts[Rgb(GetPixel(dc, x, y))];
    ReleaseDC(control, dc);
    return torvalen::test::ShownBy(counts);
}

} // namespace

TEST_CASE("high contrast: every control in the system's colours, switched while running; the picture keeps its own")
{
    highContrastNow = false;
    rt::win32::SetHighContrastQuery(HighContrastNow);
    {
        HostWindow w;
        const rt::WindowPlan &plan = PlanOf(w);
        for (const rt::ControlPlan &c : plan.controls)
            if (c.back && w.control(c.name))
                w.form().SetText(c.name, "8888");
        SetFocus(w.control("SALIR")); // no caret in a box
        w.Pump(100);
        const double scale = Dpi(w) / 96.0;
        const auto check = [&](bool system) {
            for (const rt::ControlPlan &c : plan.controls) {
                HWND h = w.control(c.name);
                if (!h || c.kind == rt::ControlKind::PictureBox)
                    continue;
                CAPTURE(c.name);
                CAPTURE(system);
                const torvalen::test::Shown shown = ShownBy(h, 2);
                CHECK(shown.contrast >= 4.5);
                if (!c.back)
                    continue;
                if (system) {
                    CHECK(shown.back == Rgb(GetSysColor(COLOR_WINDOW)));
                    CHECK(shown.letters == Rgb(GetSysColor(COLOR_WINDOWTEXT)));
                } else {
                    CHECK(shown.back == Rgb(RGB(c.back->red(), c.back->green(), c.back->blue())));
                    CHECK(shown.letters == 0x000000);
                }
            }
            HWND picture = w.control("Picture1");
            CHECK(PixelOf(picture, int(30.5 * scale), int(33.5 * scale)) == RGB(0xFF, 0x00, 0x00));
        };
        check(false);
        // High Contrast turned on while the program runs, and off again.
        highContrastNow = true;
        SendMessageW(w.hwnd(), WM_SYSCOLORCHANGE, 0, 0);
        w.Pump(100);
        check(true);
        highContrastNow = false;
        SendMessageW(w.hwnd(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        w.Pump(100);
        check(false);
    }
    highContrastNow = true; // on at start
    {
        HostWindow w;
        for (const rt::ControlPlan &c : PlanOf(w).controls)
            if (c.back && w.control(c.name))
                CHECK(PixelOf(w.control(c.name), 2, 2) == GetSysColor(COLOR_WINDOW));
    }
    rt::win32::SetHighContrastQuery(nullptr);
}

namespace {

bool keyboardCuesNow = false;
bool KeyboardCuesNow()
{
    return keyboardCuesNow;
}

// What the window last told the system about its access keys' underlines: UIS_SET hides them,
// UIS_CLEAR shows them; the system hands it to every control. (Wine 8 keeps no such state, so
// the message itself is what the test can see.)
int gAccessKeysState = -1;
LRESULT CALLBACK RecordAccessKeysState(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_CHANGEUISTATE && (HIWORD(wParam) & UISF_HIDEACCEL))
        gAccessKeysState = LOWORD(wParam);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace

TEST_CASE("access keys: underlined as the system's keyboard cues say, and on every control once Alt is pressed")
{
    keyboardCuesNow = false;
    rt::win32::SetKeyboardCuesQuery(KeyboardCuesNow);
    {
        HostWindow w;
        SetWindowSubclass(w.hwnd(), RecordAccessKeysState, 1, 0);
        const auto settingChanged = [&](bool cues) {
            keyboardCuesNow = cues;
            gAccessKeysState = -1;
            SendMessageW(w.hwnd(), WM_SETTINGCHANGE, SPI_SETKEYBOARDCUES, 0);
            w.Pump(50);
        };
        settingChanged(false); // cues off: hidden until the keyboard is used
        CHECK(gAccessKeysState == UIS_SET);
        // Alt with a letter that is nobody's key: the keyboard is in use, every key shows.
        w.Press({{'Q', false, true}});
        w.Pump(50);
        CHECK(gAccessKeysState == UIS_CLEAR);
        settingChanged(true); // turned on while the program runs
        CHECK(gAccessKeysState == UIS_CLEAR);
        settingChanged(false); // and off again
        CHECK(gAccessKeysState == UIS_SET);
        RemoveWindowSubclass(w.hwnd(), RecordAccessKeysState, 1);
    }
    rt::win32::SetKeyboardCuesQuery(nullptr);
}
