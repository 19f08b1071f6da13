// A double as a failing check should show it: with 17 significant digits it reads back as the
// same double, where doctest's own 10 digits can show two different doubles alike.
#pragma once

#include <cstdio>
#include <string>

namespace torvalen::test {

inline std::string Exact(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace torvalen::test
