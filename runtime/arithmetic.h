// The run time's own arithmetic on numbers of mixed width, as the figures use it:
// each operation gives its result in the wider type and raises overflow itself.
// Only what the figures need; this is not a general variant type.
#pragma once

namespace rt {

double Multiply(double a, double b);
double Add(double a, double b);
float Multiply(int a, float b); // integer with single: single
double Floor(double value);

} // namespace rt
