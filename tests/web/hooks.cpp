// The test page's additions to the program: pressing a hidden button through the form, which
// nothing on the page can do, so that the tests reach every row of the binding table; and two
// reports at once, which no handler of TORVALEN's raises.
#include "form.h"
#include "web/page.h"

#include <emscripten/bind.h>

#include <string>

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

} // namespace

EMSCRIPTEN_BINDINGS(torvalen_test_hooks)
{
    emscripten::function("pressHidden", &PressHidden);
    emscripten::function("reportTwice", &ReportTwice);
}
