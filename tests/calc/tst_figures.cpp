// The three figures from box texts to the exact sentence, or the overflow error.
// Sentences are compared as text: every rounding is fixed, so no tolerance.
#include "exact_double.h"
#include "figures.h"
#include "runtime_error_check.h"

#include <doctest/doctest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

using Boxes = std::map<std::string, std::string, std::less<>>;

// Every expected sentence ends with this tail, so both builders below append it and a change to
// the wording is made in one place.
const std::string kClosing = " en base a las medidas indicadas en sus respectivos recuadros";

// Expected text for the circle and the quadrilateral, which report both an area (m2) and a
// perimeter (ml). The í is written as a universal character name, so the expected text does not
// depend on how this source file is encoded.
std::string Two(const std::string &figure, const std::string &area, const std::string &perimeter)
{
    return "Para el " + figure + " la superficie es: " + area + " m2, y el per\u00edmetro es: " + perimeter +
           " ml," + kClosing;
}

// The triangle's sentence has only an area, so only the area varies and the figure name is fixed.
std::string One(const std::string &area)
{
    return "Para el TRIANGULO la superficie es: " + area + " m2," + kClosing;
}

enum class Figure { Circle, Quadrilateral, Triangle };

// A box missing from the row reads as empty text, the same as an empty box. So a row can leave
// boxes out: "circle empty" passes {} and expects 0 and 0.
std::string Box(const Boxes &boxes, std::string_view name)
{
    // The map is keyed with std::less<>, so find takes the string_view directly without building a
    // std::string.
    const auto it = boxes.find(name);
    return it == boxes.end() ? std::string() : it->second;
}

// "LARGO=5 ANCHO=3", for the report of a failing row.
std::string Describe(const Boxes &boxes)
{
    // Pairs come out in the map's key order, not the row's order. For {LARGO 5, ANCHO 3} the text
    // is "ANCHO=3 LARGO=5"; no boxes give an empty string.
    std::string text;
    for (const auto &[name, value] : boxes)
        text += (text.empty() ? "" : " ") + name + "=" + value;
    return text;
}

// Picks the calc function for the figure and hands it the raw texts of the boxes it reads.
// Parsing, rounding and the overflow error all happen inside calc.
std::string Run(Figure figure, const Boxes &boxes)
{
    switch (figure) {
    case Figure::Circle: return calc::CircleSentence(Box(boxes, "DIAMETRO"));
    case Figure::Quadrilateral: return calc::QuadrilateralSentence(Box(boxes, "LARGO"), Box(boxes, "ANCHO"));
    case Figure::Triangle: return calc::TriangleSentence(Box(boxes, "BASE"), Box(boxes, "ALTURA"));
    }
    // Reached only by a value outside the three enumerators; the empty text then fails the check
    // instead of falling off the end of the function.
    return {};
}

// One-letter aliases keep each table row on one line.
constexpr auto C = Figure::Circle;
constexpr auto Q = Figure::Quadrilateral;
constexpr auto T = Figure::Triangle;

struct SentenceRow {
    const char *name;
    Figure figure;
    Boxes boxes;
    std::string expected;
};

