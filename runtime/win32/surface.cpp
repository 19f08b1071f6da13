#include "win32/surface.h"

#include "win32/text.h"

namespace rt::win32 {

void PaintSurface(HWND window, const std::vector<std::string> &lines, HFONT font, int lineStep, UINT dpi)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!lines.empty()) {
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        int n = 0;
        for (const std::string &line : lines) {
            if (!line.empty()) {
                const std::wstring text = Wide(line);
                // Each line's top scaled on its own, so that the lines stay where they stand at 96 DPI.
                TextOutW(dc, 0, MulDiv(n * lineStep, int(dpi), USER_DEFAULT_SCREEN_DPI), text.c_str(), int(text.size()));
            }
            ++n;
        }
        SelectObject(dc, old);
    }
    EndPaint(window, &paint);
}

} // namespace rt::win32
