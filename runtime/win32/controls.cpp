#include "win32/controls.h"

#include "plan.h"
#include "runtime_error.h"
#include "win32/images.h"
#include "win32/text.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace rt::win32 {
namespace {

const ControlPlan *PlanOf(HWND hwnd)
{
    return reinterpret_cast<const ControlPlan *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void PaintPicture(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT inside{};
    GetClientRect(hwnd, &inside);
    FillRect(dc, &inside, GetSysColorBrush(COLOR_BTNFACE));
    const double scale = GetDpiForWindow(hwnd) / double(USER_DEFAULT_SCREEN_DPI);
    if (const ControlPlan *plan = PlanOf(hwnd))
        DrawImage(dc, plan->picture, 0, 0, std::max(1.0, scale));
    if (GetFocus() == hwnd) {
        // A dotted frame one logical pixel inside the border: nobody could tell otherwise that
        // the picture holds the focus.
        const int inset = MulDiv(1, int(GetDpiForWindow(hwnd)), USER_DEFAULT_SCREEN_DPI);
        InflateRect(&inside, -inset, -inset);
        DrawFocusRect(dc, &inside);
    }
    EndPaint(hwnd, &paint);
}

LRESULT CALLBACK PictureProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
        break;
    case WM_PAINT:
        PaintPicture(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painted whole in WM_PAINT, without a flash of grey
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

constexpr UINT_PTR kResultBoxId = 0x5242; // "RB"

// The device pixels of `logical` at the control's DPI.
int Scaled(HWND hwnd, int logical)
{
    return MulDiv(logical, int(GetDpiForWindow(hwnd)), USER_DEFAULT_SCREEN_DPI);
}

// The top border's height: the client area's top in the window's coordinates.
int BorderTop(HWND hwnd)
{
    RECT window{};
    GetWindowRect(hwnd, &window);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return int(origin.y - window.top);
}

// A multi-line edit control's formatting rect, from its first line's top; the control resets
// it on every new size and font.
void PlaceFirstLine(HWND edit, const ControlPlan &plan)
{
    RECT format{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    RECT inside{};
    GetClientRect(edit, &inside);
    format.top = LONG(std::max(0, Scaled(edit, plan.textTop) - BorderTop(edit)));
    format.bottom = std::max(format.top, inside.bottom);
    SendMessageW(edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&format));
}

LRESULT CALLBACK ResultBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR data)
{
    const auto &plan = *reinterpret_cast<const ControlPlan *>(data);
    switch (message) {
    case WM_GETDLGCODE: {
        // A multi-line edit control asks for every key; Tab, unless the plan types it, and
        // Escape go back to the window.
        LRESULT code = DefSubclassProc(hwnd, message, wParam, lParam);
        if (!plan.tabTyped)
            code &= ~LRESULT(DLGC_WANTTAB);
        const auto *msg = reinterpret_cast<const MSG *>(lParam);
        if (msg && msg->message == WM_KEYDOWN &&
            ((msg->wParam == VK_TAB && !plan.tabTyped) || msg->wParam == VK_ESCAPE))
            code &= ~LRESULT(DLGC_WANTALLKEYS);
        return code;
    }
    case WM_SIZE:
    case WM_SETFONT: {
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        PlaceFirstLine(hwnd, plan);
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, ResultBoxProcedure, kResultBoxId);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

constexpr UINT_PTR kTextBoxId = 0x5442; // "TB"
constexpr wchar_t kBandsProperty[] = L"RtBands";

// The room above and below the line of text, as the last WM_NCCALCSIZE left it.
struct Bands {
    int above = 0, below = 0;
};

Bands BandsOf(HWND edit)
{
    const auto bands = reinterpret_cast<ULONG_PTR>(GetPropW(edit, kBandsProperty));
    return {int(LOWORD(bands)), int(HIWORD(bands))};
}

// The client area and the bands around it, in the edit's window coordinates.
RECT InsideBorder(HWND edit)
{
    RECT window{}, inside{};
    GetWindowRect(edit, &window);
    GetClientRect(edit, &inside);
    MapWindowPoints(edit, nullptr, reinterpret_cast<POINT *>(&inside), 2);
    OffsetRect(&inside, -window.left, -window.top);
    const Bands bands = BandsOf(edit);
    inside.top -= bands.above;
    inside.bottom += bands.below;
    return inside;
}

int LineHeight(HWND edit)
{
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return metrics.tmHeight;
}

LRESULT CALLBACK TextBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    const auto &plan = *reinterpret_cast<const ControlPlan *>(data);
    switch (message) {
    case WM_NCCALCSIZE: {
        // A one-line edit control puts its line at the top of its client area; the room above
        // the plan's line goes into the frame, and what is left under the line too.
        RECT &client = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS *>(lParam)->rgrc[0] : *reinterpret_cast<RECT *>(lParam);
        const LONG windowTop = client.top;
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        const int height = int(client.bottom - client.top);
        const int above = std::clamp(Scaled(hwnd, plan.textTop) - int(client.top - windowTop), 0, height);
        const int below = std::clamp(height - above - LineHeight(hwnd), 0, height - above);
        client.top += above;
        client.bottom -= below;
        SetPropW(hwnd, kBandsProperty, reinterpret_cast<HANDLE>(ULONG_PTR(MAKELONG(above, below))));
        return result;
    }
    case WM_NCPAINT: {
        DefSubclassProc(hwnd, message, wParam, lParam); // the border
        HDC dc = GetWindowDC(hwnd);
        const RECT inside = InsideBorder(hwnd);
        const Bands bands = BandsOf(hwnd);
        const RECT above{inside.left, inside.top, inside.right, inside.top + bands.above};
        const RECT below{inside.left, inside.bottom - bands.below, inside.right, inside.bottom};
        // The box's own back colour, as its parent gives it to the client area.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(GetParent(hwnd), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
        if (!brush)
            brush = GetSysColorBrush(IsWindowEnabled(hwnd) ? COLOR_WINDOW : COLOR_BTNFACE);
        FillRect(dc, &above, brush);
        FillRect(dc, &below, brush);
        ReleaseDC(hwnd, dc);
        return 0;
    }
    case WM_NCHITTEST: {
        // A click above or below the line is a click in the box.
        const LRESULT hit = DefSubclassProc(hwnd, message, wParam, lParam);
        RECT window{};
        GetWindowRect(hwnd, &window);
        POINT at{GET_X_LPARAM(lParam) - window.left, GET_Y_LPARAM(lParam) - window.top};
        const RECT inside = InsideBorder(hwnd);
        return hit != HTCLIENT && PtInRect(&inside, at) ? HTCLIENT : hit;
    }
    case WM_SETFONT: {
        // Another font, another line height: the bands are measured again.
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return result;
    }
    case WM_NCDESTROY:
        RemovePropW(hwnd, kBandsProperty);
        RemoveWindowSubclass(hwnd, TextBoxProcedure, kTextBoxId);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace

void MakeTextBox(HWND edit, const ControlPlan &plan)
{
    SetWindowSubclass(edit, TextBoxProcedure, kTextBoxId, reinterpret_cast<DWORD_PTR>(&plan));
}

HWND MakeControl(HWND parent, const ControlPlan &c, const RECT &place, int id)
{
    // Every control a group of its own: arrow keys move no focus, as in the other host.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_GROUP | (c.tabStop ? WS_TABSTOP : 0);
    DWORD exStyle = 0;
    const wchar_t *windowClass = L"";
    std::wstring text;
    switch (c.kind) {
    case ControlKind::Button:
        windowClass = WC_BUTTONW;
        style |= BS_PUSHBUTTON;
        text = Wide(c.caption.marked);
        break;
    case ControlKind::TextBox:
    case ControlKind::ResultBox:
        // An edit control breaks lines between words unless it scrolls sideways.
        windowClass = WC_EDITW;
        style |= ES_LEFT | (c.wrapAtWords ? 0 : ES_AUTOHSCROLL) | (c.readOnly ? ES_READONLY : 0);
        if (c.multiLine)
            style |= ES_MULTILINE | ES_AUTOVSCROLL | (c.returnTyped ? ES_WANTRETURN : 0) |
                     (c.scrollBars ? WS_VSCROLL | (c.wrapAtWords ? 0 : WS_HSCROLL) : 0);
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    case ControlKind::Label:
        windowClass = WC_STATICW;
        style |= SS_NOPREFIX |
                 (c.align == Align::Centre ? SS_CENTER : c.align == Align::Right ? SS_RIGHT : SS_LEFT);
        text = Wide(c.caption.shown);
        break;
    case ControlKind::PictureBox:
        windowClass = kPictureClass;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    }
    HWND h = CreateWindowExW(exStyle, windowClass, text.c_str(), style, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, parent,
                             reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr),
                             c.kind == ControlKind::PictureBox ? const_cast<ControlPlan *>(&c) : nullptr);
    if (h && (c.kind == ControlKind::TextBox || c.kind == ControlKind::ResultBox)) {
        if (c.multiLine)
            MakeResultBox(h, c);
        else
            MakeTextBox(h, c);
    }
    return h;
}

void RegisterPictureClass()
{
    static const bool registered = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = PictureProcedure;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        c.lpszClassName = kPictureClass;
        return RegisterClassExW(&c) != 0;
    }();
    if (!registered)
        throw RuntimeError(ErrorNumber::Internal, std::string(texts::kNoPictureClass));
}

void MakeResultBox(HWND edit, const ControlPlan &plan)
{
    SetWindowSubclass(edit, ResultBoxProcedure, kResultBoxId, reinterpret_cast<DWORD_PTR>(&plan));
}

} // namespace rt::win32
