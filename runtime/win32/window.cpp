#include "win32/window.h"

#include "form.h"
#include "runtime_error.h"
#include "win32/accessible.h"
#include "win32/controls.h"
#include "win32/images.h"
#include "win32/surface.h"
#include "win32/text.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace rt::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"RtForm";
// WM_COMMAND identifiers: a control's is kControlBase + its object number, a menu item's
// kMenuBase + its. Both stay clear of IDOK and IDCANCEL, which the dialog keys send.
constexpr int kControlBase = 1000;
constexpr int kMenuBase = 2000;
// Message boxes in Spanish where Windows has the texts, else in its own language.
constexpr WORD kSpanish = MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH);

// A fixed layout makes a fixed frame: no resizing, no maximising; minimising stays.
DWORD WindowStyleOf(const WindowPlan &plan)
{
    return plan.resizable ? WS_OVERLAPPEDWINDOW : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

COLORREF ToColorRef(Rgb c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// Registered once. The first window's icons become the class's, so that the system has them as
// it makes the window: set on the window afterwards, they cost its start a few milliseconds
// under Wine. They last as long as the process. True when this call registered the class.
bool RegisterWindowClass(WNDPROC procedure, const std::vector<Image> &icon, UINT dpi)
{
    static bool registered = false;
    if (registered)
        return false;
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hIcon = IconAt(icon, SM_CXICON, dpi);
    c.hIconSm = IconAt(icon, SM_CXSMICON, dpi);
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1); // the window surface
    c.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&c)) {
        for (HICON i : {c.hIcon, c.hIconSm})
            if (i)
                DestroyIcon(i);
        throw RuntimeError(ErrorNumber::Internal, std::string(texts::kNoWindowClass));
    }
    registered = true;
    return true;
}

bool SystemHighContrast()
{
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

HighContrastQuery highContrast = SystemHighContrast;

bool SystemKeyboardCues()
{
    BOOL cues = TRUE;
    return !SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0) || cues;
}

KeyboardCuesQuery keyboardCues = SystemKeyboardCues;

} // namespace

void SetHighContrastQuery(HighContrastQuery query)
{
    highContrast = query ? query : SystemHighContrast;
}

void SetKeyboardCuesQuery(KeyboardCuesQuery query)
{
    keyboardCues = query ? query : SystemKeyboardCues;
}

Window::Window(Form &form) : form_(form), keys_(KeyRulesOf(Platform::Windows))
{
    try {
        Build();
    } catch (...) {
        // No window may outlive its object: the start-up's message box runs a message loop.
        Release();
        throw;
    }
    form_.Attach(*this);
}

Window::~Window()
{
    Release();
}

void Window::Release()
{
    if (hwnd_) {
        quitOnDestroy_ = false;
        DestroyWindow(hwnd_);
    }
    for (HBRUSH brush : std::exchange(brushes_, {}))
        if (brush)
            DeleteObject(brush);
    for (HFONT font : std::exchange(fonts_, {}))
        if (font)
            DeleteObject(font);
    if (interfaceFont_)
        DeleteObject(std::exchange(interfaceFont_, nullptr));
    if (bigIcon_)
        DestroyIcon(std::exchange(bigIcon_, nullptr));
    if (smallIcon_)
        DestroyIcon(std::exchange(smallIcon_, nullptr));
}

