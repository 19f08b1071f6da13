// Every row of the dispatch table by real clicks, keys and menu choices through the Win32 host,
// the error box, the copy of LARGO, the window surface after covering, and the ends of the
// program: the exit commands, and closing, which runs nothing of ours.
#include "host_fixture.h"

#include "runtime_error.h"
#include "win32/accessible.h"
#include "win32/text.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using torvalen::test::HostWindow;
using torvalen::test::Keys;
using torvalen::test::MessageBoxWatcher;
using torvalen::test::PutOnClipboard;

namespace {

const std::string kClosing = " en base a las medidas indicadas en sus respectivos recuadros";
const std::string kCircle10 = "Para el CIRCULO la superficie es: 79 m2, y el per\u00edmetro es: 31 ml," + kClosing;
const std::string kSquare5x3 = "Para el CUADRILATERO la superficie es: 15 m2, y el per\u00edmetro es: 16 ml," + kClosing;
const std::string kTriangle4x5 = "Para el TRIANGULO la superficie es: 10 m2," + kClosing;
const std::string kManual = "El uso de esta programa es muy simple: llenar los recuadros con las respectivas medidas "
                            "de la figura que se desea calcular, y luego pulsar el respectivo boton";
const std::string kNotYet = "OPCION NO IMPLEMENTADA AUN";
const std::string kSample = "La superficie es:  xx M2 y el per\u00edmetro es:  yy ML para la figura  requerida, con las "
                            "medidas indicadas en sus respectivos recuadros";

int PlanStep(HostWindow &w)
{
    return w.form().plan().surfaceLineStep;
}

// The measures every row starts from.
void SetMeasures(HostWindow &w)
{
    w.form().SetText("DIAMETRO", "10");
    w.form().SetText("LARGO", "5");
    w.form().SetText("ANCHO", "3");
    w.form().SetText("BASE", "4");
    w.form().SetText("ALTURA", "5");
}

// F10 reaches the menu bar, Right walks it, Down opens a menu on its first item, Down walks
// it, Return picks: the keys of a menu without access keys.
void ChooseByKeys(HostWindow &w, int menu, int item)
{
    std::vector<Keys> keys{{VK_F10}};
    for (int i = 0; i < menu; ++i)
        keys.push_back({VK_RIGHT});
    keys.push_back({VK_DOWN});
    for (int i = 0; i < item; ++i)
        keys.push_back({VK_DOWN});
    keys.push_back({VK_RETURN});
    w.Press(keys);
}

// Opens a top menu with the mouse on its caption in the menu bar, then presses the keys.
void ClickMenu(HostWindow &w, int menu, const std::vector<Keys> &then)
{
    RECT r{};
    GetMenuItemRect(w.hwnd(), GetMenu(w.hwnd()), UINT(menu), &r);
    HostWindow::QueueClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    w.Press(then);
}

struct Dispatch {
    const char *name;
    std::function<void(HostWindow &)> how;
    const char *before;
    std::string after;
};

} // namespace

