// The Win32 window's keyboard, as the plan's key rules for Windows say: Tab and Shift+Tab along
// the plan's tab order, access keys, Return on a button, Ctrl+A in a text box; and the focus
// kept while the window is away and given back when it returns.
#include "win32/window.h"

#include "form.h"

#include <commctrl.h>

namespace rt::win32 {
namespace {

bool IsEdit(HWND hwnd)
{
    wchar_t name[16] = L"";
    GetClassNameW(hwnd, name, 16);
    return _wcsicmp(name, L"Edit") == 0;
}

bool IsButton(HWND hwnd)
{
    wchar_t name[16] = L"";
    GetClassNameW(hwnd, name, 16);
    return _wcsicmp(name, L"Button") == 0;
}

} // namespace

int Window::ButtonForKey(wchar_t key) const
{
    const int i = form_.plan().buttonForKey(AccessKeyOf(key));
    return i >= 0 && controls_[std::size_t(i)] && IsWindowEnabled(controls_[std::size_t(i)]) ? i : -1;
}

bool Window::MoveFocus(bool forward)
{
    // A stop whose control is disabled is passed over, as the dialog manager would.
    const WindowPlan &plan = form_.plan();
    const int at = plan.nextFocus(IndexOf(GetFocus()), forward, [this](int i) {
        HWND h = controls_[std::size_t(i)];
        return h && IsWindowVisible(h) && IsWindowEnabled(h);
    });
    if (at < 0)
        return false;
    HWND next = controls_[std::size_t(at)];
    if (plan.controls[std::size_t(at)].selectOnTab)
        SendMessageW(next, EM_SETSEL, 0, -1);
    SetFocus(next);
    return true;
}

void Window::RememberFocus()
{
    if (HWND focus = GetFocus(); focus && IsChild(hwnd_, focus))
        lastFocus_ = focus;
}

void Window::Click(int button)
{
    // As a click of the mouse would, at once, and the focus stays where it is.
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(controls_[std::size_t(button)]), BN_CLICKED),
                 reinterpret_cast<LPARAM>(controls_[std::size_t(button)]));
}

bool Window::PreTranslate(MSG &msg)
{
    if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)))
        return false;
    const HWND focus = GetFocus();
    switch (msg.message) {
    case WM_SYSKEYDOWN:
        // Alt (or F10) is pressed: the keyboard is in use, and the access keys show.
        ShowUnderlines(true);
        break;
    case WM_SYSCHAR: {
        // Alt+letter: a button's access key presses it, a menu's opens it (the system does
        // that), and any other letter or digit does nothing, without the system's beep.
        const auto c = wchar_t(msg.wParam);
        if (!IsCharAlphaNumericW(c))
            return false;
        if (const int button = ButtonForKey(c); button >= 0) {
            Click(button);
            return true;
        }
        return !form_.plan().menuForKey(AccessKeyOf(c));
    }
    case WM_CHAR: {
        // A letter alone, where the platform makes it an access key.
        const auto c = wchar_t(msg.wParam);
        if (focus && IsCharAlphaNumericW(c)) {
            const int button = ButtonForBareLetter(form_.plan(), keys_, IndexOf(focus), AccessKeyOf(c));
            if (button >= 0 && controls_[std::size_t(button)] && IsWindowEnabled(controls_[std::size_t(button)])) {
                Click(button);
                return true;
            }
        }
        break;
    }
    case WM_KEYDOWN: {
        const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
        if (msg.wParam == 'A' && ctrl && !alt && focus && IsEdit(focus)) {
            // The system's multi-line edit control does not select all by itself.
            SendMessageW(focus, EM_SETSEL, 0, -1);
            return true;
        }
        // Ctrl+Tab too, as the dialog manager took it: never along the order of making.
        if (msg.wParam == VK_TAB && !alt)
            return MoveFocus(GetKeyState(VK_SHIFT) >= 0);
        if (msg.wParam == VK_RETURN && !ctrl && !alt && focus && IsButton(focus)) {
            const int button = IndexOf(focus);
            if (button >= 0) {
                Click(button);
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

int RunMessageLoop(Window &window)
{
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (window.PreTranslate(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

} // namespace rt::win32
