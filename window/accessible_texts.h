// What a screen reader says for the window's controls whose names mean nothing to a
// listener. The measure boxes need no entry: their control names are the captions of
// the labels beside them.
#pragma once

#include "plan.h"

#include <array>

namespace torvalen {

extern const std::array<rt::AccessibleText, 2> kAccessibleTexts;

} // namespace torvalen
