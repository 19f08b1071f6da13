// Holds Wine's desktop open while the start-up benchmark runs. With no program on it, Wine ends
// its desktop process after each run and starts it again with the next, so every timed run
// would carry that start too, which varies by a fifth from run to run; the desktop of Windows is
// always there. One hidden window, never mapped; the benchmark ends the process.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    if (!CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr))
        return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
