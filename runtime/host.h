// The host contract: what a host (runtime/qt, runtime/win32, runtime/web) does to show the
// form's window with its platform's own controls. Read this and plan.h, and a new host is one
// folder. The plan (rt::WindowPlan, from rt::Form::plan()) has decided everything the user sees;
// a host only says how its platform does it. No toolkit type crosses this line.
//
// A host MUST:
// - Build: one element per index of plan.makingOrder(), in that order (assistive technology
//   walks elements in the order they were made), of its ControlKind. A hidden control
//   (!plan.hasElement) gets no element at all: not a hidden widget, which a screen reader's
//   tree would still offer to press. The form keeps a hidden box's text itself.
// - Place: each element at ControlPlan::rect (logical pixels in the client area, outer box),
//   scaled by the platform's device ratio; fitToCaption sizes a label to its caption in its font
//   from the stored top-left. The client area is plan.client; not resizable unless the plan says.
// - Fonts: ControlPlan::font, or plan.interfaceFont where none, at its points as stored; where
//   the family is missing, a face of FontPlan::face stands in. Never guess a face from a name.
//   A font the desktop sets while the window is up replaces none of them.
// - Colours: ColoursOf(control, systemColours) gives a control's back and text colours, the
//   platform's where none, and they hold whatever palette the desktop sets later. systemColours
//   is whether the system asks for its own colours: Windows' high contrast, read at start and
//   again whenever the system says its colours or settings changed, redrawing every control;
//   the browser's forced colours. Qt 6.4 tells Linux hosts of no such mode (a desktop palette
//   is only a palette), so it is false there. Every other colour is the platform's; a picture
//   shows its own colours always.
// - Captions: Caption::marked to a toolkit that reads "&" marks itself, or Caption::shown with
//   the character at keyAt/keyLength underlined; never parse "&" itself. The underlines show
//   as UnderlinesShown(KeyRulesOf(platform), ...) says, on the buttons and the menus alike.
// - Speech: ControlPlan::role; the spokenName as the element's name unless spokenByCaption (the
//   toolkit speaks the caption itself); spokenDescription where not empty.
// - Access keys: Alt and a key, folded by AccessKeyOf: plan.buttonForKey presses the button at
//   once, as a click, the focus staying; plan.menuIndexForKey opens the menu, and inside an open
//   menu MenuPlan::itemForKey chooses the item. Alt and any other letter types nothing. A letter
//   alone presses ButtonForBareLetter(plan, KeyRulesOf(its platform), focused, key).
// - Buttons: Return, keypad Enter and Space press the focused button, and only that; no button
//   is the default.
// - Focus and Tab: plan.firstFocus takes the focus when the window shows. Tab and Shift+Tab move
//   it to plan.nextFocus(from, forward, canTakeFocus), whatever order the toolkit keeps (or the
//   toolkit's own chain, set from plan.tabOrder, where that is the same). Entering a box with
//   selectOnTab selects its whole text; any other keeps its caret. A control that holds the
//   focus shows it by a mark a glance finds (a frame, a highlight), never by a caret alone.
// - Boxes: set up from ControlPlan's box fields, never from the kind: multiLine, wrapAtWords,
//   scrollBars, tabTyped (else Tab leaves the box), returnTyped (else Return types nothing),
//   readOnly. The box's first line of text has its top textTop logical pixels below the rect's
//   top (scaled like the rect), wherever the toolkit would put it: a label's text stands at its
//   own top, so a one-line box's line stands level with the label beside it.
// - Menus: plan.menus in order, each item's click delivered as Event::Click of its number. The
//   keys and clicks in menus are plan.h's menu rules: arrows wrap, Return and Space choose, an
//   item's letter chooses it, Escape as MenuRulesOf(platform).escape says, F10 as
//   f10OpensList says, a click that closes a menu reaches nothing (kClickClosingMenuReaches),
//   and menus take no focus from the form (kMenusTakeFocus). Where MenuRulesOf(platform).native,
//   the platform's menus keep them and the host only mends where they differ; otherwise the
//   host follows MenuAfterKey. Either way its tests check every rule.
// - Events: a bound click of a button, a change of a box's text (typed, pasted, or set by
//   SetText) go to Form::Deliver(number, event); nothing else runs a handler.
// - The surface: the window's background shows Form::surfaceLines() in the interface font from
//   the left edge, line N's text with its top N * plan.surfaceLineStep logical pixels below the
//   client area's top (its baseline the font's ascent lower); draw again on SurfaceChanged.
// - Announcements: Announce(box, text) makes a screen reader say the whole text, politely:
//   after what it is saying, without moving the focus, every call heard whole (the same text a
//   second time too), and the write heard this once only: where the platform would read the
//   box's own changes by itself (a live region), it is either left no such thing or told of a
//   change only here. The form calls it once per write the plan announces (AnnouncementOf),
//   after SetText; a host never calls it itself, and never for what the user types.
// - The error dialog: ShowError shows the report's title and text, with one button reading
//   texts::kAccept, and the program goes on. A failure at start-up is shown the same way.
// - The end: Quit takes the window down and ends the event loop; where the window cannot go
//   (a page), it gives way to texts::Ended and texts::kRestart.
// - Every text a user reads comes from the description, the plan or plan.h's texts.
//
// A host NEVER decides itself: a place, size, caption, font, face, colour, order, access key,
// which key does what (in a box or a menu too), where a line of text stands or how far apart
// lines stand, which control is made, what is spoken, or any text the user reads. A
// rule two hosts would need goes into the plan, with a rule test in tst_plan_rules.
//
// A new host writes: a class deriving from rt::Host that builds the elements as above and
// answers the calls below; its keyboard and focus handling as above; its start-up routine
// (make the form, rt::Prepare it, build, show, run the loop, show a start-up failure); and its
// folder's CMakeLists.txt. Its tests check the same rules as the other hosts' do.
#pragma once

#include <string>
#include <string_view>

namespace rt {

struct ControlPlan;

// A run-time error as the user is told of it.
struct ErrorReport {
    int number = 0;
    std::string description; // "Desbordamiento"
    std::string title;       // the program's name
    std::string text;        // the whole message
};

class Host {
public:
    // The whole text of a text box, UTF-8.
    virtual std::string Text(const ControlPlan &box) const = 0;
    // Replaces the whole text of a text box; its change event follows as for typing. Only for
    // a box that has an element: the form keeps a hidden box's text itself.
    virtual void SetText(const ControlPlan &box, std::string_view text) = 0;
    // Tells a screen reader the whole text just written into the box, politely (see the top).
    virtual void Announce(const ControlPlan &box, std::string_view text) = 0;
    // The printed lines changed: draw the window surface again.
    virtual void SurfaceChanged() = 0;
    // Tells the user of a run-time error and waits until it is dismissed; the program goes on.
    virtual void ShowError(const ErrorReport &report) = 0;
    // Takes the window down and ends the event loop.
    virtual void Quit() = 0;

protected:
    ~Host() = default;
};

} // namespace rt
