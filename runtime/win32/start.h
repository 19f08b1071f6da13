// The start-up routine of the Win32 host: builds and shows the window from the program's
// description and runs the message loop until the program ends.
#pragma once

#include "form.h"

#include <functional>
#include <memory>

namespace rt::win32 {

// Everything a thread needs before it makes the window: the common controls, and Spanish,
// then English, for the system's own texts.
void PrepareThread();

// `make` makes the program's form, `prepare` plans and binds it (see rt::Prepare); `show` is
// how the window opens (wWinMain's nShowCmd). wWinMain returns what this returns.
int RunProgram(const Program &program, int show, const std::function<std::unique_ptr<Form>()> &make,
               const std::function<void(Form &)> &prepare);

template <class W>
int Run(const Program &program, int show)
{
    return RunProgram(
        program, show, [] { return std::unique_ptr<Form>(new W); },
        [&program](Form &form) { Prepare(static_cast<W &>(form), program); });
}

} // namespace rt::win32