TEST_CASE("every click, key and menu item of the dispatch table")
{
    const Dispatch rows[] = {
        {"CIRCULO by click", [](HostWindow &w) { w.Click("CIRCULO"); }, "", kCircle10},
        {"CIRCULO by Alt+R", [](HostWindow &w) { w.Press({{'R', false, true}}); }, "", kCircle10},
        {"CUADRILATERO by click", [](HostWindow &w) { w.Click("CUADRILATERO"); }, "", kSquare5x3},
        {"CUADRILATERO by Alt+D", [](HostWindow &w) { w.Press({{'D', false, true}}); }, "", kSquare5x3},
        {"TRIANGULO by click", [](HostWindow &w) { w.Click("TRIANGULO"); }, "", kTriangle4x5},
        {"TRIANGULO by Alt+T", [](HostWindow &w) { w.Press({{'T', false, true}}); }, "", kTriangle4x5},
        {"Cuadrilatero under Figuras", [](HostWindow &w) { ChooseByKeys(w, 1, 0); }, "", kSquare5x3},
        {"Triángulo under Figuras", [](HostWindow &w) { ChooseByKeys(w, 1, 1); }, "", kTriangle4x5},
        {"Circulo under Figuras", [](HostWindow &w) { ChooseByKeys(w, 1, 2); }, "", kCircle10},
        {"Cuadrilatero under Graficos", [](HostWindow &w) { ChooseByKeys(w, 2, 0); }, "escrito", kNotYet},
        {"Triangulo under Graficos", [](HostWindow &w) { ChooseByKeys(w, 2, 1); }, "escrito", kNotYet},
        {"Circulo under Graficos", [](HostWindow &w) { ChooseByKeys(w, 2, 2); }, "escrito", kNotYet},
        {"Manual by Alt+Y, M", [](HostWindow &w) { w.Press({{'Y', false, true}, {'M'}}); }, "", kManual},
        {"About by Alt+Y, A empties the box", [](HostWindow &w) { w.Press({{'Y', false, true}, {'A'}}); }, "escrito",
         ""},
        {"Manual by the mouse on Ayudas, then M", [](HostWindow &w) { ClickMenu(w, 3, {{'M'}}); }, "",
         kManual},
        {"hidden NOAUN", [](HostWindow &w) { w.Invoke("NOAUN"); }, "", kNotYet},
        {"hidden RESETEA empties the user's typing", [](HostWindow &w) { w.Invoke("RESETEA"); }, "escrito", ""},
        {"hidden MSG", [](HostWindow &w) { w.Invoke("MSG"); }, "", kSample},
    };
    for (const Dispatch &row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        HostWindow w;
        SetMeasures(w);
        w.Fill("RESULTADO", rt::win32::Wide(row.before));
        REQUIRE(w.Text("RESULTADO") == row.before);
        row.how(w);
        CHECK(w.Text("RESULTADO") == row.after);
        // Nothing else changed: the measures are as they were, the window is there.
        CHECK(w.Text("DIAMETRO") == "10");
        CHECK(w.Text("LARGO") == "5");
        CHECK(w.Text("ANCHO") == "3");
        CHECK(w.errors.empty());
        CHECK_FALSE(w.destroyed());
    }
}

TEST_CASE("typing in LARGO copies it into ANCHO; ANCHO's own edits stay until LARGO changes")
{
    HostWindow w;
    w.Fill("ANCHO", L"99");
    w.Click("LARGO");
    w.Type(L"1");
    CHECK(w.Text("ANCHO") == "1");
    w.Type(L"2");
    CHECK(w.Text("ANCHO") == "12");
    w.Press({{VK_BACK}, {VK_BACK}});
    CHECK(w.Text("ANCHO").empty());
    w.Type(L"abc \u00f1");
    CHECK(w.Text("ANCHO") == "abc \u00f1");

    w.Fill("LARGO", L"5");
    w.Fill("ANCHO", L"3");
    CHECK(w.Text("LARGO") == "5");
    w.Click("CUADRILATERO");
    CHECK(w.Text("RESULTADO") == kSquare5x3);
    w.Click("LARGO");
    w.Press({{VK_END}});
    w.Type(L"0");
    CHECK(w.Text("ANCHO") == "50");
    w.Click("ANCHO");
    w.Type(L"1"); // changing ANCHO runs nothing of ours
    CHECK(w.Text("LARGO") == "50");
}

TEST_CASE("the window surface: lines printed, drawn again after covering, cleared")
{
    HostWindow w;
    w.Invoke("MSG");
    w.Invoke("MSG");
    CHECK(w.form().surfaceLines() == std::vector<std::string>{"", " xx M2 yy ML", "", " xx M2 yy ML"});
    CHECK(w.Text("RESULTADO") == kSample);
    CHECK(rt::win32::Wide(w.Text("RESULTADO")).size() == 132);

    // Ink left of the heading, where the lines are and no control is.
    const auto inked = [&] {
        HDC dc = GetDC(w.hwnd());
        const COLORREF ground = GetSysColor(COLOR_BTNFACE);
        bool found = false;
        for (int y = 0; y < w.window().Scale(52) && !found; ++y)
            for (int x = 0; x < w.window().Scale(70) && !found; ++x)
                found = GetPixel(dc, x, y) != ground;
        ReleaseDC(w.hwnd(), dc);
        return found;
    };
    CHECK(w.Pump(1000, inked));
    // Each line where the plan puts it: the second's ink within the second line step, the
    // fourth's within the fourth, none within the third.
    const int step = PlanStep(w);
    std::vector<int> rows;
    {
        HDC dc = GetDC(w.hwnd());
        const COLORREF ground = GetSysColor(COLOR_BTNFACE);
        for (int y = 0; y < w.window().Scale(5 * step); ++y)
            for (int x = 0; x < w.window().Scale(70); ++x)
                if (GetPixel(dc, x, y) != ground) {
                    rows.push_back(y);
                    break;
                }
        ReleaseDC(w.hwnd(), dc);
    }
    REQUIRE_FALSE(rows.empty());
    CHECK(rows.front() >= w.window().Scale(step));
    CHECK(rows.front() < w.window().Scale(2 * step));
    CHECK(rows.back() >= w.window().Scale(3 * step));
    CHECK(rows.back() < w.window().Scale(4 * step));
    CHECK(std::none_of(rows.begin(), rows.end(), [&](int y) {
        return y >= w.window().Scale(2 * step) && y < w.window().Scale(3 * step);
    }));

    // Covered by another window, minimised, restored, and painted again from nothing.
    HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 900, nullptr,
                                 nullptr, nullptr, nullptr);
    w.Pump(100);
    DestroyWindow(cover);
    ShowWindow(w.hwnd(), SW_MINIMIZE);
    w.Pump(100);
    ShowWindow(w.hwnd(), SW_RESTORE);
    RedrawWindow(w.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    w.Pump(100);
    CHECK(w.Pump(1000, inked));

    w.Fill("LARGO", L"7");
    w.Invoke("RESETEA");
    CHECK(w.form().surfaceLines().empty());
    CHECK(w.Pump(1000, [&] { return !inked(); }));
    CHECK(w.Text("RESULTADO").empty());
    CHECK(w.Text("LARGO") == "7");
    w.Invoke("MSG");
    CHECK(w.form().surfaceLines() == std::vector<std::string>{"", " xx M2 yy ML"});
}

