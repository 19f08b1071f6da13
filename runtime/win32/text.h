// UTF-8 inside the run time, UTF-16 at the Windows API: the host converts at its edge, here.
#pragma once

#include <string>
#include <string_view>

namespace rt::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// A multi-line edit control breaks lines with "\r\n", the run time with "\n".
std::wstring ToEditLines(std::wstring_view text);
std::wstring FromEditLines(std::wstring_view text);

} // namespace rt::win32
