/*
 * Makes Windows screen readers hear each planned control by the name, description and role in its
 * plan, and lets a control's announcements reach them as a live region. SpeakAsPlanned subclasses
 * a control with Speaking, which answers a request for the client object by wrapping the system's
 * standard accessible object in a PlannedAccessible; that wrapper gives its own name, description
 * and role and passes every other question to the system's object. The accessibility libraries are
 * loaded once, with COM initialized apartment-threaded on the thread that first asks, and are
 * shared by the wrapper and the annotation service. MarkLive and RaiseLiveChange go through the
 * replaceable calls of LiveRegion. The ControlPlan given to SpeakAsPlanned is kept by address, so
 * it must outlive the control.
 */
#include "win32/accessible.h"

#include "plan.h"
#include "win32/text.h"

#include <commctrl.h>
// IID_IAccessible defined here: mingw-w64's import library of oleacc.dll gives the address of an
// import thunk under that name, not the identifier.
#include <initguid.h>
#include <oleacc.h>

#include <string>

namespace rt::win32 {
namespace {

// Any role without a case here is spoken as a plain client area.
LONG MsaaRole(Role role)
{
    switch (role) {
    case Role::Button: return ROLE_SYSTEM_PUSHBUTTON;
    case Role::Text: return ROLE_SYSTEM_TEXT;
    case Role::Label: return ROLE_SYSTEM_STATICTEXT;
    case Role::Graphic: return ROLE_SYSTEM_GRAPHIC;
    }
    return ROLE_SYSTEM_CLIENT;
}

// The accessibility libraries, loaded once a screen reader first asks: they are of no use to
// anyone else, and loading them at start-up would cost every start.
struct Accessibility {
    decltype(&CreateStdAccessibleObject) createStandard = nullptr;
    decltype(&LresultFromObject) resultFromObject = nullptr;
    decltype(&SysAllocStringLen) allocString = nullptr;
    decltype(&CoCreateInstance) create = nullptr;
};

template <class F>
F Function(const wchar_t *library, const char *name)
{
    // Each call loads the library again; for a library already loaded that only raises its count,
    // and none is freed, so the functions found stay valid for the process.
    HMODULE module = LoadLibraryW(library);
    return module ? reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name))) : nullptr;
}

// Null until loaded on the window's thread, with COM, which the answer is marshalled through.
const Accessibility *LoadAccessibility()
{
    // The lambda runs once; if COM cannot be initialized, every pointer stays null and each later
    // call returns null without trying again.
    static const Accessibility loaded = [] {
        Accessibility a;
        const auto initialize = Function<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
        // FAILED tests only for error codes, so a thread where COM was already initialized this
        // way (S_FALSE) still counts as ready.
        if (!initialize || FAILED(initialize(nullptr, COINIT_APARTMENTTHREADED)))
            return a;
        a.createStandard = Function<decltype(a.createStandard)>(L"oleacc.dll", "CreateStdAccessibleObject");
        a.resultFromObject = Function<decltype(a.resultFromObject)>(L"oleacc.dll", "LresultFromObject");
        a.allocString = Function<decltype(a.allocString)>(L"oleaut32.dll", "SysAllocStringLen");
        a.create = Function<decltype(a.create)>(L"ole32.dll", "CoCreateInstance");
        return a;
    }();
    // create is not required here: only the annotation service needs it, and SystemSetProperty
    // checks it itself.
    return loaded.createStandard && loaded.resultFromObject && loaded.allocString ? &loaded : nullptr;
}

