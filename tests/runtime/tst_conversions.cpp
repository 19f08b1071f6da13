// Text to measure and back: the prefix rules, the range edges, and independence from the
// process locale. Every table runs twice: in the "C" locale and again under Spanish.
#include "conversions.h"
#include "exact_double.h"
#include "runtime_error_check.h"

#include <doctest/doctest.h>

#include <clocale>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kMinSub = std::numeric_limits<double>::denorm_min();

// Texts are views, so that a failing row shows them as text.
struct MeasureRow {
    const char *name;
    std::string_view text;
    double value;
};

const MeasureRow kMeasures[] = {
    {"empty", "", 0.0},
    {"plain integer", "10", 10.0},
    {"trailing letters", "12abc", 12.0},
    {"decimal comma stops", "2,5", 2.0},
    {"negative fraction", "-3.5", -3.5},
    {"plus sign", "+7", 7.0},
    {"leading blanks and tabs", " \t 42", 42.0},
    {"blank after sign is no number", "- 5", 0.0},
    {"two signs", "+-5", 0.0},
    {"only letters", "abc", 0.0},
    {"only a point", ".", 0.0},
    {"fraction without integer", ".5", 0.5},
    {"point without fraction", "5.", 5.0},
    {"second point stops", "1.2.3", 1.2},
    {"exponent", "1.5E3", 1500.0},
    {"lower-case exponent, sign", "25e-1", 2.5},
    {"exponent without digits", "3e", 3.0},
    {"exponent sign without digits", "3e+x", 3.0},
    {"inf is no number", "inf", 0.0},
    {"nan is no number", "nan", 0.0},
    {"sign, then inf", "-inf", 0.0},
    {"sign, then a fraction without integer", "-.5", -0.5},
    {"hex stops at x", "0x10", 0.0},
    {"largest double", "1.7976931348623157E+308", kMax},
    {"subnormal", "1e-320", 1e-320},
    {"smallest subnormal", "4.9406564584124654e-324", kMinSub},
    {"below subnormal rounds to zero", "1e-400", 0.0},
    {"huge negative exponent", "1e-99999999999999999999", 0.0},
    {"zero with huge exponent", "0e99999", 0.0},
    {"correctly rounded", "0.1", 0.1},
    {"many digits round correctly", "9007199254740993.000000000000000000000000000001", 9007199254740994.0},
    {"ties to even, down", "9007199254740993", 9007199254740992.0},
    {"ties to even, up", "9007199254740995", 9007199254740996.0},
    {"largest subnormal", "2.2250738585072009e-308", 2.2250738585072009e-308},
    {"between subnormal and normal", "2.2250738585072011e-308", 2.2250738585072009e-308},
    {"non-ASCII after number", "3\xc3\xb1", 3.0},
    // The exponent alone passes the range; the digits starting after the point bring it back.
    {"digits after the point, exponent above the range", "0.1E+309", 1e308},
    {"largest double, digits after the point", "0.17976931348623157E+309", kMax},
};

struct OverflowRow {
    const char *name;
    std::string_view text;
};

const OverflowRow kOverflows[] = {
    {"just above the range", "1.7976931348623159e308"},
    {"1e309", "1e309"},
    {"negative", "-1e309"},
    {"huge exponent", "1e99999999999999999999999"},
    {"small mantissa, big exponent", "0.000001e315"},
    {"fuzzing: the largest double as TextFromNumber writes it", "1.79769313486232E+308"},
    // A fault planted in the range check got past every other row but this one.
    {"digits start after the point, overflow through the exponent", "0.1E+310"},
    {"negative, digits start after the point", "-0.1E+310"},
};

struct TextRow {
    const char *name;
    double value;
    std::string_view text;
};

