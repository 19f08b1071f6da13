#include "figures.h"

#include "arithmetic.h"
#include "conversions.h"
#include "runtime_error.h"

#include <cmath>

namespace calc {
namespace {

constexpr std::string_view kOpening = "Para el ";
constexpr std::string_view kAreaClause = " la superficie es: ";
constexpr std::string_view kAreaUnit = " m2,";
constexpr std::string_view kPerimeterClause = " y el per\u00edmetro es: ";
constexpr std::string_view kPerimeterUnit = " ml,";
constexpr std::string_view kClosing = " en base a las medidas indicadas en sus respectivos recuadros";

// Every click makes one: its numbers are written first and the sentence is allocated once, at
// its final length (the web build's allocator is slow next to the desktops').
std::string Sentence(std::string_view figure, double area, const double *perimeter)
{
    rt::NumberBuffer areaBuffer, perimeterBuffer;
    const std::string_view areaText = rt::WriteNumber(area, areaBuffer);
    const std::string_view perimeterText = perimeter ? rt::WriteNumber(*perimeter, perimeterBuffer) : "";
    std::string text;
    text.reserve(kOpening.size() + figure.size() + kAreaClause.size() + areaText.size() + kAreaUnit.size() +
                 (perimeter ? kPerimeterClause.size() + perimeterText.size() + kPerimeterUnit.size() : 0) +
                 kClosing.size());
    text.append(kOpening).append(figure).append(kAreaClause).append(areaText).append(kAreaUnit);
    if (perimeter)
        text.append(kPerimeterClause).append(perimeterText).append(kPerimeterUnit);
    text.append(kClosing);
    return text;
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
