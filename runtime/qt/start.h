// The start-up routine of the Qt host: builds and shows the window from the program's
// description and runs the event loop until the program ends.
#pragma once

#include "form.h"

#include <functional>
#include <memory>

namespace rt::qt {

// `make` makes the program's form, `prepare` plans and binds it (see rt::Prepare). main
// returns what this returns.
int RunProgram(int &argc, char **argv, const Program &program, const std::function<std::unique_ptr<Form>()> &make,
               const std::function<void(Form &)> &prepare);

template <class W>
int Run(int &argc, char **argv, const Program &program)
{
    return RunProgram(
        argc, argv, program, [] { return std::unique_ptr<Form>(new W); },
        [&program](Form &form) { Prepare(static_cast<W &>(form), program); });
}

} // namespace rt::qt