const TextRow kTexts[] = {
    {"whole", 79.0, "79"},
    {"negative whole", -31.0, "-31"},
    {"zero", 0.0, "0"},
    {"negative zero", -0.0, "0"},
    {"half", 7.5, "7.5"},
    {"fifteen digits cut", 0.020000000000000004, "0.02"},
    {"sum keeps 15 digits", 0.6000000000000001, "0.6"},
    {"largest without exponent", 999999999999999.0, "999999999999999"},
    {"negative, largest without exponent", -999999999999999.0, "-999999999999999"},
    {"1E+15 takes exponent", 1e15, "1E+15"},
    {"0.0001 stays plain", 0.0001, "0.0001"},
    {"0.00001 takes exponent", 0.00001, "1E-05"},
    {"near overflow", 1.5e308, "1.5E+308"},
    {"fuzzing: largest double rounds up in 15 digits", kMax, "1.79769313486232E+308"},
    {"rounded to 15", 123456789012345678.0, "1.23456789012346E+17"},
    {"subnormal", 4.9406564584124654e-324, "4.94065645841247E-324"},
    {"negative fraction", -2.25, "-2.25"},
    // Rounded from the exact binary value: 9.999999999999995 is stored a little below the tie.
    {"just below a tie", 9.999999999999995, "9.99999999999999"},
    {"thirds round half up", 2.0 / 3.0, "0.666666666666667"},
    {"rounding up adds a digit", 99999999999999.95, "100000000000000"},
    {"rounding up reaches the exponent form", 999999999999999.5, "1E+15"},
    {"many leading zeros", 0.00012345678901234568, "0.000123456789012346"},
    {"smallest normal", 2.2250738585072014e-308, "2.2250738585072E-308"},
    {"infinity, should one ever be written", std::numeric_limits<double>::infinity(), "INF"},
    {"negative infinity", -std::numeric_limits<double>::infinity(), "-INF"},
};

void MeasureTable()
{
    for (const MeasureRow &row : kMeasures) {
        SUBCASE(row.name)
        {
            CAPTURE(row.text);
            const double got = rt::MeasureFromText(row.text);
            INFO("got ", torvalen::test::Exact(got), ", expected ", torvalen::test::Exact(row.value));
            CHECK(got == row.value);
            CHECK(std::signbit(got) == std::signbit(row.value));
        }
    }
}

void OverflowTable()
{
    for (const OverflowRow &row : kOverflows) {
        SUBCASE(row.name)
        {
            CAPTURE(row.text);
            CHECK_RUNTIME_ERROR(rt::MeasureFromText(row.text), rt::ErrorNumber::Overflow, "Desbordamiento");
        }
    }
}

void HugeTexts()
{
    std::string digits(1 << 20, '1');
    digits[5] = '.';
    CHECK(rt::MeasureFromText(digits) == 11111.111111111111);
    const std::string zeros = "0." + std::string(1 << 20, '0') + "1";
    CHECK(rt::MeasureFromText(zeros) == 0.0);
    CHECK_RUNTIME_ERROR(rt::MeasureFromText(std::string(1 << 20, '9')), rt::ErrorNumber::Overflow, "Desbordamiento");
}

void TextTable()
{
    for (const TextRow &row : kTexts) {
        SUBCASE(row.name)
        {
            INFO("value ", torvalen::test::Exact(row.value));
            CHECK(rt::TextFromNumber(row.value) == row.text);
        }
    }
}

// Values with at most 15 significant digits come back exactly.
void RoundTrip()
{
    for (double v : {1.0, -2.5, 79.0, 1e-5, 1.5e308, 123456.789, 2.2250738585072e-308}) {
        INFO("value ", torvalen::test::Exact(v));
        CHECK(rt::MeasureFromText(rt::TextFromNumber(v)) == v);
    }
}

void AllTables()
{
    SUBCASE("measure from text") { MeasureTable(); }
    SUBCASE("measure overflow") { OverflowTable(); }
    SUBCASE("huge texts") { HugeTexts(); }
    SUBCASE("text from number") { TextTable(); }
    SUBCASE("round trip") { RoundTrip(); }
}

// The process locale for the length of a test, back to "C" afterwards.
class ProcessLocale {
public:
    explicit ProcessLocale(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            if (const char *set = std::setlocale(LC_ALL, name)) {
                name_ = set;
                return;
            }
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, "C"); }
    ProcessLocale(const ProcessLocale &) = delete;
    ProcessLocale &operator=(const ProcessLocale &) = delete;

    // The name the C library gave the locale set; empty when it took none of the names.
    const std::string &name() const { return name_; }

private:
    std::string name_;
};

} // namespace

TEST_CASE("conversions in the C locale")
{
    AllTables();
}

// Neither conversion may follow the process locale, which the window sets to Spanish. A
// machine without the Spanish locale fails here: passing without it would prove nothing.
TEST_CASE("conversions under the Spanish process locale")
{
    // Linux's names, then Windows': "es-ES" for the UCRT; msvcrt, mingw-w64's default, takes
    // only the last two.
    const ProcessLocale spanish{"es_ES.UTF-8", "es_ES.utf8", "es-ES", "Spanish_Spain.1252", "Spanish_Spain"};
    REQUIRE_MESSAGE(!spanish.name().empty(), "no Spanish locale (scripts/deps.sh generates es_ES.UTF-8)");
    const std::string &locale = spanish.name();
    CAPTURE(locale);
    // The locale must really change the C library's decimal point, or the run tests nothing.
    REQUIRE(std::string(std::localeconv()->decimal_point) == ",");
    AllTables();
}
