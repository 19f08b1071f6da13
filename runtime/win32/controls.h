// The native controls behind the kinds that need more than Windows gives by default.
#pragma once

#include <windows.h>

namespace rt {
struct ControlPlan;
}

namespace rt::win32 {

// The native control of a shown control of the plan, child `id` of `parent` at `place`, with
// its kind's class and styles; null when the system would not make it. Fonts and colours are
// the window's to give.
HWND MakeControl(HWND parent, const ControlPlan &control, const RECT &place, int id);

// A bordered box that shows the picture of the ControlPlan given as its creation parameter,
// from the inside top-left at its own size (each pixel a whole number of device pixels wide at
// any DPI), cut at the edges. It takes the focus from Tab and the mouse and shows it with a
// dotted frame; the picture's colours stay exact elsewhere.
inline constexpr wchar_t kPictureClass[] = L"RtPicture";
void RegisterPictureClass();

// Makes a one-line edit control follow its plan: its line of text stands plan.textTop below the
// box's top. Send WM_SETFONT after this. The plan must outlive the control.
void MakeTextBox(HWND edit, const ControlPlan &plan);

// Makes a multi-line edit control follow its plan: its first line stands plan.textTop below the
// box's top; Tab (unless typed) and Escape leave it to the window's keyboard handling, so that
// Tab moves on and Escape does not close the window.
void MakeResultBox(HWND edit, const ControlPlan &plan);

} // namespace rt::win32
