#include "win32/surface.h"

#include "win32/text.h"

namespace rt::win32 {

void PaintSurface(HWND window, const std::vector<std::string> &lines, HFONT font)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!lines.empty()) {
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        int top = 0;
        for (const std::string &line : lines) {
            if (!line.empty()) {
                const std::wstring text = Wide(line);
                TextOutW(dc, 0, top, text.c_str(), int(text.size()));
            }
            top += metrics.tmHeight;
        }
        SelectObject(dc, old);
    }
    EndPaint(window, &paint);
}

} // namespace rt::win32
