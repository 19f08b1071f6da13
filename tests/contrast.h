// How far letters stand out from what they are drawn on, measured on a picture of the screen as
// WCAG measures contrast: shared by the tests that look at the window's pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace torvalen::test {

// 0xRRGGBB
inline double Luminance(std::uint32_t rgb)
{
    const auto channel = [](std::uint32_t v) {
        const double s = double(v & 0xFF) / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

// 1 (none) to 21 (black on white).
inline double ContrastRatio(std::uint32_t a, std::uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A part of the screen, from how many of its pixels have each colour (0xRRGGBB): its back (the
// commonest colour) and the colour that stands out most from it, which is a letter's where the
// letters can be read.
struct Shown {
    std::uint32_t back = 0, letters = 0;
    double contrast = 1;
};

inline Shown ShownBy(const std::map<std::uint32_t, int> &counts)
{
    Shown shown;
    int most = 0;
    for (const auto &[colour, count] : counts)
        if (count > most)
            most = count, shown.back = colour;
    shown.letters = shown.back;
    for (const auto &[colour, count] : counts)
        if (const double c = ContrastRatio(colour, shown.back); c > shown.contrast)
            shown.contrast = c, shown.letters = colour;
    return shown;
}

} // namespace torvalen::test
