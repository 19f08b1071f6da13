// The Win32 host's window: native Windows controls built from the core's window plan. It hands
// each bound click and change to the form, and answers the form's calls on texts, the surface,
// errors and the end. Places are the plan's logical pixels scaled to the window's DPI.
// window.cpp builds it and answers the form; layout.cpp scales places, fonts and icons to the
// DPI; keyboard.cpp takes the keys and keeps the focus; controls.cpp makes each native control
// and surface.cpp paints the surface.
#pragma once

#include "host.h"
#include "plan.h"

#include <windows.h>

#include <string_view>
#include <vector>

namespace rt {

class Form;
struct ControlPlan;

namespace win32 {

class Window final : public Host {
public:
    // Builds every control and menu of the form's plan, hidden, and attaches itself to the form.
    explicit Window(Form &form);
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // Shows the window with its client area at the stored place, active, with the focus on the
    // first control in tab order that takes it.
    void ShowAtStart(int show = SW_SHOWNORMAL);

    // Keyboard handling of a message from the loop before it is dispatched: Tab order, access
    // keys, Return on a button, Ctrl+A in a text box, as the plan's key rules for Windows say.
    // True when the message has been handled.
    bool PreTranslate(MSG &msg);

    Form &form() const { return form_; }
    HWND hwnd() const { return hwnd_; }
    // The native control of a control of the plan, null for a hidden one; an unknown name raises.
    HWND control(std::string_view name) const;
    // The command identifier of a menu item of the plan; an unknown name raises.
    UINT menuCommand(std::string_view name) const;
    UINT dpi() const { return dpi_; }
    // Logical pixels to the window's device pixels.
    int Scale(int logical) const;

    // Host
    std::string Text(const ControlPlan &box) const override;
    void SetText(const ControlPlan &box, std::string_view text) override;
    void Announce(const ControlPlan &box, std::string_view text) override;
    void SurfaceChanged() override;
    void ShowError(const ErrorReport &report) override;
    void Quit() override;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Build();
    // What the destructor frees, also when Build fails half-way.
    void Release();
    // Icons, fonts, places and sizes at the window's DPI, after a DPI change.
    void Layout();
    void MakeIcons();
    // New fonts at the window's DPI; the old ones are the caller's to delete.
    void MakeFonts();
    HFONT FontOf(std::size_t control) const;
    // A control's place in the client area at the window's DPI.
    RECT PlaceOf(std::size_t control, HDC dc) const;
    // The client area's stored place on the screen at the window's DPI, and the outer box around it.
    RECT ClientPlace() const;
    RECT OuterRect() const;
    void PlaceWindow(const RECT *suggested);
    void Command(WPARAM wParam, LPARAM lParam);
    int IndexOf(HWND control) const;
    static constexpr DWORD kExStyle = 0;

    // The visible, enabled button whose access key is `key`; -1 for none.
    int ButtonForKey(wchar_t key) const;
    void Click(int button);
    // Tab and Shift+Tab along the plan's tab order; false when no control takes the focus.
    bool MoveFocus(bool forward);
    // Keeps the control that has the focus, to give it back when the window is active again.
    void RememberFocus();
    // Every control's colours as the plan gives them, in the system's colours or not; with
    // `redraw`, drawn again at once.
    void UseColours(bool redraw);
    // Access keys' underlines shown or hidden as the plan's key rules say, from the system's
    // keyboard cues, on the buttons as on the menu bar.
    void ShowUnderlines(bool altPressed);

    Form &form_;
    const KeyRules keys_;
    HWND hwnd_ = nullptr;
    DWORD style_ = 0;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    std::vector<HWND> controls_;    // as the plan's controls; null for the hidden ones
    std::vector<ControlColours> colours_; // as the plan's controls
    std::vector<HBRUSH> brushes_;   // their back colours; null for the system's
    bool systemColours_ = false;    // High Contrast, when last asked
    std::vector<HFONT> fonts_;      // their fonts at dpi_; null for the interface font
    std::vector<bool> live_;        // marked as a live region, at its first announcement
    HFONT interfaceFont_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HWND lastFocus_ = nullptr;      // given back when the window is active again
    bool quitOnDestroy_ = true;
};

// Whether the system asks every program for its own colours (High Contrast on): by default
// SystemParametersInfo(SPI_GETHIGHCONTRAST)'s HCF_HIGHCONTRASTON; a test gives its own answer,
// null gives the system's back. A window asks at start and whenever the system says its colours
// or settings changed.
using HighContrastQuery = bool (*)();
void SetHighContrastQuery(HighContrastQuery query);

// Whether the system underlines access keys before Alt is pressed: by default
// SystemParametersInfo(SPI_GETKEYBOARDCUES); a test gives its own answer, null gives the
// system's back. A window asks at start and whenever the system says the setting changed.
using KeyboardCuesQuery = bool (*)();
void SetKeyboardCuesQuery(KeyboardCuesQuery query);

// Tells the user of a run-time error in a message box owned by `owner` (or none) and waits until
// it is dismissed.
void ShowReport(HWND owner, const ErrorReport &report);

// Runs the message loop until the program ends, with the window's keyboard handling; returns
// the exit code.
int RunMessageLoop(Window &window);

} // namespace win32
} // namespace rt
