// The test page's additions to the program: pressing a hidden button through the form, which
// nothing on the page can do, so that the tests reach every row of the binding table; two
// reports at once, which no handler of TORVALEN's raises; the plan itself, for the tests to
// hold each element against; and a small made-up form in place of the window, whose access keys
// are accented letters, which the real window has none of.
#include "form.h"
#include "web/markup.h"
#include "web/page.h"
#include "web/start.h"

#include <emscripten/bind.h>

#include <string>

using emscripten::val;

namespace {

bool PressHidden(const std::string &name)
{
    rt::web::Page *page = rt::web::ShownPage();
    if (!page)
        return false;
    const rt::ControlPlan *c = page->form().plan().find(name);
    if (!c || c->visible || c->kind != rt::ControlKind::Button)
        return false;
    page->form().Deliver(c->number, rt::Event::Click);
    return true;
}

void ReportTwice(const std::string &first, const std::string &second)
{
    if (rt::web::Page *page = rt::web::ShownPage()) {
        page->ShowError(rt::ReportOf(1, first, "TORVALEN"));
        page->ShowError(rt::ReportOf(1, second, "TORVALEN"));
    }
}

// The shown page's plan: each control's name, kind, place, whether it shows or fits its
// caption, what it is spoken as and its label, and the tab order by name.
val PlanOfPage()
{
    rt::web::Page *page = rt::web::ShownPage();
    if (!page)
        return val::null();
    const rt::WindowPlan &plan = page->form().plan();
    val controls = val::array();
    for (const rt::ControlPlan &c : plan.controls) {
        val control = val::object();
        control.set("name", c.name);
        control.set("rect", val::array(std::vector<int>{c.rect.x, c.rect.y, c.rect.width, c.rect.height}));
        control.set("visible", c.visible);
        control.set("fitToCaption", c.fitToCaption);
        control.set("selectOnTab", c.selectOnTab);
        control.set("kind", int(c.kind));
        control.set("spokenName", c.spokenName);
        control.set("label", c.label >= 0 ? val(plan.controls[std::size_t(c.label)].name) : val::null());
        control.set("spokenByLabel", c.spokenByLabel);
        control.set("textTop", c.textTop);
        controls.call<void>("push", control);
    }
    val tabOrder = val::array();
    for (const int i : plan.tabOrder)
        tabOrder.call<void>("push", plan.controls[std::size_t(i)].name);
    val out = val::object();
    out.set("controls", controls);
    out.set("tabOrder", tabOrder);
    out.set("surfaceLineStep", plan.surfaceLineStep);
    return out;
}

// A box and two buttons, "&Ñandú" and "&Óvalo", and a menu "&Úsese" with an item "&Árbol": each
// writes its caption into the box.
class Accented : public rt::Form {
public:
    void Nandu() { SetText("Eco", "\u00d1and\u00fa"); }
    void Ovalo() { SetText("Eco", "\u00d3valo"); }
    void Arbol() { SetText("Eco", "\u00c1rbol"); }
    static constexpr rt::Binding<Accented> kBindings[] = {
        {"Nandu", rt::Event::Click, &Accented::Nandu},
        {"Ovalo", rt::Event::Click, &Accented::Ovalo},
        {"Arbol", rt::Event::Click, &Accented::Arbol},
    };
};

rt::ObjectRecord Record(rt::Kind kind, const char *name, const char *caption, int left, int top, int tab)
{
    rt::ObjectRecord o;
    o.kind = kind;
    o.name = name;
    if (caption)
        o.caption = std::string(caption);
    o.place = rt::Place{left * 15, top * 15, 80 * 15, 25 * 15};
    if (tab >= 0)
        o.tabIndex = tab;
    return o;
}

void ShowAccented()
{
    rt::Description d;
    d.objects = {Record(rt::Kind::Window, "Acentos", "Acentos", 10, 10, -1),
                 Record(rt::Kind::TextBox, "Eco", nullptr, 10, 10, 0),
                 Record(rt::Kind::CommandButton, "Nandu", "&\u00d1and\u00fa", 10, 40, 1),
                 Record(rt::Kind::CommandButton, "Ovalo", "&\u00d3valo", 100, 40, 2),
                 Record(rt::Kind::Menu, "Usese", "&\u00dasese", 0, 0, -1),
                 Record(rt::Kind::Menu, "Arbol", "&\u00c1rbol", 0, 0, -1)};
    d.objects[0].place = rt::Place{0, 0, 200 * 15, 100 * 15};
    d.objects[4].place.reset();
    d.objects[4].opensList = true;
    d.objects[5].place.reset();
    d.objects[5].parent = 4;
    for (std::size_t i = 0; i < d.objects.size(); ++i)
        d.objects[i].number = int(i);

    static Accented form; // the page outlives this call
    form.Load(d, rt::Program{{"ACENTOS", "1", "acentos"}, {}, {}, {}});
    form.Bind(std::span<const rt::Binding<Accented>>(Accented::kBindings));
    // Its elements in place of the window's; the page's style sheet has no rules for them,
    // which keys do not need.
    val::global("document")["body"].set("innerHTML", rt::web::MarkupOf(form.plan(), "ACENTOS").body);
    rt::web::Start(form);
}

} // namespace

EMSCRIPTEN_BINDINGS(torvalen_test_hooks)
{
    emscripten::function("pressHidden", &PressHidden);
    emscripten::function("reportTwice", &ReportTwice);
    emscripten::function("planOfPage", &PlanOfPage);
    emscripten::function("showAccented", &ShowAccented);
}
