// The three figures: from the texts of their measure boxes to the whole result sentence.
// They read no control and catch no error: an overflow raises rt::RuntimeError before any
// text exists. Which box is read, and when, is the window's handlers' business.
#pragma once

#include <string>
#include <string_view>

namespace calc {

struct CircleValues {
    double area;
    double perimeter;
};

CircleValues Circle(double diameter);
double TriangleArea(double base, double height);

// The circle of the given diameter text.
std::string CircleSentence(std::string_view diameter);

// The quadrilateral comes in two steps, because its command reads both boxes again between
// them: the area, which fails on its own overflow before the second reads; then the
// sentence, with the perimeter from the texts read the second time.
double QuadrilateralArea(std::string_view width, std::string_view length);
std::string QuadrilateralSentence(double area, std::string_view length, std::string_view width);
// Both steps on the same two texts.
std::string QuadrilateralSentence(std::string_view length, std::string_view width);

std::string TriangleSentence(std::string_view base, std::string_view height);

} // namespace calc
