// The yardstick for torvalen.exe's start-up: a bare Win32 window of the same client size and
// place, with a menu bar of 4 menus and 9 items and 21 child controls of the same kinds and
// places, built straight in code, with the exe's manifest (the build adds it). The system's
// message font for all; no icon, no picture, no accessibility objects.
#include <windows.h>

#include <iterator>

namespace {

// Each kind maps to a Win32 class and styles in the creation loop below.
enum class K { Button, HiddenButton, Line, Multi, Label, Frame };

struct Control {
    K kind;
    int x, y, w, h; // pixels in the client area
    const wchar_t *text;
};

constexpr Control kControls[] = {
    {K::HiddenButton, 184, 352, 57, 25, L"NO AUN"}, {K::HiddenButton, 24, 352, 65, 25, L"RESET"},
    {K::HiddenButton, 104, 352, 65, 25, L"MSG"},    {K::Frame, 344, 8, 97, 65, nullptr},
    {K::Button, 376, 288, 65, 41, L"SALIR"},        {K::Line, 160, 304, 57, 25, nullptr},
    {K::Button, 24, 304, 105, 25, L"CI&RCULO"},     {K::Line, 280, 248, 57, 25, nullptr},
    {K::Line, 160, 248, 57, 25, nullptr},           {K::Button, 24, 248, 105, 25, L"&TRIANGULO"},
    {K::Line, 280, 192, 57, 25, nullptr},           {K::Line, 160, 192, 57, 25, nullptr},
    {K::Button, 24, 192, 105, 25, L"CUA&DRILATERO"}, {K::Multi, 24, 96, 417, 57, nullptr},
    {K::Label, 115, 48, 157, 15, L"Medici\u00f3n de Sitios en metros"}, {K::Label, 224, 312, 57, 13, L"DIAMETRO"},
    {K::Label, 344, 256, 43, 13, L"ALTURA"},        {K::Label, 224, 256, 28, 13, L"BASE"},
    {K::Label, 344, 200, 38, 13, L"ANCHO"},         {K::Label, 224, 200, 37, 13, L"LARGO"},
    {K::Label, 72, 24, 239, 19, L"C\u00e1lculo de Superficies y Per\u00edmetros"},
};
static_assert(std::size(kControls) == 21);

// Three fixed slots per menu; shorter lists leave trailing null pointers, which the menu loop
// skips.
struct Menu {
    const wchar_t *title;
    const wchar_t *items[3];
};

constexpr Menu kMenus[] = {{L"Archivos", {L"E&xit"}},
                           {L"Figuras", {L"Cuadrilatero", L"Tri\u00e1ngulo", L"Circulo"}},
                           {L"Graficos", {L"Cuadrilatero", L"Triangulo", L"Circulo"}},
                           {L"A&yudas", {L"&Manual", L"&About"}}};

// WM_DESTROY posts a quit with code 0, which makes GetMessageW return 0 and ends the message loop;
// every other message gets the default handling.
LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Win32 accepts a system colour index plus one in place of a brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"Referencia";
    RegisterClassW(&wc);

    HMENU bar = CreateMenu();
    // Every item gets the next command id, so the 9 items take 100 to 108.
    UINT id = 100;
    for (const Menu &m : kMenus) {
        HMENU popup = CreatePopupMenu();
        for (const wchar_t *item : m.items)
            if (item)
                AppendMenuW(popup, MF_STRING, id++, item);
        // For MF_POPUP the id argument carries the submenu's handle, and the bar takes ownership
        // of the popup.
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), m.title);
    }

    // A caption with system and minimize boxes but no sizing border or maximize box gives a
    // fixed-size window.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{178, 164, 178 + 461, 164 + 345};
    // The client rectangle is grown by the caption, the borders and, because of TRUE, one menu
    // row, so the client area lands exactly at 178,164 with a size of 461 by 345.
    AdjustWindowRectEx(&frame, style, TRUE, 0);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"REFERENCIA", style, frame.left, frame.top,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, bar, instance, nullptr);

    NONCLIENTMETRICSW metrics{};
    // cbSize must be set before SystemParametersInfoW fills the structure.
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);

    for (const Control &c : kControls) {
        const wchar_t *cls = L"BUTTON";
        // By default a control is a visible, tab-stop BUTTON; each case below clears or adds bits
        // to that.
        DWORD s = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        DWORD ex = 0;
        switch (c.kind) {
        case K::HiddenButton:
            s &= ~WS_VISIBLE;
            break;
        case K::Button:
            break;
        case K::Line:
            cls = L"EDIT";
            s |= ES_AUTOHSCROLL;
            ex = WS_EX_CLIENTEDGE;
            break;
        case K::Multi:
            cls = L"EDIT";
            s |= ES_MULTILINE;
            ex = WS_EX_CLIENTEDGE;
            break;
        case K::Label:
            cls = L"STATIC";
            s &= ~WS_TABSTOP;
            break;
        case K::Frame:
            cls = L"STATIC";
            // Labels and the frame lose WS_TABSTOP so tabbing skips them; the frame also gets a
            // sunken edge.
            s = (s & ~WS_TABSTOP) | SS_SUNKEN;
            break;
        }
        // A missing text becomes an empty string. The children belong to the main window and are
        // destroyed with it.
        HWND child = CreateWindowExW(ex, cls, c.text ? c.text : L"", s, c.x, c.y, c.w, c.h, window, nullptr, instance,
                                     nullptr);
        // FALSE skips the redraw, since nothing is shown yet.
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    ShowWindow(window, show);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // IsDialogMessageW moves focus with Tab among the WS_TABSTOP children; messages it handles
        // are not translated or dispatched again.
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The font is deleted only after the loop ends, when the window and its children are already
    // destroyed and no longer use it.
    DeleteObject(font);
    // Returns the WM_QUIT wParam, which is the 0 passed to PostQuitMessage.
    return int(msg.wParam);
}
