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

// Makes a one-line edit control a measure box: its line of text stands in the middle of its
// height, as on other systems, level with the label beside it. Send WM_SETFONT after this.
void MakeTextBox(HWND edit);

// Makes a multi-line edit control the result box: Tab and Escape leave it to the window's
// keyboard handling, so that Tab moves on and Escape does not close the window.
void MakeResultBox(HWND edit);

} // namespace rt::win32
