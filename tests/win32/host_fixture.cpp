/*
 * Drives a real host window through the Win32 API for tests. HostWindow builds the form, wraps it
 * in the host window, and waits until that window is in the foreground with the focus. The input
 * helpers build INPUT arrays for SendInput, and Pump runs the message loop so that the queued
 * input is actually handled. MessageBoxWatcher and its static Tick talk only through the global
 * gWatcher: a thread timer finds a visible dialog, copies its texts into the last-constructed
 * watcher and posts OK.
 */
#include "host_fixture.h"

#include "program.h"
#include "win32/start.h"
#include "win32/text.h"

#include <doctest/doctest.h>

#include <algorithm>

namespace torvalen::test {
namespace {

// Tick is a static timer callback with no object of its own, so it reaches the watcher through
// this pointer; it is null outside a watcher's life, and Tick then does nothing.
MessageBoxWatcher *gWatcher = nullptr;

INPUT KeyInput(WORD key, bool up, bool extended = false)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    // The scan code is derived from the virtual key so the event carries both, as a physical key
    // press does.
    in.ki.wScan = WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

void Send(std::vector<INPUT> &inputs)
{
    // SendInput returns how many events it inserted, so any shortfall stops the test here.
    const UINT sent = SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    REQUIRE(sent == inputs.size());
}

// A menu left open by a failing test would hold the message loop for ever.
void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Acts only while this thread is in menu mode; the 5-second timer set by Pump means a stuck
    // menu is closed within about that long.
    if (GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE))
        EndMenu();
}

} // namespace

std::wstring WindowsPath(std::string_view path)
{
    std::wstring wide = rt::win32::Wide(path);
    for (wchar_t &c : wide)
        if (c == L'/')
            c = L'\\';
    // Rooted paths gain the drive letter, e.g. "/tmp/a" becomes L"Z:\tmp\a"; relative ones only
    // get backslashes.
    return path.starts_with('/') ? L"Z:" + wide : wide;
}

HostWindow::HostWindow()
{
    rt::win32::PrepareThread();
    rt::Prepare(form_, torvalen::Program());
    // Set before the window exists, so reports raised while it is built are collected too.
    form_.onError = [this](const rt::ErrorReport &report) { errors.push_back(report); };
    window_ = std::make_unique<rt::win32::Window>(form_);
    hwnd_ = window_->hwnd();
    window_->ShowAtStart();
    // Shown, in the foreground, the focus given: from here real keys reach the window.
    const bool ready = Pump(3000, [this] { return GetForegroundWindow() == hwnd_ && GetFocus() != nullptr; });
    REQUIRE_MESSAGE(ready, "the window did not come to the foreground");
    Pump(50);
}

HostWindow::~HostWindow()
{
    // The window goes first, so whatever its destruction posts is already queued when the loop
    // below discards it.
    window_.reset();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Nothing of this window may outlive it, a quit least of all.
    }
}

std::string HostWindow::Text(std::string_view name) const
{
    HWND h = control(name);
    // One extra unit for the terminator; the resize keeps only the count GetWindowTextW actually
    // copied.
    std::wstring text(std::size_t(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(h, text.data(), int(text.size()))));
    return rt::win32::Utf8(text);
}

std::string HostWindow::Focused() const
{
    HWND focus = GetFocus();
    for (const rt::ControlPlan &c : form_.plan().controls)
        if (control(c.name) == focus)
            return c.name;
    return {};
}

