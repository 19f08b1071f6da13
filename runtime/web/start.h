// The page's start-up routine: plans the program's window in a form of class W, builds the
// page from the plan and hands the browser's events to the form. It returns to main at once;
// the browser's own event loop runs the program from then on.
#pragma once

#include "form.h"

namespace rt::web {

// Builds the page for a prepared form, which must live as long as the page.
void Start(Form &form);
// Shows the report of a start-up failure on the page instead of the window.
void ShowStartFailure(const ErrorReport &report);

template <class W>
void Run(const Program &program)
{
    static W form; // the page outlives main
    try {
        Prepare(form, program);
    } catch (...) {
        ShowStartFailure(ReportOf(std::current_exception(), program.identity.name));
        return;
    }
    Start(form);
}

} // namespace rt::web
