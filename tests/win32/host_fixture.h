// The real TORVALEN window over the Win32 host, built from the real description block, shown
// and in the foreground, for tests that drive it with real input (SendInput: keys and the
// mouse, through the message loop's own keyboard handling) and read it back through the API.
#pragma once

#include "form.h"
#include "torvalen.h"
#include "win32/window.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvalen::test {

// A Windows path for a Linux one, through the drive Wine maps to "/".
std::wstring WindowsPath(std::string_view path);

// One key, with modifiers held around it; `extended` for the keypad's Enter.
struct Keys {
    WORD key;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool extended = false;
};

class HostWindow {
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;

    TORVALEN &form() { return form_; }
    rt::win32::Window &window() { return *window_; }
    HWND hwnd() const { return window_->hwnd(); }
    HWND control(std::string_view name) const { return window_->control(name); }
    std::string Text(std::string_view name) const;
    // The name of the control that has the focus; empty for none of ours.
    std::string Focused() const;

    // Handles messages as the program's loop does, for `ms` milliseconds or until `done`.
    // False when `done` never came.
    bool Pump(int ms = 100, const std::function<bool()> &done = {});
    bool quitPosted() const { return quit_; }
    bool destroyed() const { return !IsWindow(hwnd_); }

    // Real input, queued at once and then handled: later keys reach whatever the earlier ones
    // opened, a menu or a box. Queue... only queues: a menu opened by the first input runs
    // its own loop, which takes the rest from the queue.
    void Press(std::initializer_list<Keys> keys) { Press(std::vector<Keys>(keys)); }
    void Press(const std::vector<Keys> &keys);
    void Type(std::wstring_view text);
    void Click(std::string_view control);
    void ClickAt(POINT screen);
    static void QueueKeys(const std::vector<Keys> &keys);
    static void QueueText(std::wstring_view text);
    static void QueueClickAt(POINT screen);
    // Gives a box a text as a user would: click, Ctrl+A, Delete, type.
    void Fill(std::string_view box, std::wstring_view text);
    // A button's click as its window receives it; a hidden button's, which nobody can click,
    // straight to the form.
    void Invoke(std::string_view button);

    // The reports the form has shown, number and description.
    std::vector<rt::ErrorReport> errors;

private:
    TORVALEN form_;
    std::unique_ptr<rt::win32::Window> window_;
    HWND hwnd_ = nullptr;
    bool quit_ = false;
};

// Closes each message box of this thread from a timer as soon as it shows, keeping its title,
// text and button.
class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    int seen = 0;
    std::wstring title, text, button;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    UINT_PTR timer_ = 0;
};

// Device pixels of a control's client area, read back from what it has painted.
COLORREF PixelOf(HWND control, int x, int y);
// Puts a text on the clipboard, as another program's copy would.
void PutOnClipboard(const std::wstring &text);

} // namespace torvalen::test
