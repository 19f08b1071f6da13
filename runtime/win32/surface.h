// The window surface: the client area's own background, on which the form's printed lines are
// drawn. The lines live in the form, so they come back whenever the window is repainted.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace rt::win32 {

// Paints the lines from the top-left in `font` (WM_PAINT of `window`), line N's top at N times
// `lineStep` logical pixels, at `dpi`.
void PaintSurface(HWND window, const std::vector<std::string> &lines, HFONT font, int lineStep, UINT dpi);

} // namespace rt::win32
