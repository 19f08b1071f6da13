// The page's elements and their style sheet, written from the window plan as text. The build
// puts them in index.html, so that the browser paints the whole form from the HTML alone; the
// page host (page.cpp) then finds these elements and brings them to life. Plain C++ with no
// browser type: the native build runs it as a generator and tests it on small plans.
#pragma once

#include "plan.h"

#include <string>
#include <string_view>

namespace rt::web {

struct PageMarkup {
    std::string title; // the document's title, escaped for HTML
    std::string style; // rules for each element's place, font and colour
    std::string body;  // the form and the error dialog, in reading order
};

// `programName` titles the run-time error's dialog.
PageMarkup MarkupOf(const WindowPlan &plan, std::string_view programName);

// A CSS font shorthand for a plan font: its points, weight and slant, its family and, where
// the browser lacks that, the generic family of the plan's face kind.
std::string CssFont(const FontPlan &font);

// A length in CSS pixels: 461 → "461px", 1.5 → "1.5px".
std::string Px(double value);

// The picture as a 24-bit BMP file, bottom row first: what every browser's image decoder reads.
std::string BmpOf(const Image &image);

} // namespace rt::web
