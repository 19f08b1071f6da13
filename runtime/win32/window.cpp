#include "win32/window.h"

#include "form.h"
#include "runtime_error.h"
#include "win32/accessible.h"
#include "win32/controls.h"
#include "win32/images.h"
#include "win32/text.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <utility>

namespace rt::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"RtForm";
// WM_COMMAND identifiers: a control's is kControlBase + its object number, a menu item's
// kMenuBase + its. Both stay clear of IDOK and IDCANCEL, which the dialog keys send.
constexpr int kControlBase = 1000;
constexpr int kMenuBase = 2000;
constexpr DWORD kWindowExStyle = 0;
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

BYTE FamilyOf(FaceKind kind)
{
    switch (kind) {
    case FaceKind::Serif: return FF_ROMAN | VARIABLE_PITCH;
    case FaceKind::SansSerif: return FF_SWISS | VARIABLE_PITCH;
    case FaceKind::Monospace: return FF_MODERN | FIXED_PITCH;
    case FaceKind::Unknown: break;
    }
    return FF_DONTCARE | DEFAULT_PITCH;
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

// The icon's own image nearest the size the system draws `metric` at this DPI.
HICON IconAt(const std::vector<Image> &images, int metric, UINT dpi)
{
    const Image *image = NearestImage(images, GetSystemMetricsForDpi(metric, dpi));
    return image ? IconOf(*image) : nullptr;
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
        throw RuntimeError(ErrorNumber::Internal, "No se pudo registrar la clase de la ventana");
    }
    registered = true;
    return true;
}

} // namespace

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

int Window::Scale(int logical) const
{
    return MulDiv(logical, int(dpi_), USER_DEFAULT_SCREEN_DPI);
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
    hwnd_ = CreateWindowExW(kWindowExStyle, kWindowClass, Wide(plan.caption).c_str(), style_, outer.left,
                            outer.top, placed ? outer.right - outer.left : CW_USEDEFAULT,
                            placed ? outer.bottom - outer.top : CW_USEDEFAULT, nullptr, bar,
                            GetModuleHandleW(nullptr), this);
    if (!hwnd_) {
        DestroyMenu(bar);
        throw RuntimeError(ErrorNumber::Internal, "No se pudo crear la ventana");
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
    // dialog manager would move the focus in that order too, so Tab is the host's own.
    const std::vector<int> order = plan.makingOrder();
    controls_.assign(plan.controls.size(), nullptr);
    brushes_.assign(plan.controls.size(), nullptr);
    HDC dc = GetDC(hwnd_);
    for (const int index : order) {
        const ControlPlan &c = plan.controls[std::size_t(index)];
        // Nothing can show a hidden control, so it has no native one: it takes no click, no
        // focus and no access key, and costs the start nothing.
        if (!c.visible)
            continue;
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
            windowClass = WC_EDITW;
            style |= ES_LEFT | ES_AUTOHSCROLL;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case ControlKind::ResultBox:
            // Lines break between words at the box's width; no scroll bars.
            windowClass = WC_EDITW;
            style |= ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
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
        const RECT place = PlaceOf(std::size_t(index), dc);
        HWND h = CreateWindowExW(exStyle, windowClass, text.c_str(), style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, hwnd_,
                                 reinterpret_cast<HMENU>(INT_PTR(kControlBase + c.number)), GetModuleHandleW(nullptr),
                                 c.kind == ControlKind::PictureBox ? const_cast<ControlPlan *>(&c) : nullptr);
        if (!h) {
            ReleaseDC(hwnd_, dc);
            throw RuntimeError(ErrorNumber::Internal, "No se pudo crear el control " + c.name);
        }
        controls_[std::size_t(index)] = h;
        if (c.kind == ControlKind::TextBox)
            MakeTextBox(h);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(std::size_t(index))), FALSE);
        if (c.kind == ControlKind::TextBox || c.kind == ControlKind::ResultBox) {
            SendMessageW(h, EM_SETLIMITTEXT, 0, 0); // no text box limits its text
            if (c.back)
                brushes_[std::size_t(index)] = CreateSolidBrush(ToColorRef(*c.back));
        }
        if (c.kind == ControlKind::ResultBox)
            MakeResultBox(h);
        SpeakAsPlanned(h, c);
    }
    ReleaseDC(hwnd_, dc);

    PlaceWindow(nullptr);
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
    AdjustWindowRectExForDpi(&outer, style_, TRUE, kWindowExStyle, dpi_);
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
    // Access keys underlined and the focus marked from the start, not only once the keyboard
    // has been used: the captions show their access keys.
    SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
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
    return Utf8(box.kind == ControlKind::ResultBox ? FromEditLines(text) : text);
}

