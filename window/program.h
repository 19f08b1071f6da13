// All that TORVALEN hands the form run time at start-up: who it is, its window description,
// its icon and what a screen reader says for its controls.
#pragma once

#include "form.h"

namespace torvalen {

rt::Program Program();

} // namespace torvalen
