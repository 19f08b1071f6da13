// The form run time's core with the real window class and a host that only records: the binding
// table, the boxes each command reads and in which order, the event boundary's reports, the
// surface's lines and the end of the program. No toolkit is involved.
#include "fake_host.h"
#include "form.h"
#include "program.h"
#include "runtime_error_check.h"
#include "torvalen.h"

#include <doctest/doctest.h>

#include <exception>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Each test builds its own fixture, so the host's records (reads, writes, reports, quits,
// announcements) start empty. The constructor prepares the form with the real program before it
// attaches the recording host.
struct Fixture {
    TORVALEN form;
    FakeHost host;
    Fixture()
    {
        rt::Prepare(form, torvalen::Program());
        form.Attach(host);
    }
    // Looks the name up among the controls first, then among each menu and its items, so controls,
    // menus and items all resolve through this one call. A miss ends the test case at once; the -1
    // after it only satisfies the return type.
    int number(std::string_view name) const
    {
        if (const rt::ControlPlan *c = form.plan().find(name))
            return c->number;
        for (const rt::MenuPlan &m : form.plan().menus) {
            if (m.name == name)
                return m.number;
            for (const rt::MenuItemPlan &i : m.items)
                if (i.name == name)
                    return i.number;
        }
        FAIL("no object " << name);
        return -1;
    }
    // Sends a click by object number, the same path a host uses, so the binding table alone
    // decides what runs.
    void click(std::string_view name) { form.Deliver(number(name), rt::Event::Click); }
    // Uses count and at rather than operator[], so asking for the result never adds an empty
    // RESULTADO entry to the host's texts.
    std::string result() const { return host.texts.count("RESULTADO") ? host.texts.at("RESULTADO") : ""; }
};

// The tail of every result sentence, appended to the expected circle sentence below.
const std::string kClosing = " en base a las medidas indicadas en sus respectivos recuadros";

} // namespace

// Sixteen controls bound to Click plus LARGO bound to Change make the seventeen rows. Each click
// control is also checked not to answer Change, while boxes, labels, the picture and the four
// top-level menus answer neither event.
TEST_CASE("the binding table: exactly its seventeen rows run a handler")
{
    Fixture f;
    const Strings clicks{"CUADRILATERO", "TRIANGULO", "CIRCULO", "SALIR", "NOAUN", "RESETEA",
                         "MSG", "Salir2", "Cuadrilatero2", "Triangulo2", "Circulo2", "Cuadrilatero3",
                         "Triangulo3", "Circulo3", "Manual", "About"};
    for (const std::string &name : clicks) {
        CAPTURE(name);
        CHECK(f.form.Bound(f.number(name), rt::Event::Click));
        CHECK_FALSE(f.form.Bound(f.number(name), rt::Event::Change));
    }
    CHECK(f.form.Bound(f.number("LARGO"), rt::Event::Change));
    for (const char *name : {"ANCHO", "BASE", "ALTURA", "DIAMETRO", "RESULTADO", "Picture1", "Label1", "Label7",
                             "Archivos", "Figuras", "Graficos", "Ayudas"}) {
        CAPTURE(name);
        CHECK_FALSE(f.form.Bound(f.number(name), rt::Event::Click));
        CHECK_FALSE(f.form.Bound(f.number(name), rt::Event::Change));
    }
    CHECK_FALSE(f.form.Bound(0, rt::Event::Click)); // the window itself
}

// A fresh fixture per row keeps each command's reads apart. With every box empty, no row may
// produce a report. The quadrilateral reads each of its two boxes twice: ANCHO then LARGO, then
// LARGO then ANCHO.
TEST_CASE("each command reads its boxes once each, in its order; the quadrilateral twice")
{
    struct Row {
        const char *command;
        Strings reads;
    };
    for (const Row &row : {Row{"CIRCULO", {"DIAMETRO"}}, Row{"Circulo2", {"DIAMETRO"}},
                           Row{"CUADRILATERO", {"ANCHO", "LARGO", "LARGO", "ANCHO"}},
                           Row{"Cuadrilatero2", {"ANCHO", "LARGO", "LARGO", "ANCHO"}},
                           Row{"TRIANGULO", {"ALTURA", "BASE"}}, Row{"Triangulo2", {"ALTURA", "BASE"}},
                           Row{"Manual", {}}, Row{"Circulo3", {}}, Row{"MSG", {}}, Row{"RESETEA", {}}}) {
        CAPTURE(row.command);
        Fixture f;
        f.click(row.command);
        CHECK(f.host.reads == row.reads);
        CHECK(f.host.reports.empty());
    }
}

