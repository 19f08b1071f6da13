// The Win32 window's places, fonts and icons at its DPI: made at the start, and again when the
// window moves to a monitor of another DPI.
#include "win32/window.h"

#include "form.h"
#include "win32/images.h"
#include "win32/text.h"

#include <cmath>
#include <cwchar>
#include <utility>

namespace rt::win32 {
namespace {

BYTE FamilyOf(FaceKind kind)
{
    switch (kind) {
    case FaceKind::Serif: return FF_ROMAN | VARIABLE_PITCH;
    case FaceKind::SansSerif: return FF_SWISS | VARIABLE_PITCH;
    case FaceKind::Monospace: return FF_MODERN | FIXED_PITCH;
    }
    return FF_SWISS | VARIABLE_PITCH;
}

// The font at its points, whatever the DPI: 9.75 points are 13 pixels at 96 DPI, 19.5 at 144.
HFONT MakeFont(const FontPlan &plan, UINT dpi)
{
    LOGFONTW font{};
    font.lfHeight = -LONG(std::lround(plan.points * dpi / 72.0));
    font.lfWeight = plan.weight;
    font.lfItalic = plan.italic;
    font.lfUnderline = plan.underline;
    font.lfStrikeOut = plan.strikeOut;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    // Where the family is missing, the system stands in a face of the same kind.
    font.lfPitchAndFamily = FamilyOf(plan.face);
    const std::wstring family = Wide(plan.family);
    wcsncpy(font.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

} // namespace

int Window::Scale(int logical) const
{
    return MulDiv(logical, int(dpi_), USER_DEFAULT_SCREEN_DPI);
}

void Window::MakeIcons()
{
    const WindowPlan &plan = form_.plan();
    HICON previousBig = bigIcon_, previousSmall = smallIcon_;
    bigIcon_ = IconAt(plan.icon, SM_CXICON, dpi_);
    smallIcon_ = IconAt(plan.icon, SM_CXSMICON, dpi_);
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    if (previousBig)
        DestroyIcon(previousBig);
    if (previousSmall)
        DestroyIcon(previousSmall);
}

void Window::MakeFonts()
{
    const WindowPlan &plan = form_.plan();
    interfaceFont_ = MakeFont(plan.interfaceFont, dpi_);
    fonts_.assign(plan.controls.size(), nullptr);
    for (std::size_t i = 0; i < plan.controls.size(); ++i)
        if (plan.controls[i].font)
            fonts_[i] = MakeFont(*plan.controls[i].font, dpi_);
}

HFONT Window::FontOf(std::size_t control) const
{
    return fonts_[control] ? fonts_[control] : interfaceFont_;
}

RECT Window::PlaceOf(std::size_t control, HDC dc) const
{
    const ControlPlan &c = form_.plan().controls[control];
    // Edges scaled, not sizes, so that neighbours stay neighbours at 1.5.
    RECT place{Scale(c.rect.x), Scale(c.rect.y), Scale(c.rect.x + c.rect.width), Scale(c.rect.y + c.rect.height)};
    if (c.fitToCaption) {
        // The caption's own extent in its font, from the stored top-left.
        const std::wstring text = Wide(c.caption.shown);
        HGDIOBJ old = SelectObject(dc, FontOf(control));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        place.right = place.left + size.cx;
        place.bottom = place.top + metrics.tmHeight;
    }
    return place;
}

void Window::Layout()
{
    // The controls' fonts are replaced under them: each takes its new one before the old goes.
    const std::vector<HFONT> previous = std::exchange(fonts_, {});
    const HFONT previousInterface = std::exchange(interfaceFont_, nullptr);
    MakeIcons();
    MakeFonts();
    HDC dc = GetDC(hwnd_);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (!controls_[i])
            continue;
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(i)), FALSE);
        const RECT place = PlaceOf(i, dc);
        SetWindowPos(controls_[i], nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ReleaseDC(hwnd_, dc);
    for (HFONT font : previous)
        if (font)
            DeleteObject(font);
    if (previousInterface)
        DeleteObject(previousInterface);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

RECT Window::ClientPlace() const
{
    const Rect &client = form_.plan().client;
    return {Scale(client.x), Scale(client.y), Scale(client.x + client.width), Scale(client.y + client.height)};
}

RECT Window::OuterRect() const
{
    RECT outer = ClientPlace();
    AdjustWindowRectExForDpi(&outer, style_, TRUE, kExStyle, dpi_);
    return outer;
}

void Window::PlaceWindow(const RECT *suggested)
{
    const Rect &client = form_.plan().client;
    if (client.width <= 0 || client.height <= 0)
        return;
    RECT outer = OuterRect();
    if (suggested) { // a DPI change: the system's new place, with the client area's size at the new DPI
        OffsetRect(&outer, suggested->left - outer.left, suggested->top - outer.top);
        SetWindowPos(hwnd_, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The frame and the menu bar may take other room than the system said (a menu bar on two
    // lines): measure the client area and correct once. After a DPI change only its size
    // counts; the system has chosen the place.
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    RECT inside{};
    GetClientRect(hwnd_, &inside);
    const RECT want = ClientPlace();
    const int dx = suggested ? 0 : want.left - origin.x, dy = suggested ? 0 : want.top - origin.y;
    const int dw = (want.right - want.left) - inside.right, dh = (want.bottom - want.top) - inside.bottom;
    if (dx || dy || dw || dh)
        SetWindowPos(hwnd_, nullptr, outer.left + dx, outer.top + dy, outer.right - outer.left + dw,
                     outer.bottom - outer.top + dh, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace rt::win32
