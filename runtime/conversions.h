// Text to measure and number to text, the same in every locale.
// No formatting patterns, no locale: "." is always the decimal point.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The number at the start of `text` (after blanks and tabs): sign, digits, an optional
// "." part and an optional exponent. 0 where there is none. Raises the overflow
// error beyond the double range; below it gives the subnormal or zero.
double MeasureFromChars(const char *first, const char *last);
// The same for a view: inline, so that the view travels as its two pointers (the web build
// passes a view by value through memory, which cost a third of a short read).
inline double MeasureFromText(std::string_view text) { return MeasureFromChars(text.data(), text.data() + text.size()); }

// General form with at most 15 significant digits, as "%.15G" in the "C" locale;
// negative zero is written "0".
std::string TextFromNumber(double value);

// The same text, written into a buffer of the caller's: what a sentence made of several
// numbers uses, so that it is built with one allocation. Returns the text, inside `buffer`.
struct NumberBuffer {
    char bytes[32]; // "-1.79769313486232E+308" is the longest
};
std::string_view WriteNumber(double value, NumberBuffer &buffer);

} // namespace rt
