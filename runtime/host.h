// What the form run time asks of the host that shows its window with a toolkit's native
// controls. The host builds them from the window plan, delivers their clicks and changes back to
// rt::Form::Deliver, and answers these calls. No toolkit type crosses this line.
#pragma once

#include <string>
#include <string_view>

namespace rt {

struct ControlPlan;

// A run-time error as the user is told of it.
struct ErrorReport {
    int number = 0;
    std::string description; // "Desbordamiento"
    std::string title;       // the program's name
    std::string text;        // the whole message
};

class Host {
public:
    // The whole text of a text box, UTF-8.
    virtual std::string Text(const ControlPlan &box) const = 0;
    // Replaces the whole text of a text box; its change event follows as for typing.
    virtual void SetText(const ControlPlan &box, std::string_view text) = 0;
    // The printed lines changed: draw the window surface again.
    virtual void SurfaceChanged() = 0;
    // Tells the user of a run-time error and waits until it is dismissed; the program goes on.
    virtual void ShowError(const ErrorReport &report) = 0;
    // Takes the window down and ends the event loop.
    virtual void Quit() = 0;

protected:
    ~Host() = default;
};

} // namespace rt
