// The three figures: from the texts of their measure boxes to the whole result sentence.
// They neither touch widgets nor catch errors: an overflow raises rt::RuntimeError before any text exists.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace calc {

// Gives the current text of the measure box with the given name (UTF-8).
using BoxReader = std::function<std::string(std::string_view box)>;

struct CircleValues {
    double area;
    double perimeter;
};
struct QuadrilateralValues {
    double area;
    double perimeter;
};

CircleValues Circle(double diameter);
QuadrilateralValues Quadrilateral(const BoxReader &read); // reads ANCHO, LARGO, LARGO, ANCHO
double TriangleArea(double base, double height);

std::string CircleSentence(const BoxReader &read);
std::string QuadrilateralSentence(const BoxReader &read);
std::string TriangleSentence(const BoxReader &read);

} // namespace calc
