// What a screen reader is told about a control: the system's own accessible object for it, with
// the name, description and role that the plan gives (a button or label whose caption the plan
// says it speaks keeps the system's name, its caption; any other takes the plan's spoken name). The control answers WM_GETOBJECT with it,
// which every client of Microsoft Active Accessibility asks first (and Wine's too, where the
// Dynamic Annotation API is missing).
#pragma once

#include <windows.h>
#include <oaidl.h> // VARIANT

namespace rt {
struct ControlPlan;
}

namespace rt::win32 {

// From now on the control speaks as `plan` says; the plan outlives the control.
void SpeakAsPlanned(HWND control, const ControlPlan &plan);

// How a screen reader on Windows hears an announcement: the control is marked as a polite live
// region through Dynamic Annotation (its LiveSetting property), and each announcement raises
// EVENT_OBJECT_LIVEREGIONCHANGED on it, which a reader answers by reading the control's text.
// Both reach the system through these calls, which a test may replace: Wine passes that event
// to no hook, so a test can only see it here.
struct LiveRegionCalls {
    // IAccPropServices::SetHwndProp on the control's client object.
    HRESULT (*setProperty)(HWND control, const GUID &property, const VARIANT &value);
    // NotifyWinEvent.
    void (*notify)(DWORD event, HWND hwnd, LONG object, LONG child);
};
LiveRegionCalls &LiveRegion(); // the calls in use; the system's unless a test replaced them

// LiveSetting_Property_GUID, which mingw-w64's headers lack, and its value Polite.
extern const GUID kLiveSettingProperty;
constexpr LONG kLivePolite = 1;

// Marks the control as a polite live region.
void MarkLive(HWND control);
// Tells screen readers that the live region's text changed.
void RaiseLiveChange(HWND control);

} // namespace rt::win32
