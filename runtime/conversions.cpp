#include "conversions.h"

#include "runtime_error.h"

// Kept libraries, header-only, the same in every build: fast_float reads and {fmt} writes, both
// correctly rounded and blind to the locale. (Emscripten's C++ library has no floating-point
// to_chars, and its C library's strtod and printf are ten times slower.) {fmt} is held to the
// one format compiled in, with no locale at all, which keeps the program small.
#define FMT_HEADER_ONLY
#define FMT_STATIC_THOUSANDS_SEPARATOR 0
#include <fast_float/fast_float.h>
#include <fmt/compile.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace rt {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

double MeasureFromChars(const char *p, const char *const end)
{
    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    // The reader takes no '+', so the sign is applied afterwards.
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // Only a number's own grammar: the reader would take "inf" and "nan" too. It stops where
    // the number does ("3e" and "3e+x" are 3), and a text with no digits is 0.
    if (p == end || !(IsDigit(*p) || *p == '.'))
        return 0.0;
    double value = 0.0;
    if (fast_float::from_chars(p, end, value, fast_float::chars_format::general).ec != std::errc())
        return 0.0;
    // Beyond the range the reader gives infinity; below it, the subnormal or zero.
    if (std::isinf(value))
        Raise(ErrorNumber::Overflow);
    return negative ? -value : value;
}

std::string_view WriteNumber(double value, NumberBuffer &buffer)
{
    if (value == 0.0)
        return "0";
    // A whole number below 10^15 has at most 15 digits, all of them exact, and "%.15G" writes it
    // as an integer: the same text from fmt's integer writer, which skips the floating-point
    // digit generation that every circle (its results are whole) would otherwise pay twice.
    if (std::fabs(value) < 1e15 && std::trunc(value) == value) {
        const auto written =
            fmt::format_to_n(buffer.bytes, sizeof buffer.bytes, FMT_COMPILE("{}"), static_cast<long long>(value));
        return {buffer.bytes, written.size};
    }
    const auto written = fmt::format_to_n(buffer.bytes, sizeof buffer.bytes, FMT_COMPILE("{:.15G}"), value);
    return {buffer.bytes, std::min(written.size, sizeof buffer.bytes)};
}

std::string TextFromNumber(double value)
{
    NumberBuffer buffer;
    return std::string(WriteNumber(value, buffer));
}

} // namespace rt
