// The window as the Win32 host builds it, read back through the Windows API: places against the
// window's table at the DPI it runs at (96, 144 or 192: every place times 1.5 or 2), fonts at
// their points, colours, the picture by whole pixels, menus, the frame, the icon and what a
// screen reader is told.
#include "host_fixture.h"

#include "win32/text.h"

#include <doctest/doctest.h>

#include <initguid.h> // IID_IAccessible itself, not what mingw-w64's import library calls so
#include <oleacc.h>

#include <cmath>
#include <set>
#include <string>

using torvalen::test::HostWindow;
using torvalen::test::PixelOf;

namespace {

struct Place {
    const char *name;
    int x, y, width, height; // logical pixels, in the client area
    bool visible;
};

// The window's table, in pixels at 96 DPI.
constexpr Place kPlaces[] = {
    {"NOAUN", 184, 352, 57, 25, false},   {"RESETEA", 24, 352, 65, 25, false},
    {"MSG", 104, 352, 65, 25, false},     {"Picture1", 344, 8, 97, 65, true},
    {"SALIR", 376, 288, 65, 41, true},    {"DIAMETRO", 160, 304, 57, 25, true},
    {"CIRCULO", 24, 304, 105, 25, true},  {"ALTURA", 280, 248, 57, 25, true},
    {"BASE", 160, 248, 57, 25, true},     {"TRIANGULO", 24, 248, 105, 25, true},
    {"ANCHO", 280, 192, 57, 25, true},    {"LARGO", 160, 192, 57, 25, true},
    {"CUADRILATERO", 24, 192, 105, 25, true}, {"RESULTADO", 24, 96, 417, 57, true},
};

struct Label {
    const char *name;
    int x, y;
    const char *caption;
    bool centred;
};

constexpr Label kLabels[] = {
    {"Label7", 115, 48, "Medición de Sitios en metros", true},
    {"Label6", 224, 312, "DIAMETRO", false},
    {"Label5", 344, 256, "ALTURA", false},
    {"Label4", 224, 256, "BASE", false},
    {"Label3", 344, 200, "ANCHO", false},
    {"Label2", 224, 200, "LARGO", false},
    {"Label1", 72, 24, "Cálculo de Superficies y Perímetros", true},
};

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

std::wstring Narrow2Wide(const char *s)
{
    return rt::win32::Wide(s);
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

TEST_CASE("every control at its place, scaled with the DPI; the hidden buttons not made")
{
    HostWindow w;
    const UINT dpi = Dpi(w);
    for (const Place &p : kPlaces) {
        const std::string name = p.name;
        CAPTURE(name);
        if (!p.visible) {
            CHECK(w.control(p.name) == nullptr);
            continue;
        }
        const RECT r = ClientRectOf(w.hwnd(), w.control(p.name));
        CHECK(r.left == Device(p.x, dpi));
        CHECK(r.top == Device(p.y, dpi));
        CHECK(r.right == Device(p.x + p.width, dpi));
        CHECK(r.bottom == Device(p.y + p.height, dpi));
        CHECK(bool(IsWindowVisible(w.control(p.name))) == p.visible);
    }
}

TEST_CASE("labels: their captions, from their top-left, sized to the caption, two centred")
{
    HostWindow w;
    const UINT dpi = Dpi(w);
    for (const Label &l : kLabels) {
        const std::string name = l.name;
        CAPTURE(name);
        HWND h = w.control(l.name);
        CHECK(w.Text(l.name) == l.caption);
        const RECT r = ClientRectOf(w.hwnd(), h);
        CHECK(r.left == Device(l.x, dpi));
        CHECK(r.top == Device(l.y, dpi));

        // As wide as the caption in the label's own font, one line high.
        HDC dc = GetDC(h);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
        const std::wstring caption = Narrow2Wide(l.caption);
        SIZE extent{};
        GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        CHECK(r.right - r.left == extent.cx);
        CHECK(r.bottom - r.top == extent.cy);
        CHECK(bool(GetWindowLongW(h, GWL_STYLE) & SS_CENTER) == l.centred);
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
        CHECK_FALSE(font.lfItalic);
    }
}

TEST_CASE("colours: the boxes' back colours, the picture's six, none blended")
{
    HostWindow w;
    const UINT dpi = Dpi(w);
    struct Back {
        const char *box;
        COLORREF colour;
    };
    constexpr Back kBacks[] = {
        {"RESULTADO", RGB(0xFF, 0xFF, 0x80)}, {"LARGO", RGB(0xFF, 0xFF, 0xC0)},  {"ANCHO", RGB(0xFF, 0xFF, 0xC0)},
        {"BASE", RGB(0xFF, 0xFF, 0xC0)},      {"ALTURA", RGB(0xFF, 0xFF, 0xC0)}, {"DIAMETRO", RGB(0xFF, 0xFF, 0xC0)},
    };
    for (const Back &b : kBacks) {
        const std::string box = b.box;
        CAPTURE(box);
        RECT inside{};
        GetClientRect(w.control(b.box), &inside);
        CHECK(PixelOf(w.control(b.box), inside.right - 3, inside.bottom - 3) == b.colour);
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

TEST_CASE("menus exactly as the menu table, access keys where it gives them")
{
    HostWindow w;
    HMENU bar = GetMenu(w.hwnd());
    struct Menu {
        const wchar_t *caption;
        std::vector<const wchar_t *> items;
    };
    const Menu kMenus[] = {
        {L"Archivos", {L"E&xit"}},
        {L"Figuras", {L"Cuadrilatero", L"Triángulo", L"Circulo"}},
        {L"Graficos", {L"Cuadrilatero", L"Triangulo", L"Circulo"}},
        {L"A&yudas", {L"&Manual", L"&About"}},
    };
    const auto text = [](HMENU menu, int i) {
        wchar_t s[64] = L"";
        GetMenuStringW(menu, UINT(i), s, 64, MF_BYPOSITION);
        return std::wstring(s);
    };
    REQUIRE(GetMenuItemCount(bar) == 4);
    for (int m = 0; m < 4; ++m) {
        CAPTURE(m);
        CHECK(text(bar, m) == kMenus[m].caption);
        HMENU list = GetSubMenu(bar, m);
        REQUIRE(list);
        REQUIRE(GetMenuItemCount(list) == int(kMenus[m].items.size()));
        for (int i = 0; i < GetMenuItemCount(list); ++i) {
            CAPTURE(i);
            CHECK(text(list, i) == kMenus[m].items[std::size_t(i)]);
            // No check mark, separator, submenu, and none disabled or greyed.
            CHECK(GetMenuState(list, UINT(i), MF_BYPOSITION) == MF_STRING);
            CHECK(GetSubMenu(list, i) == nullptr);
        }
    }
}

TEST_CASE("screen readers: the same spoken names as on Linux; buttons by their captions")
{
    HostWindow w;
    struct Spoken {
        const char *control;
        const wchar_t *name;
        LONG role;
    };
    constexpr Spoken kSpoken[] = {
        {"LARGO", L"LARGO", ROLE_SYSTEM_TEXT},
        {"ANCHO", L"ANCHO", ROLE_SYSTEM_TEXT},
        {"BASE", L"BASE", ROLE_SYSTEM_TEXT},
        {"ALTURA", L"ALTURA", ROLE_SYSTEM_TEXT},
        {"DIAMETRO", L"DIAMETRO", ROLE_SYSTEM_TEXT},
        {"RESULTADO", L"Resultado", ROLE_SYSTEM_TEXT},
        {"Picture1", L"Dibujo de figuras planas", ROLE_SYSTEM_GRAPHIC},
        {"CUADRILATERO", L"CUADRILATERO", ROLE_SYSTEM_PUSHBUTTON},
        {"CIRCULO", L"CIRCULO", ROLE_SYSTEM_PUSHBUTTON},
        {"SALIR", L"SALIR", ROLE_SYSTEM_PUSHBUTTON},
        {"Label2", L"LARGO", ROLE_SYSTEM_STATICTEXT},
        {"Label1", L"Cálculo de Superficies y Perímetros", ROLE_SYSTEM_STATICTEXT},
    };
    for (const Spoken &s : kSpoken) {
        const std::string control = s.control;
        CAPTURE(control);
        IAccessible *object = nullptr;
        REQUIRE(SUCCEEDED(AccessibleObjectFromWindow(w.control(s.control), DWORD(OBJID_CLIENT), IID_IAccessible,
                                                     reinterpret_cast<void **>(&object))));
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        object->get_accName(self, &name);
        CHECK(std::wstring(name ? name : L"") == s.name);
        SysFreeString(name);
        VARIANT role{};
        object->get_accRole(self, &role);
        CHECK(role.lVal == s.role);
        object->Release();
    }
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
    for (const Place &p : kPlaces) {
        if (!p.visible)
            continue;
        const std::string name = p.name;
        CAPTURE(name);
        const RECT r = ClientRectOf(w.hwnd(), w.control(p.name));
        CHECK(r.left == 2 * p.x);
        CHECK(r.top == 2 * p.y);
        CHECK(r.right - r.left == 2 * p.width);
        CHECK(r.bottom - r.top == 2 * p.height);
    }
    CHECK(FontOf(w.control("RESULTADO")).lfHeight == -26);
    CHECK(FontOf(w.control("Label1")).lfHeight == -32);
    CHECK(FontOf(w.control("CIRCULO")).lfHeight == -22);
    CHECK(ClientRectOf(w.hwnd(), w.control("Label2")).left == 2 * 224);
}