TEST_CASE("an overflow shows the error box, titled TORVALEN, and every box keeps its text")
{
    struct Row {
        const char *name;
        std::function<void(HostWindow &)> how;
        const char *box;
        const wchar_t *text;
    };
    const Row rows[] = {
        {"circle", [](HostWindow &w) { w.Click("CIRCULO"); }, "DIAMETRO", L"2E+154"},
        {"circle by its Figuras item", [](HostWindow &w) { ChooseByKeys(w, 1, 2); }, "DIAMETRO", L"2E+154"},
        {"quadrilateral by Alt+D", [](HostWindow &w) { w.Press({{'D', false, true}}); }, "LARGO", L"1E+200"},
        {"triangle, a measure out of range", [](HostWindow &w) { w.Click("TRIANGULO"); }, "BASE", L"1E+309"},
    };
    for (const Row &row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        HostWindow w;
        w.Fill(row.box, row.text);
        w.form().SetText("RESULTADO", "antes");
        {
            MessageBoxWatcher box;
            row.how(w);
            w.Pump(500, [&] { return box.seen > 0; });
            CHECK(box.seen == 1);
            CHECK(box.title == L"TORVALEN");
            CHECK(box.text == L"Se produjo el error 1 en tiempo de ejecuci\u00f3n:\n\nDesbordamiento");
            CHECK(box.button == L"Aceptar");
        }
        REQUIRE(w.errors.size() == 1);
        CHECK(w.errors[0].number == 1);
        CHECK(w.errors[0].description == "Desbordamiento");
        CHECK(w.Text("RESULTADO") == "antes");
        CHECK(w.Text(row.box) == rt::win32::Utf8(row.text));

        // The program goes on.
        w.Fill("DIAMETRO", L"10");
        w.Click("CIRCULO");
        CHECK(w.Text("RESULTADO") == kCircle10);
    }
}

TEST_CASE("whatever a handler throws is reported once, and the program goes on")
{
    struct Row {
        const char *name;
        std::function<void(rt::Form &)> thrower;
        int number;
        const char *description;
    };
    const Row rows[] = {
        {"run-time error", [](rt::Form &) { rt::Raise(rt::ErrorNumber::Overflow); }, 1, "Desbordamiento"},
        {"unknown control", [](rt::Form &f) { f.GetText("NADA"); }, 10, "No existe el control \u00abNADA\u00bb"},
        {"text of a button", [](rt::Form &f) { f.SetText("SALIR", "x"); }, 10,
         "No es un cuadro de texto: \u00abSALIR\u00bb"},
        {"out of memory", [](rt::Form &) { throw std::bad_alloc(); }, 4, "Memoria insuficiente"},
        {"any other exception", [](rt::Form &) { throw std::logic_error("roto"); }, 99, "Error interno: roto"},
    };
    HostWindow w;
    for (const Row &row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        w.errors.clear();
        w.form().SetText("RESULTADO", "antes");
        MessageBoxWatcher box;
        w.form().RunHandler([&] { row.thrower(w.form()); });
        CHECK(box.seen == 1);
        REQUIRE(w.errors.size() == 1);
        CHECK(w.errors[0].number == row.number);
        CHECK(w.errors[0].description == row.description);
        CHECK(box.text == rt::win32::Wide(w.errors[0].text)); // the same report as on Linux
        CHECK(w.Text("RESULTADO") == "antes");
    }
    w.form().SetText("DIAMETRO", "10");
    w.Click("CIRCULO");
    CHECK(w.Text("RESULTADO") == kCircle10);
}

