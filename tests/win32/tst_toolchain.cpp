// What the figures take for granted from the compiler, checked where the Windows programs
// run: under Wine, built by mingw-w64 with the project's floating-point flags.
#include <doctest/doctest.h>

#include <cmath>
#include <limits>

namespace {

// Kept out of the optimiser's sight, so that the machine does the arithmetic at run time.
volatile double gOne = 1.0;

double Ulp27() { return std::ldexp(gOne, -27); }

} // namespace

TEST_CASE("every product and sum is rounded to double on its own")
{
    const double a = gOne + Ulp27();
    const double b = gOne - Ulp27();
    // a·b is 1 − 2⁻⁵⁴, which rounds to 1: a fused multiply-add would keep the −2⁻⁵⁴.
    CHECK(a * b - gOne == 0.0);

    // A product beyond the double range overflows there and then, not in a wider register.
    const double big = std::numeric_limits<double>::max() * gOne;
    const double back = big * 2.0 / 2.0;
    CHECK(std::isinf(back));

    // Single precision stays single: 355/113 as binary32, as the circle takes it.
    const volatile float num = 355.0f, den = 113.0f;
    const float pi = num / den;
    CHECK(double(pi) == 3.1415929794311523);
}
