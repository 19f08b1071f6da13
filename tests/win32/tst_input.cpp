// The keyboard as a Windows user expects it, with real keys through the host's message loop:
// the focus at start, Tab and Shift+Tab, access keys, Return and Space on buttons, the editing
// keys in every text box, and the keys that must do nothing.
#include "host_fixture.h"

#include "win32/text.h"

#include <doctest/doctest.h>

#include <commctrl.h>

#include <string>
#include <vector>

using torvalen::test::HostWindow;
using torvalen::test::Keys;

namespace {

// The plan's focus stops, in Tab order.
std::vector<std::string> TabStops(HostWindow &w)
{
    std::vector<std::string> stops;
    for (const int i : w.form().plan().tabOrder)
        stops.push_back(w.form().plan().controls[std::size_t(i)].name);
    return stops;
}

const char *const kTextBoxes[] = {"RESULTADO", "LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO"};

std::string Clipboard()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return "(clipboard busy)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = rt::win32::Utf8(static_cast<const wchar_t *>(GlobalLock(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// How often the menu bar became active: an Alt+letter that reaches it and finds no menu of
// that letter makes the system beep.
int gKeyMenus = 0;

LRESULT CALLBACK CountKeyMenus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_INITMENU)
        ++gKeyMenus;
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

bool InMenu()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE);
}

} // namespace

TEST_CASE("the focus starts in RESULTADO; Tab and Shift+Tab cycle the plan's eleven stops")
{
    HostWindow w;
    const std::vector<std::string> kTabStops = TabStops(w);
    REQUIRE(kTabStops.size() == 11);
    CHECK(w.Focused() == "RESULTADO");
    CHECK(kTabStops.front() == "RESULTADO");
    std::vector<std::string> forward;
    for (std::size_t i = 0; i < kTabStops.size(); ++i) {
        w.Press({{VK_TAB}});
        forward.push_back(w.Focused());
    }
    std::vector<std::string> expected(kTabStops.begin() + 1, kTabStops.end());
    expected.push_back("RESULTADO");
    CHECK(forward == expected);

    std::vector<std::string> backward;
    for (std::size_t i = 0; i < kTabStops.size(); ++i) {
        w.Press({{VK_TAB, false, false, true}});
        backward.push_back(w.Focused());
    }
    expected.assign(kTabStops.rbegin(), kTabStops.rend());
    CHECK(backward == expected);
    CHECK(w.Text("RESULTADO").empty()); // Tab leaves the result box without typing a tab
    // Ctrl+Tab goes the same way, never along the order the controls were made in.
    REQUIRE(w.Focused() == kTabStops.front());
    w.Press({{VK_TAB, true}});
    CHECK(w.Focused() == kTabStops[1]);
}

