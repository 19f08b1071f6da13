// The program's entry on Windows: the Win32 host shows the window until the program ends.
#include "program.h"
#include "torvalen.h"
#include "win32/start.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    return rt::win32::Run<TORVALEN>(torvalen::Program(), show);
}
