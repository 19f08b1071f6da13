// MeasureFromText on any bytes, against strtod in the "C" locale on the prefix the grammar
// takes: the same double, or the overflow error exactly where strtod overflows. TextFromNumber
// on every double it yields and on raw 8-byte doubles: printf's "%.15G", and read back the same.
#include "conversions.h"
#include "require.h"
#include "runtime_error.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

#if defined(_WIN32)
// The Windows build only replays the seeds, in a process that never leaves the "C" locale.
// mingw's own strtod and printf, which follow C99 (msvcrt's printf writes three exponent digits).
double StrtodC(const char *text) { return __mingw_strtod(text, nullptr); }
void PrintC(char *out, std::size_t size, double x) { __mingw_snprintf(out, size, "%.15G", x); }
#else
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

double StrtodC(const char *text) { return strtod_l(text, nullptr, CLocale()); }

void PrintC(char *out, std::size_t size, double x)
{
    const locale_t previous = uselocale(CLocale());
    std::snprintf(out, size, "%.15G", x);
    uselocale(previous);
}
#endif

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The longest prefix that is a number: blanks and tabs, sign, digits, '.', digits (one digit
// at least), then an exponent only if it has digits. Empty when there is no number.
std::string NumberPrefix(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    const std::size_t start = i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < t.size() && Digit(t[i]))
        ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && Digit(t[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return {};
    std::size_t end = i;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;
        if (j < t.size() && Digit(t[j])) {
            while (j < t.size() && Digit(t[j]))
                ++j;
            end = j;
        }
    }
    return std::string(t.substr(start, end - start));
}

struct Reading {
    bool overflow = false;
    double value = 0;
};

Reading Measure(std::string_view text)
{
    Reading r;
    try {
        r.value = rt::MeasureFromText(text);
    } catch (const rt::RuntimeError &e) {
        FUZZ_REQUIRE(e.number() == rt::ErrorNumber::Overflow, "error %d: %s", e.code(), e.what());
        r.overflow = true;
    }
    FUZZ_REQUIRE(r.overflow || std::isfinite(r.value), "non-finite measure %g", r.value);
    return r;
}

// What strtod makes of the text's number, its overflow included.
Reading Expected(std::string_view text)
{
    const std::string prefix = NumberPrefix(text);
    if (prefix.empty())
        return {};
    errno = 0;
    const double v = StrtodC(prefix.c_str());
    if (errno == ERANGE && std::isinf(v))
        return {true, 0};
    return {false, v};
}

void Same(std::string_view text, const Reading &got, const Reading &want)
{
    FUZZ_REQUIRE(got.overflow == want.overflow, "overflow %d, strtod says %d for \"%.80s\"", got.overflow,
                 want.overflow, std::string(text).c_str());
    if (!got.overflow)
        FUZZ_REQUIRE(got.value == want.value && std::signbit(got.value) == std::signbit(want.value),
                     "%.17g, strtod says %.17g for \"%.80s\"", got.value, want.value, std::string(text).c_str());
}

// The text of a finite double: "%.15G" in the "C" locale ("0" for both zeros), read back as
// strtod reads that text.
void RoundTrip(double x)
{
    const std::string text = rt::TextFromNumber(x);
    char printed[64];
    PrintC(printed, sizeof printed, x);
    const std::string want = x == 0 ? "0" : printed;
    FUZZ_REQUIRE(text == want, "TextFromNumber(%.17g) = %s, printf says %s", x, text.c_str(), want.c_str());
    Same(text, Measure(text), Expected(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const Reading got = Measure(text);
    Same(text, got, Expected(text));
    if (!got.overflow)
        RoundTrip(got.value);

    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        if (std::isfinite(raw))
            RoundTrip(raw);
    }
    return 0;
}
