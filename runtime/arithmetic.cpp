/*
 * Each operation computes in its own result type and passes the result to CheckFloat before
 * returning it; Floor checks nothing.
 */
#include "arithmetic.h"

#include "runtime_error.h"

#include <cmath>

namespace rt {

double Multiply(double a, double b)
{
    const double result = a * b;
    CheckFloat(result);
    return result;
}

double Add(double a, double b)
{
    const double result = a + b;
    CheckFloat(result);
    return result;
}

// The int converts to float first, so the product is formed in single precision.
float Multiply(int a, float b)
{
    const float result = static_cast<float>(a) * b;
    CheckFloat(result);
    return result;
}

double Floor(double value)
{
    return std::floor(value);
}

} // namespace rt