TEST_CASE("SALIR and E&xit end the program at once, with no question")
{
    const Dispatch rows[] = {
        {"SALIR by click", [](HostWindow &w) { w.Click("SALIR"); }, "", ""},
        {"SALIR by Return on it",
         [](HostWindow &w) {
             SetFocus(w.control("SALIR"));
             w.Press({{VK_RETURN}});
         },
         "", ""},
        {"E&xit by the mouse on Archivos, then X", [](HostWindow &w) { ClickMenu(w, 0, {{'X'}}); }, "", ""},
    };
    for (const Dispatch &row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        HostWindow w;
        w.Fill("LARGO", L"5");
        MessageBoxWatcher box;
        row.how(w);
        CHECK(w.Pump(1000, [&] { return w.quitPosted(); }));
        CHECK(w.destroyed());
        CHECK(box.seen == 0);
        CHECK(w.errors.empty());
    }
}

TEST_CASE("opening a menu runs nothing, and closing the window runs no handler")
{
    HostWindow w;
    w.form().SetText("RESULTADO", "igual");
    for (int menu = 0; menu < 4; ++menu) {
        CAPTURE(menu);
        ClickMenu(w, menu, {{VK_ESCAPE}, {VK_ESCAPE}});
    }
    w.Press({{'Y', false, true}, {VK_ESCAPE}, {VK_ESCAPE}});
    CHECK(w.Text("RESULTADO") == "igual");
    CHECK_FALSE(w.destroyed());

    // The close box, as the window system sends it.
    MessageBoxWatcher box;
    SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    CHECK(w.Pump(1000, [&] { return w.quitPosted(); }));
    CHECK(w.destroyed());
    CHECK(box.seen == 0);
    CHECK(w.errors.empty());
    CHECK(w.form().surfaceLines().empty());
}

// The system's menus keep the plan's menu rules for Windows by themselves: the host adds
// nothing, and this checks each rule there.
TEST_CASE("the system's menus keep the plan's menu rules for Windows")
{
    const rt::MenuRules rules = rt::MenuRulesOf(rt::Platform::Windows);
    REQUIRE(rules.native);
    REQUIRE(rules.escape == rt::EscapeInMenu::BackToMenuBar);
    REQUIRE_FALSE(rules.f10OpensList);
    HostWindow w;
    SetMeasures(w);
    w.Pump(50);

    // F10 highlights the first menu, Right moves along the bar, Down opens a menu on its first
    // item, Up wraps round to its last, Return chooses.
    w.form().SetText("RESULTADO", "igual");
    w.Press({{VK_F10}, {VK_RIGHT}, {VK_DOWN}, {VK_UP}, {VK_RETURN}});
    CHECK(w.Text("RESULTADO") == kCircle10);
    // Left from the first menu wraps round to the last, by way of the window's own menu, as
    // every Windows menu bar does.
    w.Press({{VK_F10}, {VK_LEFT}, {VK_LEFT}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}});
    CHECK(w.Text("RESULTADO") == kManual);

    // One Escape goes back to the bar, where a digit types nothing; a second leaves, and the
    // next digit is typed where the focus was.
    SetFocus(w.control("DIAMETRO"));
    w.Pump(50);
    w.Press({{VK_F10}, {VK_DOWN}, {VK_ESCAPE}, {'7'}});
    CHECK(w.Text("DIAMETRO") == "10");
    w.Press({{VK_ESCAPE}, {'7'}});
    CHECK(w.Text("DIAMETRO") == "710"); // at the caret, at the start
    CHECK(w.Focused() == "DIAMETRO");

    // A click outside an open menu closes it and reaches nothing under it.
    w.form().SetText("RESULTADO", "igual");
    RECT circle{};
    GetWindowRect(w.control("CIRCULO"), &circle);
    RECT title{};
    GetMenuItemRect(w.hwnd(), GetMenu(w.hwnd()), 1, &title);
    // Both queued at once: the menu's own loop takes the second.
    HostWindow::QueueClickAt({(title.left + title.right) / 2, (title.top + title.bottom) / 2});
    HostWindow::QueueClickAt({(circle.left + circle.right) / 2, (circle.top + circle.bottom) / 2});
    w.Pump(300);
    CHECK(w.Text("RESULTADO") == "igual");
    CHECK(w.Focused() == "DIAMETRO");
}