void Window::Build()
{
    const WindowPlan &plan = form_.plan();
    style_ = WindowStyleOf(plan);
    dpi_ = GetDpiForSystem();
    bool iconsOfClass = RegisterWindowClass(Procedure, plan.icon, dpi_);
    RegisterPictureClass();

    HMENU bar = CreateMenu();
    for (const MenuPlan &m : plan.menus) {
        HMENU list = CreatePopupMenu();
        for (const MenuItemPlan &i : m.items)
            AppendMenuW(list, MF_STRING, UINT_PTR(kMenuBase + i.number), Wide(i.caption.marked).c_str());
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(list), Wide(m.caption.marked).c_str());
    }

    // Made where it will stay, so that nothing is moved before the window shows.
    const bool placed = plan.client.width > 0 && plan.client.height > 0;
    RECT outer = placed ? OuterRect() : RECT{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    hwnd_ = CreateWindowExW(kExStyle, kWindowClass, Wide(plan.caption).c_str(), style_, outer.left,
                            outer.top, placed ? outer.right - outer.left : CW_USEDEFAULT,
                            placed ? outer.bottom - outer.top : CW_USEDEFAULT, nullptr, bar,
                            GetModuleHandleW(nullptr), this);
    if (!hwnd_) {
        DestroyMenu(bar);
        throw RuntimeError(ErrorNumber::Internal, std::string(texts::kNoWindow));
    }
    if (const UINT dpi = GetDpiForWindow(hwnd_); dpi != dpi_) {
        dpi_ = dpi;
        iconsOfClass = false;
        if (placed) {
            outer = OuterRect();
            SetWindowPos(hwnd_, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (!iconsOfClass)
        MakeIcons();
    MakeFonts();

    // Made in reading order: a screen reader walks them in the order they were made. The
    // dialog manager would move the focus in that order too, so Tab is the host's own. A hidden
    // control gets no native one: it takes no click, no focus and no access key.
    controls_.assign(plan.controls.size(), nullptr);
    brushes_.assign(plan.controls.size(), nullptr);
    live_.assign(plan.controls.size(), false);
    HDC dc = GetDC(hwnd_);
    for (const int index : plan.makingOrder()) {
        const ControlPlan &c = plan.controls[std::size_t(index)];
        const RECT place = PlaceOf(std::size_t(index), dc);
        HWND h = MakeControl(hwnd_, c, place, kControlBase + c.number);
        if (!h) {
            ReleaseDC(hwnd_, dc);
            throw RuntimeError(ErrorNumber::Internal, texts::NoControl(c.name));
        }
        controls_[std::size_t(index)] = h;
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(std::size_t(index))), FALSE);
        if (c.kind == ControlKind::TextBox || c.kind == ControlKind::ResultBox)
            SendMessageW(h, EM_SETLIMITTEXT, 0, 0); // no text box limits its text
        SpeakAsPlanned(h, c);
    }
    ReleaseDC(hwnd_, dc);
    UseColours(false);

    PlaceWindow(nullptr);
}

void Window::UseColours(bool redraw)
{
    systemColours_ = highContrast();
    const WindowPlan &plan = form_.plan();
    colours_.assign(plan.controls.size(), {});
    for (HBRUSH &brush : brushes_)
        if (brush)
            DeleteObject(std::exchange(brush, nullptr));
    brushes_.assign(plan.controls.size(), nullptr);
    for (std::size_t i = 0; i < plan.controls.size(); ++i) {
        colours_[i] = ColoursOf(plan.controls[i], systemColours_);
        if (colours_[i].back)
            brushes_[i] = CreateSolidBrush(ToColorRef(*colours_[i].back));
    }
    if (redraw) // the boxes' bands above and below the line are their frames' to paint
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Window::ShowUnderlines(bool altPressed)
{
    const bool shown = UnderlinesShown(keys_, !keyboardCues(), altPressed);
    // The top-level window hands the state down to every control, and each draws again.
    SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(shown ? UIS_CLEAR : UIS_SET, UISF_HIDEACCEL), 0);
}

void Window::ShowAtStart(int show)
{
    ShowWindow(hwnd_, show);
    // The surface's painting keeps off the controls, but only from now: with the style at its
    // making, Wine erases every control inside ShowWindow, before the window appears. Nothing
    // has been painted yet.
    SetWindowLongPtrW(hwnd_, GWL_STYLE, GetWindowLongPtrW(hwnd_, GWL_STYLE) | WS_CLIPCHILDREN);
    // The first control takes the focus once the window is up: handed over inside ShowWindow's
    // activation, it too delays the window's appearance under Wine.
    if (const int first = form_.plan().firstFocus; first >= 0)
        lastFocus_ = controls_[std::size_t(first)];
    // The focus marked from the start, not only once the keyboard has been used; the access
    // keys as the system's keyboard cues say.
    SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    ShowUnderlines(false);
    SetForegroundWindow(hwnd_);
    if (lastFocus_)
        SetFocus(lastFocus_);
    UpdateWindow(hwnd_);
}

HWND Window::control(std::string_view name) const
{
    const int i = form_.plan().indexOf(name);
    if (i < 0)
        RaiseMissing(Missing::Control, name);
    return controls_[std::size_t(i)];
}

UINT Window::menuCommand(std::string_view name) const
{
    for (const MenuPlan &m : form_.plan().menus)
        for (const MenuItemPlan &i : m.items)
            if (i.name == name)
                return UINT(kMenuBase + i.number);
    RaiseMissing(Missing::MenuItem, name);
}

int Window::IndexOf(HWND control) const
{
    if (!control)
        return -1;
    const auto it = std::find(controls_.begin(), controls_.end(), control);
    return it == controls_.end() ? -1 : int(it - controls_.begin());
}

std::string Window::Text(const ControlPlan &box) const
{
    HWND h = control(box.name);
    std::wstring text(std::size_t(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(h, text.data(), int(text.size()))));
    return Utf8(box.multiLine ? FromEditLines(text) : text);
}

void Window::SetText(const ControlPlan &box, std::string_view text)
{
    const std::wstring wide = Wide(text);
    SetWindowTextW(control(box.name), box.multiLine ? ToEditLines(wide).c_str() : wide.c_str());
}

void Window::Announce(const ControlPlan &box, std::string_view)
{
    // The reader reads the box's own text, just set.
    const HWND h = control(box.name);
    const auto index = std::size_t(form_.plan().indexOf(box.name));
    if (!live_[index]) {
        MarkLive(h);
        live_[index] = true;
    }
    RaiseLiveChange(h);
}

void Window::SurfaceChanged()
{
    InvalidateRect(hwnd_, nullptr, TRUE);
}

namespace {

HHOOK gReportHook = nullptr;

// The message box's one button takes the plan's text as the box comes up, whatever the system's
// language.
LRESULT CALLBACK ReportHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        SetDlgItemTextW(reinterpret_cast<HWND>(wParam), IDOK, Wide(texts::kAccept).c_str());
        UnhookWindowsHookEx(std::exchange(gReportHook, nullptr));
        return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void ShowReport(HWND owner, const ErrorReport &report)
{
    if (!gReportHook)
        gReportHook = SetWindowsHookExW(WH_CBT, ReportHook, nullptr, GetCurrentThreadId());
    MessageBoxExW(owner, Wide(report.text).c_str(), Wide(report.title).c_str(), MB_OK | MB_ICONERROR, kSpanish);
    if (gReportHook) // the box never came up
        UnhookWindowsHookEx(std::exchange(gReportHook, nullptr));
}

void Window::ShowError(const ErrorReport &report)
{
    ShowReport(hwnd_, report);
}

void Window::Quit()
{
    DestroyWindow(hwnd_); // WM_DESTROY ends the message loop
}

void Window::Command(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (lParam == 0) {
        if (code == 0 && id >= kMenuBase) // a menu item
            form_.Deliver(id - kMenuBase, Event::Click);
        return;
    }
    const int index = IndexOf(reinterpret_cast<HWND>(lParam));
    if (index < 0)
        return;
    const ControlPlan &c = form_.plan().controls[std::size_t(index)];
    if (c.kind == ControlKind::Button && code == BN_CLICKED)
        form_.Deliver(c.number, Event::Click);
    else if ((c.kind == ControlKind::TextBox || c.kind == ControlKind::ResultBox) && code == EN_CHANGE)
        form_.Deliver(c.number, Event::Change);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<Window *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<Window *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT Window::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        Command(wParam, lParam);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: { // a read-only box asks as a label does
        const int index = IndexOf(reinterpret_cast<HWND>(lParam));
        if (index >= 0 && brushes_[std::size_t(index)]) {
            const ControlColours &colours = colours_[std::size_t(index)];
            auto *dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, ToColorRef(*colours.back));
            if (colours.text)
                SetTextColor(dc, ToColorRef(*colours.text));
            return reinterpret_cast<LRESULT>(brushes_[std::size_t(index)]);
        }
        break;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        // High Contrast turned on or off, or other system colours, while the window is up.
        UseColours(true);
        if (message == WM_SETTINGCHANGE && wParam == SPI_SETKEYBOARDCUES)
            ShowUnderlines(false);
        break;
    case WM_PAINT:
        PaintSurface(hwnd_, form_.surfaceLines(), interfaceFont_, form_.plan().surfaceLineStep, dpi_);
        return 0;
    case WM_ACTIVATE:
        // A window that is not a dialog keeps no focus of its own: remember it and give it back.
        if (LOWORD(wParam) == WA_INACTIVE) {
            RememberFocus();
        } else if (lastFocus_ && !HIWORD(wParam)) {
            SetFocus(lastFocus_);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (lastFocus_ && IsWindow(lastFocus_)) {
            SetFocus(lastFocus_);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // Minimising need not deactivate the window first (under Wine it does not).
        if ((wParam & 0xFFF0) == SC_MINIMIZE)
            RememberFocus();
        break;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            RememberFocus(); // minimised otherwise than from the system menu
        break;
    case WM_EXITMENULOOP:
        // The plan's menus let a click that closes them reach nothing. Wine's leave it in the
        // queue, for the control under it; the system's own take it. Either way none is left.
        if (!kClickClosingMenuReaches) {
            MSG click{};
            while (PeekMessageW(&click, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) {
            }
        }
        break;
    case WM_DPICHANGED:
        dpi_ = HIWORD(wParam);
        Layout();
        PlaceWindow(reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_DESTROY:
        if (quitOnDestroy_)
            PostQuitMessage(0);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

} // namespace rt::win32
