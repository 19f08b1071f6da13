// The cases every timing of the figures and the conversions runs: the Google Benchmark
// micro-benchmarks on Linux and the plain timing program of every build.
#pragma once

#include "figures.h"

#include <map>
#include <string>
#include <string_view>

namespace torvalen::bench {

using Boxes = std::map<std::string, std::string, std::less<>>;

inline std::string Box(const Boxes &boxes, std::string_view name)
{
    const auto it = boxes.find(name);
    return it == boxes.end() ? std::string() : it->second;
}

// Each figure as its command runs it: the box texts in, the sentence out.
inline std::string Quadrilateral(const Boxes &b) { return calc::QuadrilateralSentence(Box(b, "LARGO"), Box(b, "ANCHO")); }
inline std::string Triangle(const Boxes &b) { return calc::TriangleSentence(Box(b, "BASE"), Box(b, "ALTURA")); }
inline std::string Circle(const Boxes &b) { return calc::CircleSentence(Box(b, "DIAMETRO")); }

inline const Boxes kTypical{{"LARGO", "12.5"}, {"ANCHO", "7.25"}, {"BASE", "4"}, {"ALTURA", "5"}, {"DIAMETRO", "10"}};
inline const Boxes kLong{{"LARGO", "123456.789012345678"}, {"ANCHO", "0.000123456789e+3"},
                         {"BASE", "  -98765.4321E-2"}, {"ALTURA", "3.14159265358979323846"},
                         {"DIAMETRO", "1.7976931348623157E+150"}};
// The circle's measure whose area overflows: the error is raised before any text exists.
inline const Boxes kOverflow{{"DIAMETRO", "2E+154"}};

// Numbers written back, from the plain to the edges of the range.
inline constexpr double kWritten[] = {79, 15.75, -0.1, 1.7976931348623157E+308, 4.9406564584124654E-324,
                                      123456789012345678.0};

// Texts of n bytes that MeasureFromText must read to the end.
inline std::string Digits(std::size_t n) // "3.1415..." with n - 2 fraction digits
{
    std::string text = "3.";
    for (std::size_t i = 0; text.size() < n; ++i)
        text.push_back(static_cast<char>('0' + (i * 7 + 1) % 10));
    return text;
}
inline std::string Blanks(std::size_t n) // blanks and tabs before a short number
{
    std::string text;
    while (text.size() + 4 < n)
        text.push_back(text.size() % 3 ? ' ' : '\t');
    return text + "12.5";
}
inline std::string TinyFraction(std::size_t n) // "0.000...0001E+30": leading zeros all the way
{
    std::string text = "0.";
    while (text.size() + 6 < n)
        text.push_back('0');
    return text + "1E+30";
}
inline std::string Trailing(std::size_t n) // a number, then text it never reads
{
    return "12.5" + std::string(n - 4, 'x');
}

} // namespace torvalen::bench