// Past the edit control's own default of 32,767 characters. (Wine's edit control takes about
// half a minute over a paste of 100,000, as the Linux test pastes.)
TEST_CASE("no text box limits its text: a paste of 40,000 characters is copied whole")
{
    HostWindow w;
    const std::wstring text = L"7" + std::wstring(39999, L'0');
    PutOnClipboard(text);

    w.Click("LARGO");
    w.Press({{'V', true}});
    CHECK(w.Text("LARGO").size() == text.size());
    CHECK(w.Text("ANCHO") == rt::win32::Utf8(text));
    MessageBoxWatcher box;
    w.Click("CUADRILATERO"); // 7E+39999: beyond the doubles
    w.Pump(500, [&] { return box.seen > 0; });
    CHECK(box.seen == 1);
}

namespace {

// What the host asked of the system for screen readers, in order: Wine passes the live-region
// event to no hook, so the calls themselves are recorded.
struct LiveCall {
    std::string what; // "property" or "event"
    HWND hwnd;
    std::string text; // the control's text at that moment: what a reader would read
    DWORD event = 0;
    LONG object = 0, child = 0;
    GUID property{};
    VARTYPE type = VT_EMPTY;
    LONG value = 0;
};
std::vector<LiveCall> gLive;

std::string TextOf(HWND hwnd)
{
    std::wstring text(std::size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return rt::win32::Utf8(text);
}

HRESULT RecordProperty(HWND control, const GUID &property, const VARIANT &value)
{
    LiveCall c{"property", control, TextOf(control)};
    c.property = property;
    c.type = value.vt;
    c.value = value.lVal;
    gLive.push_back(c);
    return S_OK;
}

void RecordNotify(DWORD event, HWND hwnd, LONG object, LONG child)
{
    LiveCall c{"event", hwnd, TextOf(hwnd)};
    c.event = event;
    c.object = object;
    c.child = child;
    gLive.push_back(c);
}

// The recording calls for one test's life.
struct RecordedLiveRegion {
    rt::win32::LiveRegionCalls saved = rt::win32::LiveRegion();
    RecordedLiveRegion()
    {
        gLive.clear();
        rt::win32::LiveRegion() = {RecordProperty, RecordNotify};
    }
    ~RecordedLiveRegion() { rt::win32::LiveRegion() = saved; }
};

} // namespace

TEST_CASE("each sentence written raises one live-region change of the result box, marked polite before the first")
{
    RecordedLiveRegion live;
    HostWindow w;
    const HWND box = w.control("RESULTADO");
    w.Fill("DIAMETRO", L"10");
    w.Fill("RESULTADO", L"escrito"); // what the user types is no announcement
    CHECK(gLive.empty());

    std::vector<std::string> sentences;
    w.Click("CIRCULO");
    sentences.push_back(w.Text("RESULTADO"));
    w.Click("CIRCULO"); // the same sentence again is raised again
    sentences.push_back(w.Text("RESULTADO"));
    w.Fill("DIAMETRO", L"2");
    w.Press({{'R', false, true}});
    sentences.push_back(w.Text("RESULTADO"));
    w.Press({{'Y', false, true}, {'M'}}); // a menu item writes too
    sentences.push_back(w.Text("RESULTADO"));
    w.Press({{'Y', false, true}, {'A'}}); // emptied: nothing to read
    CHECK(w.Text("RESULTADO").empty());
    CHECK(sentences[0] == kCircle10);
    CHECK(sentences[1] == kCircle10);
    CHECK(sentences[2] != kCircle10);
    CHECK(sentences[3] == kManual);

    REQUIRE(gLive.size() == sentences.size() + 1);
    const LiveCall &mark = gLive[0];
    CHECK(mark.what == "property");
    CHECK(mark.hwnd == box);
    CHECK(IsEqualGUID(mark.property, rt::win32::kLiveSettingProperty));
    CHECK(mark.type == VT_I4);
    CHECK(mark.value == 1); // Polite
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        CAPTURE(i);
        const LiveCall &raised = gLive[i + 1];
        CHECK(raised.what == "event");
        CHECK(raised.event == DWORD(EVENT_OBJECT_LIVEREGIONCHANGED));
        CHECK(raised.hwnd == box);
        CHECK(raised.object == OBJID_CLIENT);
        CHECK(raised.child == CHILDID_SELF);
        CHECK(raised.text == sentences[i]); // the box holds the whole sentence when it is raised
    }
    CHECK(w.errors.empty());
}
