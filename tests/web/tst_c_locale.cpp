// Emscripten's C library knows the "C" numeric locale alone, so the Spanish run of the
// conversions' tables cannot be made there: whatever locale the page asks for, the conversions
// keep "." as the decimal point.
#include <doctest/doctest.h>

#include "conversions.h"

#include <clocale>
#include <string>

TEST_CASE("a Spanish process locale changes neither conversion")
{
    const char *set = std::setlocale(LC_ALL, "es_ES.UTF-8");
    CAPTURE(set);
    CHECK(std::string(std::localeconv()->decimal_point) == ".");
    CHECK(rt::MeasureFromText("2.5") == 2.5);
    CHECK(rt::MeasureFromText("2,5") == 2.0);
    CHECK(rt::TextFromNumber(-0.125) == "-0.125");
    CHECK(rt::TextFromNumber(1.5e20) == "1.5E+20");
    std::setlocale(LC_ALL, "C");
}
