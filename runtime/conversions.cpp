#include "conversions.h"

#include "runtime_error.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#if defined(__EMSCRIPTEN__)
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace rt {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

#if defined(__EMSCRIPTEN__)
// Emscripten's C++ library converts integers only. Its C library's strtod rounds correctly and
// takes "." whatever the locale, as its printf does: the numeric locale there is always "C".
std::from_chars_result DecimalFromChars(const char *first, const char *last, double &value)
{
    const std::string text(first, last); // strtod needs the end of the text
    char *end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    const auto ptr = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(read) || read == 0.0))
        return {ptr, std::errc::result_out_of_range};
    value = read;
    return {ptr, std::errc()};
}

char *GeneralToChars(char *first, char *last, double value)
{
    const int written = std::snprintf(first, std::size_t(last - first), "%.15G", value);
    return written < 0 ? first : first + std::min<std::ptrdiff_t>(written, last - first - 1);
}
#else
std::from_chars_result DecimalFromChars(const char *first, const char *last, double &value)
{
    return std::from_chars(first, last, value, std::chars_format::general);
}

char *GeneralToChars(char *first, char *last, double value)
{
    return std::to_chars(first, last, value, std::chars_format::general, 15).ptr;
}
#endif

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
    const std::size_t start = i; // from_chars takes no '+', so the sign is applied afterwards

    // Decimal magnitude of the first significant digit, saturating; it only decides whether
    // a value out of range was too large or too small.
    std::int64_t magnitude = 0;
    bool significant = false;
    std::size_t digits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++digits) {
        if (significant)
            ++magnitude;
        else if (text[i] != '0')
            significant = true, magnitude = 1;
    }
    if (i < n && text[i] == '.') {
        ++i;
        for (; i < n && IsDigit(text[i]); ++i, ++digits) {
            if (!significant) {
                if (text[i] != '0')
                    significant = true;
                else
                    --magnitude;
            }
        }
    }
    if (digits == 0)
        return 0.0;

    std::size_t end = i;
    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            expNegative = text[j++] == '-';
        if (j < n && IsDigit(text[j])) {
            for (; j < n && IsDigit(text[j]); ++j)
                if (exponent < (std::int64_t{1} << 40))
                    exponent = exponent * 10 + (text[j] - '0');
            if (expNegative)
                exponent = -exponent;
            end = j;
        }
    }

    double value = 0.0;
    const char *first = text.data() + start;
    const auto [ptr, ec] = DecimalFromChars(first, text.data() + end, value);
    if (ec == std::errc::result_out_of_range) {
        if (significant && magnitude + exponent > 0)
            Raise(ErrorNumber::Overflow);
        value = 0.0;
    } else if (ec != std::errc() || ptr != text.data() + end) {
        // The prefix was checked above, so this cannot happen; fail loudly rather than guess.
        Raise(ErrorNumber::Internal);
    }
    return negative ? -value : value;
}

std::string TextFromNumber(double value)
{
    if (value == 0.0)
        return "0";
    char buffer[32];
    std::string text(buffer, GeneralToChars(buffer, buffer + sizeof buffer, value));
    for (char &c : text)
        if (c == 'e')
            c = 'E';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A'); // "inf" and "nan", should one ever get here
    return text;
}

} // namespace rt