// 1E+200 times 1E+200 is 1E+400, past the largest double near 1.8E+308. The reads stop after ANCHO
// and LARGO, so nothing after the failing step runs: there is no write, RESULTADO keeps 'antes',
// and one report carries number 1 under the program's title.
TEST_CASE("an overflow at the quadrilateral's area: no second read, the result box unchanged, one report")
{
    Fixture f;
    f.host.texts = {{"LARGO", "1E+200"}, {"ANCHO", "1E+200"}, {"RESULTADO", "antes"}};
    f.click("CUADRILATERO");
    CHECK(f.host.reads == Strings{"ANCHO", "LARGO"});
    CHECK(f.result() == "antes");
    CHECK(f.host.writes.empty());
    REQUIRE(f.host.reports.size() == 1);
    CHECK(f.host.reports[0].number == 1);
    CHECK(f.host.reports[0].description == "Desbordamiento");
    CHECK(f.host.reports[0].title == "TORVALEN");
    CHECK(f.host.reports[0].text == "Se produjo el error 1 en tiempo de ejecuci\u00f3n:\n\nDesbordamiento");
}

// Two fixtures with the same boxes run the button and its menu item separately, so neither sees
// the other's writes, and their results and report counts must match. In the last row, 2E+154
// squared is 4E+308, past the largest double, so that row compares how both paths fail.
TEST_CASE("a menu item writes exactly what its button writes, and fails as it fails")
{
    struct Row {
        const char *button, *item;
        std::map<std::string, std::string, std::less<>> boxes;
    };
    for (const Row &row : {Row{"CIRCULO", "Circulo2", {{"DIAMETRO", "10"}}},
                           Row{"CUADRILATERO", "Cuadrilatero2", {{"LARGO", "5"}, {"ANCHO", "3"}}},
                           Row{"TRIANGULO", "Triangulo2", {{"BASE", "4"}, {"ALTURA", "5"}}},
                           Row{"CIRCULO", "Circulo2", {{"DIAMETRO", "2E+154"}}}}) {
        CAPTURE(row.item);
        Fixture byButton, byItem;
        byButton.host.texts = byItem.host.texts = row.boxes;
        byButton.click(row.button);
        byItem.click(row.item);
        CHECK(byItem.result() == byButton.result());
        CHECK(byItem.host.reports.size() == byButton.host.reports.size());
    }
    // With diameter 10, the area pi times 25 is 78.54 and is written as 79, and the perimeter pi
    // times 10 is 31.42 and is written as 31. The sentence therefore shows whole numbers.
    Fixture f;
    f.host.texts = {{"DIAMETRO", "10"}};
    f.click("Circulo2");
    CHECK(f.result() == "Para el CIRCULO la superficie es: 79 m2, y el per\u00edmetro es: 31 ml," + kClosing);
}

// One fixture serves all five texts. Each change overwrites ANCHO with LARGO's text exactly as
// typed, including the empty, non-numeric and comma-decimal texts, with no conversion.
TEST_CASE("the copy of LARGO into ANCHO, unchanged")
{
    Fixture f;
    for (const char *text : {"1", "12", "", "abc", "2,5"}) {
        f.host.texts["LARGO"] = text;
        f.form.Deliver(f.number("LARGO"), rt::Event::Change);
        CHECK(f.host.texts["ANCHO"] == text);
    }
}

// Surface lines accumulate: each MSG adds an empty line and the sample line, so two clicks give
// four lines. RESETEA empties both the surface and the result box.
TEST_CASE("the surface: MSG draws an empty line and the sample line; RESET clears it")
{
    Fixture f;
    f.click("MSG");
    f.click("MSG");
    CHECK(f.form.surfaceLines() == Strings{"", " xx M2 yy ML", "", " xx M2 yy ML"});
    CHECK(f.result().size() == 133); // 132 characters, the í taking two bytes
    f.click("RESETEA");
    CHECK(f.form.surfaceLines().empty());
    CHECK(f.result().empty());
    f.click("MSG");
    CHECK(f.form.surfaceLines() == Strings{"", " xx M2 yy ML"});
    // Only a lower bound is required, so the exact number of repaints for each change is left
    // open.
    CHECK(f.host.repaints >= 3);
}

