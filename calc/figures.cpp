#include "figures.h"

#include "arithmetic.h"
#include "conversions.h"
#include "runtime_error.h"

#include <cmath>
#include <cstring>

namespace calc {
namespace {

constexpr std::string_view kOpening = "Para el ";
constexpr std::string_view kAreaClause = " la superficie es: ";
constexpr std::string_view kAreaUnit = " m2,";
constexpr std::string_view kPerimeterClause = " y el per\u00edmetro es: ";
constexpr std::string_view kPerimeterUnit = " ml,";
constexpr std::string_view kClosing = " en base a las medidas indicadas en sus respectivos recuadros";

// Copies `part` to `at` and returns the end. A part whose length the compiler knows (the fixed
// words) is copied by a few plain stores, not by a call to memcpy: the web build's memcpy is
// slow next to the desktops'.
char *Put(char *at, std::string_view part)
{
    std::memcpy(at, part.data(), part.size());
    return at + part.size();
}

constexpr std::size_t kLongestFigure = 12; // "CUADRILATERO"
constexpr std::size_t kLongest = kOpening.size() + kLongestFigure + kAreaClause.size() + sizeof(rt::NumberBuffer) +
                                 kAreaUnit.size() + kPerimeterClause.size() + sizeof(rt::NumberBuffer) +
                                 kPerimeterUnit.size() + kClosing.size();

// Every click makes one: its parts are put together on the stack and the sentence is allocated
// once, at its final length (the web build's allocator is slow next to the desktops').
std::string Sentence(std::string_view figure, double area, const double *perimeter)
{
    rt::NumberBuffer areaBuffer, perimeterBuffer;
    char text[kLongest];
    char *at = Put(text, kOpening);
    at = Put(at, figure.substr(0, kLongestFigure));
    at = Put(Put(Put(at, kAreaClause), rt::WriteNumber(area, areaBuffer)), kAreaUnit);
    if (perimeter)
        at = Put(Put(Put(at, kPerimeterClause), rt::WriteNumber(*perimeter, perimeterBuffer)), kPerimeterUnit);
    at = Put(at, kClosing);
    return std::string(text, at);
}

} // namespace

CircleValues Circle(double diameter)
{
    const float pi = 355.0f / 113.0f; // single precision on purpose: 3.1415929794311523
    rt::CheckFloat(pi);
    const double r = diameter / 2.0;
    rt::CheckFloat(r);
    const double area = rt::Floor(rt::Add(rt::Multiply(rt::Multiply(double{pi}, r), r), 0.5));
    const double perimeter = rt::Floor(rt::Add(rt::Multiply(double{rt::Multiply(2, pi)}, r), 0.5));
    return {area, perimeter};
}

double QuadrilateralArea(std::string_view width, std::string_view length)
{
    const double w = rt::MeasureFromText(width);
    const double l = rt::MeasureFromText(length);
    const double area = l * w;
    rt::CheckFloat(area);
    return area;
}

double TriangleArea(double base, double height)
{
    // B·A/2 with one rounding and no limit on the product's range: split the exponent of
    // the halved product over two exact normal factors, so the single multiplication
    // rounds straight to the final double, subnormal results included.
    if (base == 0.0 || height == 0.0)
        return (base * height) / 2.0;
    int eb = 0, ea = 0;
    const double mb = std::frexp(base, &eb);
    const double ma = std::frexp(height, &ea);
    const int e = eb + ea - 1;
    double area;
    if (e < -2042) {
        area = std::copysign(0.0, mb * ma); // far below the smallest subnormal
    } else {
        const int half = e >= 0 ? e / 2 : -((-e + 1) / 2);
        area = std::ldexp(mb, half) * std::ldexp(ma, e - half);
    }
    rt::CheckFloat(area);
    return area;
}

std::string CircleSentence(std::string_view diameter)
{
    const CircleValues v = Circle(rt::MeasureFromText(diameter));
    return Sentence("CIRCULO", v.area, &v.perimeter);
}

std::string QuadrilateralSentence(double area, std::string_view length, std::string_view width)
{
    const double l = rt::MeasureFromText(length);
    const double w = rt::MeasureFromText(width);
    const double perimeter = 2 * w + 2 * l;
    rt::CheckFloat(perimeter);
    return Sentence("CUADRILATERO", area, &perimeter);
}

std::string QuadrilateralSentence(std::string_view length, std::string_view width)
{
    return QuadrilateralSentence(QuadrilateralArea(width, length), length, width);
}

std::string TriangleSentence(std::string_view base, std::string_view height)
{
    const double a = rt::MeasureFromText(height);
    const double b = rt::MeasureFromText(base);
    return Sentence("TRIANGULO", TriangleArea(b, a), nullptr);
}

} // namespace calc