const SentenceRow kSentences[] = {
    {"circle 10", C, {{"DIAMETRO", "10"}}, Two("CIRCULO", "79", "31")},
    {"circle 298: single-precision 355/113, not pi", C, {{"DIAMETRO", "298"}}, Two("CIRCULO", "69747", "936")},
    {"circle 628: 355/113 in single, not double", C, {{"DIAMETRO", "628"}}, Two("CIRCULO", "309749", "1973")},
    {"circle 1", C, {{"DIAMETRO", "1"}}, Two("CIRCULO", "1", "3")},
    {"circle 0.5", C, {{"DIAMETRO", "0.5"}}, Two("CIRCULO", "0", "2")},
    {"circle -10: halves round upwards", C, {{"DIAMETRO", "-10"}}, Two("CIRCULO", "79", "-31")},
    {"circle empty", C, {}, Two("CIRCULO", "0", "0")},
    {"circle 1E+154 near the edge", C, {{"DIAMETRO", "1E+154"}},
     Two("CIRCULO", "7.85398244857788E+307", "3.14159297943115E+154")},
    {"circle with text after the number", C, {{"DIAMETRO", "10 m"}}, Two("CIRCULO", "79", "31")},

    {"quadrilateral 5 x 3", Q, {{"LARGO", "5"}, {"ANCHO", "3"}}, Two("CUADRILATERO", "15", "16")},
    {"quadrilateral negative length", Q, {{"LARGO", "-2"}, {"ANCHO", "3"}}, Two("CUADRILATERO", "-6", "2")},
    {"quadrilateral empty", Q, {}, Two("CUADRILATERO", "0", "0")},
    {"quadrilateral 0.1 x 0.2 unrounded values", Q, {{"LARGO", "0.1"}, {"ANCHO", "0.2"}},
     Two("CUADRILATERO", "0.02", "0.6")},
    {"quadrilateral decimal comma", Q, {{"LARGO", "2,5"}, {"ANCHO", "3"}}, Two("CUADRILATERO", "6", "10")},
    {"quadrilateral 1E+154 square", Q, {{"LARGO", "1E+154"}, {"ANCHO", "1E+154"}},
     Two("CUADRILATERO", "1E+308", "4E+154")},
    {"quadrilateral -0 area written 0", Q, {{"LARGO", "-0"}, {"ANCHO", "3"}}, Two("CUADRILATERO", "0", "6")},

    {"triangle 4 x 5", T, {{"BASE", "4"}, {"ALTURA", "5"}}, One("10")},
    {"triangle 3 x 5", T, {{"BASE", "3"}, {"ALTURA", "5"}}, One("7.5")},
    {"triangle negative base", T, {{"BASE", "-4"}, {"ALTURA", "5"}}, One("-10")},
    {"triangle empty", T, {}, One("0")},
    {"triangle one box empty", T, {{"BASE", "4"}}, One("0")},
    {"triangle product beyond the range, area within", T, {{"BASE", "1E+308"}, {"ALTURA", "3"}}, One("1.5E+308")},
    {"triangle tiny", T, {{"BASE", "1E-200"}, {"ALTURA", "1E-200"}}, One("0")},
    // An area of exactly the largest double is a sentence, not an error, though its 15-digit
    // text lies just above the range.
    {"fuzzing: triangle area the largest double", T, {{"BASE", "1.7976931348623157E+308"}, {"ALTURA", "2"}},
     One("1.79769313486232E+308")},
};

// An overflow row has no expected text; the row must raise the overflow error instead.
struct OverflowRow {
    const char *name;
    Figure figure;
    Boxes boxes;
};

// Overflow is judged on each result, not on intermediate products. "1E+308" × "4" makes a triangle
// area of 2E+308 and fails, while "1E+308" × "3" gives 1.5E+308 and is a sentence above. A 1E+308
// × 1 quadrilateral has an area in range but a perimeter of 2E+308.
const OverflowRow kOverflows[] = {
    {"circle 2E+154 at the area", C, {{"DIAMETRO", "2E+154"}}},
    {"circle measure beyond doubles", C, {{"DIAMETRO", "1E+309"}}},
    {"circle largest negative", C, {{"DIAMETRO", "-1.7E+308"}}},
    {"quadrilateral 1E+200 fails at the area", Q, {{"LARGO", "1E+200"}, {"ANCHO", "1E+200"}}},
    {"quadrilateral perimeter only", Q, {{"LARGO", "1E+308"}, {"ANCHO", "1"}}},
    {"quadrilateral doubled width overflows", Q, {{"LARGO", "-1"}, {"ANCHO", "1.7E+308"}}},
    {"triangle 1E+308 x 4", T, {{"BASE", "1E+308"}, {"ALTURA", "4"}}},
    {"triangle measure beyond doubles", T, {{"BASE", "2"}, {"ALTURA", "1E999"}}},
};

// Measures given as doubles, so TriangleArea is tested without the text parsing.
struct TriangleRow {
    const char *name;
    double base;
    double height;
    double area;
};

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kMinSub = std::numeric_limits<double>::denorm_min();