// Both the button and the menu item end the program through the host: one quit, with no write and
// no report on the way.
TEST_CASE("SALIR and E&xit end the program at once: the host quits, nothing is written")
{
    for (const char *exit : {"SALIR", "Salir2"}) {
        CAPTURE(exit);
        Fixture f;
        f.click(exit);
        CHECK(f.host.quits == 1);
        CHECK(f.host.writes.empty());
        CHECK(f.host.reports.empty());
    }
}

// RunHandler is the event boundary. Each row throws inside it, and the boundary turns the error
// into exactly one report without ending the program. A runtime error keeps its own number; a
// missing control and a control of the wrong kind both map to 10 with different texts; bad_alloc
// maps to 4; any other standard exception maps to 99 with its message.
TEST_CASE("the event boundary reports every error with its number and text")
{
    struct Row {
        std::function<void(rt::Form &)> thrower;
        int number;
        std::string description;
    };
    const Row rows[] = {
        {[](rt::Form &) { rt::Raise(rt::ErrorNumber::Overflow); }, 1, "Desbordamiento"},
        {[](rt::Form &f) { f.GetText("NADA"); }, 10, "No existe el control \u00abNADA\u00bb"},
        {[](rt::Form &f) { f.SetText("SALIR", "x"); }, 10, "No es un cuadro de texto: \u00abSALIR\u00bb"},
        {[](rt::Form &) { throw std::bad_alloc(); }, 4, "Memoria insuficiente"},
        {[](rt::Form &) { throw std::logic_error("roto"); }, 99, "Error interno: roto"},
    };
    for (const Row &row : rows) {
        CAPTURE(row.description);
        Fixture f;
        f.form.RunHandler([&] { row.thrower(f.form); });
        REQUIRE(f.host.reports.size() == 1);
        CHECK(f.host.reports[0].number == row.number);
        CHECK(f.host.reports[0].description == row.description);
        CHECK(f.host.quits == 0);
    }
}

// The start-up routines of every host report what stops the window with the same words.
TEST_CASE("a report of any error caught, as at start-up: title, number and the whole text")
{
    struct Row {
        std::function<void()> thrower;
        int number;
        std::string description;
    };
    // ReportOf works on a captured exception_ptr. A thrown value that is not a std::exception,
    // such as the int 7, still maps to 99, but with no message after 'Error interno'.
    const Row rows[] = {
        {[] { throw rt::RuntimeError(rt::ErrorNumber::BadDescription, "Dañada"); }, 20, "Dañada"},
        {[] { rt::RaiseMissing(rt::Missing::MenuItem, "Nada2"); }, 10, "No existe el elemento de menú «Nada2»"},
        {[] { rt::RaiseMissing(rt::Missing::Event, "Label1"); }, 10, "No hay evento que enlazar en «Label1»"},
        {[] { throw std::bad_alloc(); }, 4, "Memoria insuficiente"},
        {[] { throw std::runtime_error("x"); }, 99, "Error interno: x"},
        {[] { throw 7; }, 99, "Error interno"},
    };
    for (const Row &row : rows) {
        CAPTURE(row.description);
        // Catching with catch(...) and keeping current_exception does what a start-up routine must
        // do, since no handler boundary surrounds it.
        std::exception_ptr caught;
        try {
            row.thrower();
        } catch (...) {
            caught = std::current_exception();
        }
        const rt::ErrorReport r = rt::ReportOf(caught, "TORVALEN");
        CHECK(r.title == "TORVALEN");
        CHECK(r.number == row.number);
        CHECK(r.description == row.description);
        // The whole text is built from the number and the description in one fixed pattern, the
        // same pattern the handler boundary produced in the overflow test.
        CHECK(r.text == "Se produjo el error " + std::to_string(row.number) + " en tiempo de ejecución:\n\n" +
                            row.description);
    }
}

