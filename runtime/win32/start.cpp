#include "win32/start.h"

#include "win32/text.h"
#include "win32/window.h"

#include <windows.h>
#include <commctrl.h>

namespace rt::win32 {

void PrepareThread()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // "es-ES\0en-US\0\0": where Windows has Spanish texts (the edit boxes' menu), they are used.
    SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, L"es-ES\0en-US\0", nullptr);
}

int RunProgram(const Program &program, int show, const std::function<std::unique_ptr<Form>()> &make,
               const std::function<void(Form &)> &prepare)
{
    PrepareThread();
    // Outside the attempt: the controls point into its plan until the window is gone.
    std::unique_ptr<Form> form;
    try {
        form = make();
        prepare(*form);
        Window window(*form);
        window.ShowAtStart(show);
        return RunMessageLoop(window);
    } catch (...) {
        ShowReport(nullptr, ReportOf(std::current_exception(), program.identity.name));
        return 1;
    }
}

} // namespace rt::win32
