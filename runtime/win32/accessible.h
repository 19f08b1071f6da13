// What a screen reader is told about a control: the system's own accessible object for it, with
// the name, description and role that the plan gives (a button's name is its caption, a text
// box's the plan's spoken name). The control answers WM_GETOBJECT with it,
// which every client of Microsoft Active Accessibility asks first (and Wine's too, where the
// Dynamic Annotation API is missing).
#pragma once

#include <windows.h>

namespace rt {
struct ControlPlan;
}

namespace rt::win32 {

// From now on the control speaks as `plan` says; the plan outlives the control.
void SpeakAsPlanned(HWND control, const ControlPlan &plan);

} // namespace rt::win32