bool IsSelf(const VARIANT &child)
{
    // Questions about any child id other than the control itself go to the system's object.
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's object with three answers of our own; everything else is the system's.
class PlannedAccessible final : public IAccessible {
public:
    // A control spoken by its caption gets an empty name, which makes get_accName hand the
    // question to the system, which reads the caption.
    PlannedAccessible(IAccessible *system, const ControlPlan &plan)
        : system_(system), name_(plan.spokenByCaption ? std::wstring() : Wide(plan.spokenName)),
          description_(Wide(plan.spokenDescription)),
          role_(MsaaRole(plan.role))
    {
    }
    PlannedAccessible(const PlannedAccessible &) = delete;
    PlannedAccessible &operator=(const PlannedAccessible &) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        // Only these three interfaces are this wrapper; any other is the system object's own,
        // answered with the system's texts.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *out = static_cast<IAccessible *>(this);
            AddRef();
            return S_OK;
        }
        return system_->QueryInterface(iid, out); // IOleWindow, IEnumVARIANT: the system's
    }
    // refs_ starts at 1, the reference of whoever made the object.
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&refs_);
        // The destructor is private, so Release is the only way the object is deleted.
        if (left == 0)
            delete this;
        return ULONG(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *n) override { return system_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo **info) override
    {
        return system_->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR *names, UINT n, LCID lcid, DISPID *ids) override
    {
        return system_->GetIDsOfNames(iid, names, n, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS *params,
                                     VARIANT *result, EXCEPINFO *exception, UINT *badArgument) override
    {
        return system_->Invoke(id, iid, lcid, flags, params, result, exception, badArgument);
    }

    // IAccessible: ours
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        if (!IsSelf(child) || name_.empty())
            return system_->get_accName(child, name);
        return Answer(name_, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override
    {
        if (!IsSelf(child) || description_.empty())
            return system_->get_accDescription(child, description);
        return Answer(description_, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        if (!IsSelf(child))
            return system_->get_accRole(child, role);
        // The pointer is checked only for the control itself; for children the system's object
        // does its own checking.
        if (!role)
            return E_POINTER;
        role->vt = VT_I4;
        role->lVal = role_;
        return S_OK;
    }

    // IAccessible: the system's
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override { return system_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *n) override { return system_->get_accChildCount(n); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **out) override
    {
        return system_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        return system_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override { return system_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override
    {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *keys) override
    {
        return system_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override { return system_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override
    {
        return system_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return system_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long *x, long *y, long *w, long *h, VARIANT child) override
    {
        return system_->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override
    {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *child) override
    {
        return system_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return system_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return system_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return system_->put_accValue(child, value);
    }

private:
    // Drops the reference to the system's object that createStandard handed over.
    ~PlannedAccessible() { system_->Release(); }

    static HRESULT Answer(const std::wstring &text, BSTR *out)
    {
        if (!out)
            return E_POINTER;
        *out = LoadAccessibility()->allocString(text.data(), UINT(text.size()));
        // A null string from the allocation means no memory; an empty text never gets here, since
        // both callers pass empty texts to the system instead.
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    LONG refs_ = 1;
    IAccessible *system_;
    std::wstring name_;
    std::wstring description_;
    LONG role_;
};

// The same id must be given to RemoveWindowSubclass for the subclass to be found.
constexpr UINT_PTR kSubclassId = 0x5350; // "SP"

LRESULT CALLBACK Speaking(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    const Accessibility *api = nullptr;
    // The object id is compared as a 32-bit LONG, because OBJID_CLIENT is negative and lParam is
    // wider on 64-bit Windows; any other object id gets the default answer.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT && (api = LoadAccessibility())) {
        IAccessible *system = nullptr;
        // If the system's object cannot be made, the message falls through to default processing
        // as if there were no subclass.
        if (SUCCEEDED(api->createStandard(hwnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void **>(&system)))) {
            auto *planned = new PlannedAccessible(system, *reinterpret_cast<const ControlPlan *>(data));
            // LresultFromObject takes its own reference to the wrapper, so dropping the creator's
            // reference afterwards leaves the wrapper alive only while the client holds it.
            const LRESULT result = api->resultFromObject(IID_IAccessible, wParam, planned);
            planned->Release();
            return result;
        }
    }
    // WM_NCDESTROY is the window's last message, so the subclass is removed before the window is
    // gone; the message itself still goes on to default processing.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, Speaking, kSubclassId);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The system's annotation service, made once, on the first announcement: loading COM at
// start-up would cost every start for the few who use a screen reader.
HRESULT SystemSetProperty(HWND control, const GUID &property, const VARIANT &value)
{
    // Made once and never released; if it cannot be made, it stays null and every later call
    // returns E_NOTIMPL without trying again.
    static IAccPropServices *const services = []() -> IAccPropServices * {
        const Accessibility *api = LoadAccessibility();
        void *made = nullptr;
        if (!api || !api->create ||
            FAILED(api->create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, &made)))
            return nullptr;
        return static_cast<IAccPropServices *>(made);
    }();
    if (!services)
        return E_NOTIMPL;
    // The property is set on the control's own client object, the object that Speaking answers
    // for.
    return services->SetHwndProp(control, DWORD(OBJID_CLIENT), CHILDID_SELF, property, value);
}

void SystemNotify(DWORD event, HWND hwnd, LONG object, LONG child)
{
    // Wraps NotifyWinEvent so it can fill the notify slot of LiveRegionCalls beside
    // SystemSetProperty.
    NotifyWinEvent(event, hwnd, object, child);
}

} // namespace

// The property that MarkLive sets through the annotation service, with kLivePolite as its value.
const GUID kLiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};

LiveRegionCalls &LiveRegion()
{
    // A reference to this one instance is returned, so its calls can be replaced; MarkLive and
    // RaiseLiveChange use whatever it holds at the time of each call.
    static LiveRegionCalls calls{SystemSetProperty, SystemNotify};
    return calls;
}

void MarkLive(HWND control)
{
    // Only vt and lVal are filled, which is all a VT_I4 value reads.
    VARIANT polite;
    polite.vt = VT_I4;
    polite.lVal = kLivePolite;
    // Where the system has no annotation service (Wine's is a stub), the event still goes out.
    LiveRegion().setProperty(control, kLiveSettingProperty, polite);
}

void RaiseLiveChange(HWND control)
{
    // Raised on the control's client object, the same object the live setting was put on by
    // MarkLive.
    LiveRegion().notify(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
}

void SpeakAsPlanned(HWND control, const ControlPlan &plan)
{
    // The plan's address is stored as the subclass data that Speaking reads on each request, so
    // the plan must stay where it is for the control's whole life.
    SetWindowSubclass(control, Speaking, kSubclassId, reinterpret_cast<DWORD_PTR>(&plan));
}

} // namespace rt::win32