void Window::SetText(const ControlPlan &box, std::string_view text)
{
    const std::wstring wide = Wide(text);
    SetWindowTextW(control(box.name), box.kind == ControlKind::ResultBox ? ToEditLines(wide).c_str() : wide.c_str());
}

void Window::SurfaceChanged()
{
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Window::ShowError(const ErrorReport &report)
{
    MessageBoxExW(hwnd_, Wide(report.text).c_str(), Wide(report.title).c_str(), MB_OK | MB_ICONERROR, kSpanish);
}

void Window::Quit()
{
    DestroyWindow(hwnd_); // WM_DESTROY ends the message loop
}

void Window::PaintSurface()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    const std::vector<std::string> &lines = form_.surfaceLines();
    if (!lines.empty()) {
        HGDIOBJ old = SelectObject(dc, interfaceFont_);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        int top = 0;
        for (const std::string &line : lines) {
            if (!line.empty()) {
                const std::wstring text = Wide(line);
                TextOutW(dc, 0, top, text.c_str(), int(text.size()));
            }
            top += metrics.tmHeight;
        }
        SelectObject(dc, old);
    }
    EndPaint(hwnd_, &paint);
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

int Window::ButtonForKey(wchar_t key) const
{
    const int i = form_.plan().buttonForKey(AccessKeyOf(key));
    return i >= 0 && controls_[std::size_t(i)] && IsWindowEnabled(controls_[std::size_t(i)]) ? i : -1;
}

bool Window::MoveFocus(bool forward)
{
    // The next stop that can take the focus now, wrapping round; a stop whose control is
    // disabled is passed over, as the dialog manager would.
    const WindowPlan &plan = form_.plan();
    int at = IndexOf(GetFocus());
    for (std::size_t tries = 0; tries < plan.tabOrder.size(); ++tries) {
        at = plan.nextTabStop(at, forward);
        if (at < 0)
            return false;
        HWND next = controls_[std::size_t(at)];
        if (!next || !IsWindowVisible(next) || !IsWindowEnabled(next))
            continue;
        // As the dialog manager does: a box entered by Tab has its whole text selected.
        if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessageW(next, EM_SETSEL, 0, -1);
        SetFocus(next);
        return true;
    }
    return false;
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
    case WM_SYSCHAR: {
        // Alt+letter: a button's access key presses it, a menu's opens it (the system does
        // that), and any other letter or digit does nothing, without the system's beep.
        const auto c = wchar_t(msg.wParam);
        if (!IsCharAlphaNumericW(c))
            return false;
        if (const int button = ButtonForKey(c); button >= 0 && keys_.altLetterPressesAtOnce) {
            Click(button);
            return true;
        }
        return !form_.plan().menuForKey(AccessKeyOf(c));
    }
    case WM_CHAR: {
        // A letter alone where no text is typed, where the platform makes it an access key.
        const auto c = wchar_t(msg.wParam);
        if (keys_.bareLetterOnButton == BareLetterOnButton::PressesAccessKey && focus && !IsEdit(focus) &&
            IsCharAlphaNumericW(c)) {
            if (const int button = ButtonForKey(c); button >= 0) {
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
        if (msg.wParam == VK_TAB && !ctrl && !alt)
            return MoveFocus(GetKeyState(VK_SHIFT) >= 0);
        if (msg.wParam == VK_SPACE && !keys_.spacePressesFocused && focus && IsButton(focus))
            return true;
        if (msg.wParam == VK_RETURN && keys_.returnPressesFocused && !ctrl && !alt && focus && IsButton(focus)) {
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
    case WM_CTLCOLOREDIT: {
        const int index = IndexOf(reinterpret_cast<HWND>(lParam));
        if (index >= 0 && brushes_[std::size_t(index)]) {
            SetBkColor(reinterpret_cast<HDC>(wParam), ToColorRef(*form_.plan().controls[std::size_t(index)].back));
            return reinterpret_cast<LRESULT>(brushes_[std::size_t(index)]);
        }
        break;
    }
    case WM_PAINT:
        PaintSurface();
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
