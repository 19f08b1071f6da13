#include "win32/controls.h"

#include "plan.h"
#include "runtime_error.h"
#include "win32/images.h"

#include <commctrl.h>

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

LRESULT CALLBACK ResultBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // A multi-line edit control asks for every key; Tab and Escape go back to the window.
        LRESULT code = DefSubclassProc(hwnd, message, wParam, lParam);
        code &= ~LRESULT(DLGC_WANTTAB);
        const auto *msg = reinterpret_cast<const MSG *>(lParam);
        if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE))
            code &= ~LRESULT(DLGC_WANTALLKEYS);
        return code;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, ResultBoxProcedure, kResultBoxId);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace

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
        throw RuntimeError(ErrorNumber::Internal, "No se pudo registrar la clase del cuadro de imagen");
}

void MakeResultBox(HWND edit)
{
    SetWindowSubclass(edit, ResultBoxProcedure, kResultBoxId, 0);
}

} // namespace rt::win32