TEST_CASE("Tab and Shift+Tab entering a box select its whole text where the plan says, nothing elsewhere")
{
    HostWindow w;
    const rt::WindowPlan &plan = w.form().plan();
    for (const char *box : kTextBoxes)
        w.form().SetText(box, std::string("texto ") + box);
    int boxes = 0;
    for (const bool shift : {false, true}) {
        for (std::size_t i = 0; i < plan.tabOrder.size(); ++i) {
            w.Press({{VK_TAB, false, false, shift}});
            const rt::ControlPlan *c = plan.find(w.Focused());
            REQUIRE(c);
            if (c->kind != rt::ControlKind::TextBox && c->kind != rt::ControlKind::ResultBox)
                continue;
            CAPTURE(c->name);
            CAPTURE(shift);
            ++boxes;
            DWORD start = 0, end = 0;
            SendMessageW(w.control(c->name), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            const std::string text = w.Text(c->name);
            CHECK(text.substr(start, end - start) == (c->selectOnTab ? text : std::string()));
        }
    }
    CHECK(boxes == 12);
}

TEST_CASE("an Alt+letter without an access key types nothing, opens nothing and does not beep")
{
    HostWindow w;
    SetWindowSubclass(w.hwnd(), CountKeyMenus, 1, 0);
    gKeyMenus = 0;
    for (const char *box : {"LARGO", "RESULTADO"}) {
        const std::string name = box;
        CAPTURE(name);
        w.Fill(box, L"5");
        // Q is nobody's key; X is E&xit's, inside a menu only; 1 is a digit.
        w.Press({{'Q', false, true}, {'X', false, true}, {'1', false, true}});
        CHECK(w.Text(box) == "5");
        CHECK(w.Focused() == box);
        CHECK_FALSE(InMenu());
        CHECK_FALSE(w.destroyed());
    }
    CHECK(gKeyMenus == 0);
    // Alt+Y is Ayudas' key: that one reaches the menu bar.
    w.Press({{'Y', false, true}, {VK_ESCAPE}, {VK_ESCAPE}});
    CHECK(gKeyMenus == 1);
    CHECK(w.errors.empty());
    RemoveWindowSubclass(w.hwnd(), CountKeyMenus, 1);
}

TEST_CASE("Return in a box presses nothing; in the result box it breaks the line")
{
    HostWindow w;
    w.form().SetText("DIAMETRO", "10");
    w.Click("DIAMETRO");
    w.Press({{VK_RETURN}, {VK_RETURN, false, false, false, true}});
    CHECK(w.Text("RESULTADO").empty());
    CHECK(w.Text("DIAMETRO") == "10");

    w.Fill("RESULTADO", L"a");
    w.Press({{VK_RETURN}, {VK_ESCAPE}});
    CHECK(w.form().GetText("RESULTADO") == "a\n");
    CHECK_FALSE(w.destroyed()); // Escape in a multi-line box closes nothing
    CHECK(w.Focused() == "RESULTADO");
}

TEST_CASE("Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z in every text box")
{
    HostWindow w;
    for (const char *box : kTextBoxes) {
        const std::string name = box;
        CAPTURE(name);
        w.Fill(box, L"12,5");
        w.Press({{VK_HOME}, {'A', true}, {'C', true}});
        CHECK(Clipboard() == "12,5");
        w.Press({{'X', true}});
        CHECK(w.Text(box).empty());
        w.Press({{'V', true}, {'V', true}});
        CHECK(w.Text(box) == "12,512,5");
        // Typing over the whole text, then undoing it, gives the text back.
        w.Press({{'A', true}});
        w.Type(L"9");
        CHECK(w.Text(box) == "9");
        w.Press({{'Z', true}});
        CHECK(w.Text(box) == "12,512,5");
    }
    CHECK(w.Text("ANCHO") == "12,512,5"); // LARGO's last change was copied, then ANCHO's own edits
    CHECK(w.errors.empty());
}

TEST_CASE("Alt+letter presses its button at once and the focus stays; Return and Space press a focused button")
{
    HostWindow w;
    w.form().SetText("DIAMETRO", "10");
    w.Click("LARGO");
    w.Press({{'R', false, true}});
    CHECK(w.Text("RESULTADO").rfind("Para el CIRCULO", 0) == 0);
    CHECK(w.Focused() == "LARGO");

    struct Row {
        const char *button;
        Keys key;
        const char *starts;
    };
    const Row rows[] = {
        {"TRIANGULO", {VK_RETURN}, "Para el TRIANGULO"},
        {"CUADRILATERO", {VK_RETURN, false, false, false, true}, "Para el CUADRILATERO"}, // keypad Enter
        {"CIRCULO", {VK_SPACE}, "Para el CIRCULO"},
    };
    for (const Row &r : rows) {
        const std::string button = r.button;
        CAPTURE(button);
        w.form().SetText("RESULTADO", "antes");
        SetFocus(w.control(r.button));
        w.Press({r.key});
        CHECK(w.Text("RESULTADO").rfind(r.starts, 0) == 0);
        CHECK(w.Focused() == r.button);
    }
}

// In a Windows dialog a letter alone, where no text is typed, presses the button it is the
// access key of; the plan names that rule for Windows.
TEST_CASE("a bare letter on a focused button presses the button of that access key")
{
    REQUIRE(rt::KeyRulesOf(rt::Platform::Windows).bareLetterOnButton == rt::BareLetterOnButton::PressesAccessKey);
    HostWindow w;
    w.form().SetText("DIAMETRO", "10");
    w.form().SetText("BASE", "3");
    w.form().SetText("ALTURA", "2");
    SetFocus(w.control("SALIR"));
    w.Type(L"r");
    CHECK(w.Text("RESULTADO").rfind("Para el CIRCULO", 0) == 0);
    CHECK(w.Focused() == "SALIR");
    SetFocus(w.control("Picture1"));
    w.Type(L"t");
    CHECK(w.Text("RESULTADO").rfind("Para el TRIANGULO", 0) == 0);
    // In a box the letter is typed.
    w.Fill("LARGO", L"");
    w.Type(L"d");
    CHECK(w.Text("LARGO") == "d");
    CHECK(w.Text("RESULTADO").rfind("Para el TRIANGULO", 0) == 0);
}

TEST_CASE("minimised and restored, the window gives the focus back to the box typed in")
{
    HostWindow w;
    for (const char *box : {"LARGO", "DIAMETRO"}) {
        const std::string name = box;
        CAPTURE(name);
        w.Click(box);
        REQUIRE(w.Focused() == box);
        ShowWindow(w.hwnd(), SW_MINIMIZE);
        w.Pump(200);
        CHECK(IsIconic(w.hwnd()));
        ShowWindow(w.hwnd(), SW_RESTORE);
        SetForegroundWindow(w.hwnd());
        w.Pump(200);
        CHECK(w.Focused() == box);
    }
}
