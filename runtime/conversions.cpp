#include "conversions.h"

#include "runtime_error.h"

#include <charconv>
#include <cstdint>
#include <limits>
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
    const auto [ptr, ec] = std::from_chars(first, text.data() + end, value, std::chars_format::general);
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
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    for (char &c : text)
        if (c == 'e')
            c = 'E';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A'); // "inf" and "nan", should one ever get here
    return text;
}

} // namespace rt
