/*
 * Connects a window plan, its event handlers and the host that shows it. Load builds the plan;
 * binding resolves control and menu-item names to object numbers through that plan, so it must
 * come after Load. Deliver looks up a handler and runs it through RunHandler, which turns
 * EndProgram into a host quit and any other exception into an ErrorReport the host shows. Text
 * access goes to the host for a box that has an element and to hiddenTexts_ for one that has none.
 * Calls that reach host() throw unless Attach came first.
 */
#include "form.h"

#include "runtime_error.h"

#include <new>

namespace rt {
namespace {

// Thrown by EndProgram and caught only at the event boundary, so that nothing of the
// handler runs after it. Deliberately not a std::exception.
struct EndRequest {};

} // namespace

Form::Form() = default;
Form::~Form() = default;

void Form::Load(const Program &program)
{
    // Errors from decoding propagate before the plan is touched.
    Load(DecodeDescription(program.description), program);
}

void Form::Load(const Description &description, const Program &program)
{
    // Replaces the plan only; handlers_ and hiddenTexts_ stay as they are.
    plan_ = MakePlan(description, program.spoken, program.icon);
    identity_ = program.identity;
}

void Form::BindHandler(std::string_view control, Event event, std::function<void()> handler)
{
    // A click binds only to a button and a change only to a text or result box. A menu item is
    // looked up only when no control has the name and the event is a click; if several items share
    // the name, the last one found is bound. Binding a pair again replaces its handler.
    int object = -1;
    if (const ControlPlan *c = plan_.find(control)) {
        const bool fits = event == Event::Click ? c->kind == ControlKind::Button
                                                : c->kind == ControlKind::TextBox || c->kind == ControlKind::ResultBox;
        if (fits)
            object = c->number;
    } else if (event == Event::Click) {
        for (const MenuPlan &menu : plan_.menus)
            for (const MenuItemPlan &item : menu.items)
                if (item.name == control)
                    object = item.number;
    }
    if (object < 0)
        RaiseMissing(Missing::Event, control);
    handlers_[{object, event}] = std::move(handler);
}

bool Form::Bound(int object, Event event) const
{
    return handlers_.contains({object, event});
}

// An event with no handler bound is ignored.
void Form::Deliver(int object, Event event)
{
    const auto it = handlers_.find({object, event});
    if (it != handlers_.end())
        RunHandler(it->second);
}

Host &Form::host() const
{
    // Reached when a host call comes before Attach.
    if (!host_)
        throw RuntimeError(ErrorNumber::Internal, "La ventana no se ha mostrado");
    return *host_;
}

const ControlPlan &Form::textBox(std::string_view control) const
{
    const ControlPlan *c = plan_.find(control);
    if (!c)
        RaiseMissing(Missing::Control, control);
    // An unknown name and a control of another kind are reported as different missing things.
    if (c->kind != ControlKind::TextBox && c->kind != ControlKind::ResultBox)
        RaiseMissing(Missing::TextBox, control);
    return *c;
}

std::string Form::GetText(std::string_view control) const
{
    const ControlPlan &box = textBox(control);
    // A box with no element reads its kept text, or an empty string if nothing was ever written.
    if (!plan_.hasElement(plan_.indexOf(box.name))) {
        const auto kept = hiddenTexts_.find(box.number);
        return kept == hiddenTexts_.end() ? std::string() : kept->second;
    }
    return host().Text(box);
}

void Form::SetText(std::string_view control, std::string_view text)
{
    const ControlPlan &box = textBox(control);
    // For a box with an element, the host raises the change event, as Host::SetText promises.
    if (plan_.hasElement(plan_.indexOf(box.name))) {
        host().SetText(box, text);
        // Once per write, the same text again included; typing never comes this way.
        if (const std::optional<Announcement> said = AnnouncementOf(box, text))
            host().Announce(box, said->text);
        return;
    }
    // No host holds it: its change event follows here, as a host's would for a new text.
    std::string &kept = hiddenTexts_[box.number];
    if (kept == text)
        return;
    kept = std::string(text);
    Deliver(box.number, Event::Change);
}

// Only text items are drawn; Nothing adds nothing. {"a", Nothing, "b"} prints "ab". The line is
// stored even when it is empty, so the next print goes lower, but the host is told only when
// something was drawn.
void Form::PrintItems(std::initializer_list<PrintItem> items)
{
    std::string line;
    for (const PrintItem &item : items)
        if (const auto *text = std::get_if<std::string_view>(&item))
            line += *text;
    const bool drawn = !line.empty();
    lines_.push_back(std::move(line));
    if (drawn && host_)
        host_->SurfaceChanged();
}

void Form::ClearSurface()
{
    lines_.clear();
    if (host_)
        host_->SurfaceChanged();
}

void Form::EndProgram()
{
    // Unwinds the running handler up to the catch in RunHandler.
    throw EndRequest{};
}

ErrorReport ReportOf(int number, std::string_view description, std::string_view title)
{
    ErrorReport r;
    r.number = number;
    r.description = std::string(description);
    r.title = std::string(title);
    r.text = texts::RuntimeErrorText(number, description);
    return r;
}

// The rethrow lets the catches sort the error; RuntimeError is tried first, and std::bad_alloc
// before std::exception, which it derives from. Any other std::exception becomes an internal error
// with its what() appended.
ErrorReport ReportOf(std::exception_ptr error, std::string_view title)
{
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeError &e) {
        return ReportOf(e.code(), e.description(), title);
    } catch (const std::bad_alloc &) {
        return ReportOf(static_cast<int>(ErrorNumber::OutOfMemory), DescriptionOf(ErrorNumber::OutOfMemory), title);
    } catch (const std::exception &e) {
        return ReportOf(static_cast<int>(ErrorNumber::Internal),
                        std::string(DescriptionOf(ErrorNumber::Internal)) + ": " + e.what(), title);
    } catch (...) {
        return ReportOf(static_cast<int>(ErrorNumber::Internal), DescriptionOf(ErrorNumber::Internal), title);
    }
}

void Form::RunHandler(const std::function<void()> &handler)
{
    // The report is built inside the catch but shown after it, so onError sees each report before
    // the host shows it.
    std::optional<ErrorReport> report;
    try {
        handler();
    } catch (const EndRequest &) {
        host().Quit();
    } catch (...) {
        report = ReportOf(std::current_exception(), identity_.name);
    }
    if (report) {
        if (onError)
            onError(*report);
        host().ShowError(*report);
    }
}

} // namespace rt
