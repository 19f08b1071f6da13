/*
 * Converts text between the run time's UTF-8 and the UTF-16 of the Windows API, and between the
 * "\n" line breaks of the run time and the "\r\n" of multi-line edit controls.
 */
#include "win32/text.h"

#include <windows.h>

namespace rt::win32 {

std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    // The first call only measures the output and the second fills it.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::wstring ToEditLines(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "\n" that already follows "\r" is left alone, so "a\r\nb\nc" becomes "a\r\nb\r\nc"; a
        // lone "\r" passes unchanged.
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r'))
            out += L'\r';
        out += text[i];
    }
    return out;
}

std::wstring FromEditLines(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n'))
            out += text[i];
    return out;
}

} // namespace rt::win32