bool HostWindow::Pump(int ms, const std::function<bool()> &done)
{
    // A thread timer with no window: its callback runs only when DispatchMessageW handles the
    // WM_TIMER, so only while pumping.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, Watchdog);
    const ULONGLONG end = GetTickCount64() + ULONGLONG(ms);
    bool met = false;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit is recorded and swallowed, and the loop carries on until the time runs
                // out or `done` holds.
                quit_ = true;
                continue;
            }
            // Once the window is destroyed its handle is null, and messages skip PreTranslate and
            // go straight to dispatch.
            if (window_->hwnd() && window_->PreTranslate(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Checked after each full drain, so a condition already true returns after one pass.
        if (done && done()) {
            met = true;
            break;
        }
        if (GetTickCount64() >= end)
            break;
        // Sleeps at most 10 ms, waking early on any new message or input.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    KillTimer(nullptr, watchdog);
    // Without `done` this is always true; with it, Pump(100, cond) is false only when cond never
    // held before the deadline.
    return met || !done;
}

void HostWindow::Press(const std::vector<Keys> &keys)
{
    QueueKeys(keys);
    Pump(80);
}

void HostWindow::QueueKeys(const std::vector<Keys> &keys)
{
    std::vector<INPUT> inputs;
    for (const Keys &k : keys) {
        // Modifiers go down outermost first and come up in reverse: {'A', true} sends Ctrl down, A
        // down, A up, Ctrl up.
        if (k.ctrl)
            inputs.push_back(KeyInput(VK_CONTROL, false));
        if (k.alt)
            inputs.push_back(KeyInput(VK_MENU, false));
        if (k.shift)
            inputs.push_back(KeyInput(VK_SHIFT, false));
        inputs.push_back(KeyInput(k.key, false, k.extended));
        inputs.push_back(KeyInput(k.key, true, k.extended));
        if (k.shift)
            inputs.push_back(KeyInput(VK_SHIFT, true));
        if (k.alt)
            inputs.push_back(KeyInput(VK_MENU, true));
        if (k.ctrl)
            inputs.push_back(KeyInput(VK_CONTROL, true));
    }
    Send(inputs);
}

void HostWindow::Type(std::wstring_view text)
{
    QueueText(text);
    Pump(60);
}

void HostWindow::ClickAt(POINT screen)
{
    QueueClickAt(screen);
    Pump(80);
}

void HostWindow::QueueClickAt(POINT screen)
{
    // Absolute coordinates on the virtual screen, 0 to 65535.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    // With left 0 and width 1920, x 0 gives 0, x 959 gives 32750 and x 1919 gives 65535; the
    // half-width term rounds.
    in.mi.dx = LONG(((screen.x - left) * 65535 + width / 2) / (width - 1));
    in.mi.dy = LONG(((screen.y - top) * 65535 + height / 2) / (height - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    // A move, then the press and release at the same point.
    std::vector<INPUT> inputs{in};
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    inputs.push_back(in);
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    inputs.push_back(in);
    Send(inputs);
}

void HostWindow::QueueText(std::wstring_view text)
{
    // Each UTF-16 unit as the keyboard sends a character it has no key for.
    std::vector<INPUT> inputs;
    for (const wchar_t c : text) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        // With KEYEVENTF_UNICODE the scan field carries the UTF-16 unit and wVk stays 0; a
        // surrogate pair goes as two units.
        in.ki.wScan = c;
        in.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(in);
        in.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    if (!inputs.empty())
        Send(inputs);
}

void HostWindow::Click(std::string_view name)
{
    RECT r{};
    GetWindowRect(control(name), &r);
    // Screen coordinates of the control's centre.
    ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void HostWindow::Fill(std::string_view box, std::wstring_view text)
{
    Click(box);
    // Ctrl+A selects everything and Delete removes it; an empty `text` leaves the box empty.
    Press({{'A', true}, {VK_DELETE}});
    if (!text.empty())
        Type(text);
}

void HostWindow::Invoke(std::string_view button)
{
    if (HWND h = control(button)) {
        // Sent to the parent as the button's own click would arrive, and handled before
        // SendMessageW returns.
        SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED), reinterpret_cast<LPARAM>(h));
    } else {
        // A hidden button has no native control: its click straight to the form, the only way
        // left to press it.
        const rt::WindowPlan &plan = window_->form().plan();
        window_->form().Deliver(plan.controls[std::size_t(plan.indexOf(button))].number, rt::Event::Click);
    }
    Pump(20);
}

MessageBoxWatcher::MessageBoxWatcher()
{
    gWatcher = this;
    // Every 50 ms; it also fires inside a message box's own modal loop, which dispatches the
    // WM_TIMER.
    timer_ = SetTimer(nullptr, 0, 50, Tick);
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    KillTimer(nullptr, timer_);
    gWatcher = nullptr;
}

void CALLBACK MessageBoxWatcher::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!gWatcher)
        return;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM) -> BOOL {
            wchar_t name[16] = L"";
            GetClassNameW(hwnd, name, 16);
            // Skips every window that is not a visible one of the standard dialog class.
            if (std::wstring_view(name) != L"#32770" || !IsWindowVisible(hwnd))
                return TRUE;
            const auto read = [](HWND h) {
                std::wstring s(std::size_t(GetWindowTextLengthW(h)) + 1, L'\0');
                s.resize(std::size_t(GetWindowTextW(h, s.data(), int(s.size()))));
                return s;
            };
            gWatcher->title = read(hwnd);
            gWatcher->text = read(GetDlgItem(hwnd, 0xFFFF)); // a message box's text
            gWatcher->button = read(GetDlgItem(hwnd, IDOK));
            ++gWatcher->seen;
            // Posted, so the box closes in its own loop after enumeration ends; returning FALSE
            // stops at the first box, one per tick.
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
            return FALSE;
        },
        0);
}

COLORREF PixelOf(HWND control, int x, int y)
{
    HDC dc = GetDC(control);
    const COLORREF c = GetPixel(dc, x, y);
    // The DC is given back before returning; GetPixel reports CLR_INVALID for a point outside the
    // clip.
    ReleaseDC(control, dc);
    return c;
}

void PutOnClipboard(const std::wstring &text)
{
    REQUIRE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Room for the terminator; once SetClipboardData accepts it the system owns the memory, so it
    // is not freed here.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t *>(GlobalLock(data)));
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
}

} // namespace torvalen::test
