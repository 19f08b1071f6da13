// What a screen reader is told about a control: the system's own accessible object for it, with
// the name, description and role that the plan gives (a button or label whose caption the plan
// says it speaks keeps the system's name, its caption; any other takes the plan's spoken name). The control answers WM_GETOBJECT with it,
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
