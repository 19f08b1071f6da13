// The form run time's window, without any toolkit: the plan built from the window description,
// the table that binds each (control, event) to a handler, the event boundary, text access by
// control name and the window surface's printed lines. A host shows it and delivers its events.
#pragma once

#include "description.h"
#include "host.h"
#include "plan.h"

#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rt {

enum class Event { Click, Change };

template <class W>
struct Binding {
    std::string_view control;
    Event event;
    void (W::*handler)();
};

// Who the program is, as its build names it.
struct ProgramIdentity {
    std::string_view name;      // "TORVALEN": message titles, the application's name
    std::string_view version;   // "1.00"
    std::string_view desktopId; // the desktop entry and icons are installed under it
};

// All that a program hands the run time at start-up.
struct Program {
    ProgramIdentity identity;
    std::span<const std::uint8_t> description; // the window description block
    std::span<const std::uint8_t> icon;        // the program icon, an ICO file
    std::span<const AccessibleText> spoken;
};

// One item for PrintItems: a text, or a value that holds nothing (drawn as nothing).
using PrintItem = std::variant<std::monostate, std::string_view>;
inline constexpr std::monostate Nothing{};

class Form {
public:
    Form();
    virtual ~Form();
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    // ---- For the handlers ----

    // Text of a text box, UTF-8. An unknown name, or a control that is no text box, raises. A
    // hidden box's text is kept here, since no host makes it.
    std::string GetText(std::string_view control) const;
    void SetText(std::string_view control, std::string_view text);
    // Draws the items one after another on the window surface, then moves a line lower.
    void PrintItems(std::initializer_list<PrintItem> items);
    // Erases everything drawn and sends the print position back to the top-left.
    void ClearSurface();
    // Ends the program: nothing of the running handler runs after it.
    [[noreturn]] void EndProgram();

    // ---- For the start-up routine and the hosts ----

    // Decodes the block and plans the window; raises RuntimeError on a bad block.
    void Load(const Program &program);
    void Load(const Description &description, const Program &program);
    // Binds every row of the table; a name that is no control or menu item raises.
    template <class W>
    void Bind(std::span<const Binding<W>> bindings)
    {
        for (const Binding<W> &b : bindings) {
            auto handler = b.handler;
            BindHandler(b.control, b.event, [this, handler] { (static_cast<W *>(this)->*handler)(); });
        }
    }
    void Attach(Host &host) { host_ = &host; }

    const WindowPlan &plan() const { return plan_; }
    const ProgramIdentity &identity() const { return identity_; }
    // Whether an event of the object with this number runs a handler.
    bool Bound(int object, Event event) const;
    // An event of the object with this number: runs its handler, if any, inside the boundary.
    void Deliver(int object, Event event);
    // The event boundary: runs a handler and reports any error it raises. A handler that ends
    // the program quits the host.
    void RunHandler(const std::function<void()> &handler);

    // The lines printed on the window surface, top first; the next goes below the last.
    const std::vector<std::string> &surfaceLines() const { return lines_; }

    // Called with every report before the host shows it (tests and the soak watch it).
    std::function<void(const ErrorReport &)> onError;

private:
    void BindHandler(std::string_view control, Event event, std::function<void()> handler);
    const ControlPlan &textBox(std::string_view control) const;
    Host &host() const;

    WindowPlan plan_;
    ProgramIdentity identity_;
    Host *host_ = nullptr;
    std::map<std::pair<int, Event>, std::function<void()>> handlers_;
    std::vector<std::string> lines_;
    std::map<int, std::string> hiddenTexts_; // by object number: the boxes no host holds
};

// Plans the program's window in a form of class W and binds W's table, W::kBindings.
template <class W>
void Prepare(W &form, const Program &program)
{
    form.Load(program);
    form.Bind(std::span<const Binding<W>>(W::kBindings));
}

// The text of the report of a run-time error, as every host shows it.
ErrorReport ReportOf(int number, std::string_view description, std::string_view title);
// The report of any error caught, at the event boundary or at start-up: a run-time error's own,
// out of memory for a failed allocation, an internal error for anything else.
ErrorReport ReportOf(std::exception_ptr error, std::string_view title);

} // namespace rt