// The triangle area is never computed by rounding B·A and then halving when that would lose range
// or precision. kMax × 2 overflows as a product, yet its half is kMax. 3 subnormal units × 1,
// halved, is 1.5 units and ties to even, giving 2. 1e-300 squared, halved, is far below the
// smallest subnormal and gives zero with the sign of the product.
const TriangleRow kTriangleEdges[] = {
    {"largest area from an out-of-range product", kMax, 2.0, kMax},
    {"both factors huge, small other way", 1e300, 1e-300, 0.5},
    {"subnormal half, tie to even", 3.0 * kMinSub, 1.0, 2.0 * kMinSub},
    {"product below the range, area subnormal", 3.0 * kMinSub, 0.5, kMinSub},
    // B·A is just under 1.5 units of the last subnormal place: rounding the product first
    // gives 1 unit, whose half ties to 0; the area itself, 0.75 units, is 1 unit.
    {"regression: halving a rounded subnormal rounds twice", 0x1.7ffffffffffffp-537, 0x1p-537, kMinSub},
    {"far below the range", 1e-300, 1e-300, 0.0},
    {"negative far below keeps sign", -1e-300, 1e-300, -0.0},
};

} // namespace

TEST_CASE("sentences")
{
    for (const SentenceRow &row : kSentences) {
        // doctest runs the whole test case again for each subcase, so every row passes or fails on
        // its own under its name.
        SUBCASE(row.name)
        {
            // CAPTURE refers to a named variable and shows it only when a check fails, so the
            // description is built into a local first.
            const std::string boxes = Describe(row.boxes);
            CAPTURE(boxes);
            CHECK(Run(row.figure, row.boxes) == row.expected);
            // The same boxes give the same text again.
            CHECK(Run(row.figure, row.boxes) == row.expected);
        }
    }
}

TEST_CASE("overflow")
{
    for (const OverflowRow &row : kOverflows) {
        SUBCASE(row.name)
        {
            const std::string boxes = Describe(row.boxes);
            CAPTURE(boxes);
            // Passes only if Run raises an error with the Overflow number and the text
            // "Desbordamiento".
            CHECK_RUNTIME_ERROR(Run(row.figure, row.boxes), rt::ErrorNumber::Overflow, "Desbordamiento");
        }
    }
}

TEST_CASE("circle constant")
{
    // The unrounded values the circle of 10 and 628 must pass through.
    struct Row { double d, areaRaw, perimeterRaw; };
    for (const Row &row : {Row{10, 78.53982448577881, 31.415929794311523},
                           Row{628, 309748.5013999939, 1972.9203910827637}}) {
        CAPTURE(row.d);
        using torvalen::test::Exact;
        // The division is done in float and then widened, so pi carries float's error:
        // 3.14159297943115…, the digits seen in the 1E+154 circle's perimeter.
        const double pi = double{355.0f / 113.0f};
        const double r = row.d / 2.0;
        INFO("pi r r ", Exact(pi * r * r), ", expected ", Exact(row.areaRaw));
        CHECK(pi * r * r == row.areaRaw);
        // Doubling in float is exact, so this is exactly twice the widened pi above.
        CHECK(double{2 * (355.0f / 113.0f)} * r == row.perimeterRaw);
        const calc::CircleValues v = calc::Circle(row.d);
        // Ties and fractions from .5 up go to the next integer: 78.5398 + 0.5 floors to 79.
        CHECK(v.area == std::floor(row.areaRaw + 0.5));
        CHECK(v.perimeter == std::floor(row.perimeterRaw + 0.5));
    }
}

TEST_CASE("triangle range edges")
{
    for (const TriangleRow &row : kTriangleEdges) {
        SUBCASE(row.name)
        {
            using torvalen::test::Exact;
            // Compared as exact doubles, with no tolerance.
            const double got = calc::TriangleArea(row.base, row.height);
            INFO("base ", Exact(row.base), ", height ", Exact(row.height), ": got ", Exact(got), ", expected ",
                 Exact(row.area));
            CHECK(got == row.area);
            // -0.0 == 0.0 is true, so only the sign-bit check can tell the "negative far below
            // keeps sign" row from a plain zero.
            CHECK(std::signbit(got) == std::signbit(row.area));
        }
    }
}
