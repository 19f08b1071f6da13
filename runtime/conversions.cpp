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

double MeasureFromText(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t start = i; // the reader takes no '+', so the sign is applied afterwards

    std::size_t digits = 0;
    for (; i < n && IsDigit(text[i]); ++i)
        ++digits;
    if (i < n && text[i] == '.')
        for (++i; i < n && IsDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return 0.0;

    // An exponent counts only with its digits; "3e" and "3e+x" are 3.
    std::size_t end = i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j]))
                ++j;
            end = j;
        }
    }

    // Beyond the range the reader gives infinity; below it, the subnormal or zero.
    double value = 0.0;
    const char *first = text.data() + start;
    const auto [ptr, ec] = fast_float::from_chars(first, text.data() + end, value, fast_float::chars_format::general);
    if (ec != std::errc() || ptr != text.data() + end)
        Raise(ErrorNumber::Internal); // the prefix was checked above: fail loudly rather than guess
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