// Broken skips Prepare: it loads the real program's description and binds one row at a time. Three
// rows fail: an unknown name, a label with no click event, and a button given Change. Each fails
// with UnknownControl and the same 'no event to bind' wording, naming the row's control.
TEST_CASE("a table naming what the window lacks cannot be bound")
{
    struct Broken : rt::Form {
        void Nothing() {}
    };
    for (const rt::Binding<Broken> &row : {rt::Binding<Broken>{"NADA", rt::Event::Click, &Broken::Nothing},
                                           rt::Binding<Broken>{"Label1", rt::Event::Click, &Broken::Nothing},
                                           rt::Binding<Broken>{"CIRCULO", rt::Event::Change, &Broken::Nothing}}) {
        CAPTURE(row.control);
        Broken form;
        form.Load(torvalen::Program());
        // The span covers only this row, so each binding is tried alone.
        CHECK_RUNTIME_ERROR(form.Bind(std::span<const rt::Binding<Broken>>(&row, 1)), rt::ErrorNumber::UnknownControl,
                            "No hay evento que enlazar en \u00ab" + std::string(row.control) + "\u00bb");
    }
}

TEST_CASE("a hidden box has no element: the form keeps its text, and a new text runs its change")
{
    struct WithHiddenBox : rt::Form {
        int changes = 0;
        void Changed() { ++changes; }
    };
    // The description is built by hand: a window and two text boxes, one of them hidden. The form
    // is bound before the host is attached, and the empty Program adds no handlers beyond the one
    // binding given here.
    rt::Description d;
    const auto add = [&](rt::Kind kind, const char *name, bool visible) {
        rt::ObjectRecord o;
        o.kind = kind;
        o.name = name;
        // Numbers follow push order, so the window is 0 and the boxes are 1 and 2.
        o.number = int(d.objects.size());
        o.visible = visible;
        d.objects.push_back(o);
    };
    add(rt::Kind::Window, "F", true);
    add(rt::Kind::TextBox, "Oculta", false);
    add(rt::Kind::TextBox, "Vista", true);
    WithHiddenBox form;
    form.Load(d, rt::Program{});
    const rt::Binding<WithHiddenBox> bindings[] = {{"Oculta", rt::Event::Change, &WithHiddenBox::Changed}};
    form.Bind(std::span<const rt::Binding<WithHiddenBox>>(bindings));
    FakeHost host;
    form.Attach(host);

    // Before any write, the hidden box's text is empty; the form answers from its own copy, not
    // from the host.
    CHECK(form.GetText("Oculta").empty());
    form.SetText("Oculta", "uno");
    CHECK(form.GetText("Oculta") == "uno");
    CHECK(form.changes == 1);
    form.SetText("Oculta", "uno"); // the same text: no change
    CHECK(form.changes == 1);
    // Clearing to empty is a change from 'uno', so the handler runs a second time.
    form.SetText("Oculta", "");
    CHECK(form.changes == 2);
    form.SetText("Vista", "dos");
    CHECK(form.GetText("Vista") == "dos");
    // The host is asked about the shown box alone.
    CHECK(host.writes == Strings{"Vista=dos"});
    CHECK(host.reads == Strings{"Vista"});
}

// The first two clicks use LARGO 3 and ANCHO 4, and both are announced even though the sentence
// repeats. The LARGO change copies 6 into ANCHO, so Cuadrilatero2 computes with 6 and 6 and gives
// a different sentence. The REQUIRE guards that difference before the list of announcements is
// compared.
TEST_CASE("each write of the result box by a handler is announced once, whole; typing and clearing are not")
{
    Fixture f;
    f.host.texts = {{"LARGO", "3"}, {"ANCHO", "4"}};
    f.click("CUADRILATERO");
    const std::string first = f.result();
    f.click("CUADRILATERO"); // the same sentence again is heard again
    f.host.texts["ANCHO"] = "5";
    f.form.Deliver(f.number("ANCHO"), rt::Event::Change); // typed: no handler, nothing heard
    f.host.texts["LARGO"] = "6";
    f.form.Deliver(f.number("LARGO"), rt::Event::Change); // its handler copies into ANCHO: not the result box
    f.click("Cuadrilatero2");
    const std::string second = f.result();
    REQUIRE(first != second);
    f.click("RESETEA"); // clears the box: nothing to say
    CHECK(f.host.announced == Strings{"RESULTADO=" + first, "RESULTADO=" + first, "RESULTADO=" + second});
}
