// The page host: the elements that the page's HTML holds from the window plan (web/markup.h),
// brought to life through emscripten's val, with the browser's clicks, key presses and edits
// delivered back to rt::Form. Like every host it
// decides nothing of its own about places, texts, fonts, colours or orders: those are the plan's.
//
// What it does: the menu bar and its menus (mouse and keyboard), each control at its plan place,
// the tab order, access keys, the window surface on a canvas, the run-time error as a modal
// dialog and the end of the program. What it does not: resizing the form (a narrow viewport's
// one column is the style sheet's, from the plan); showing hidden controls, which get no element
// at all.
#pragma once

#include "host.h"
#include "plan.h"

#include <emscripten/val.h>

#include <string>
#include <vector>

namespace rt {
class Form;
struct WindowPlan;
} // namespace rt

namespace rt::web {

class Page final : public Host {
public:
    explicit Page(Form &form);
    Page(const Page &) = delete;
    Page &operator=(const Page &) = delete;

    // Finds the elements that the page's HTML made from the plan (web/markup.h), listens to
    // them and puts the focus where the plan says; throws for a page that lacks one.
    void Build();
    // Every browser event the page listens to comes here.
    void HandleEvent(emscripten::val event);
    // The first control takes the focus if no element has it.
    void FocusIfNoneHasIt();
    Form &form() { return form_; }

    // ---- rt::Host ----
    std::string Text(const ControlPlan &box) const override;
    void SetText(const ControlPlan &box, std::string_view text) override;
    void Announce(const ControlPlan &box, std::string_view text) override;
    void SurfaceChanged() override;
    void ShowError(const ErrorReport &report) override;
    void Quit() override;

private:
    const WindowPlan &plan() const;
    emscripten::val Find(const std::string &selector) const;
    emscripten::val FindId(std::string_view id) const;
    void Layout();
    void DrawSurface();
    void PlaceDialog();

    void OnKey(emscripten::val event);
    void OnClick(emscripten::val event);
    void OnInput(emscripten::val event);
    void OnDialogClosed();

    int ControlOf(emscripten::val element) const; // index into plan().controls; -1 for none
    void MoveFocus(bool forward);
    void OpenMenu(int menu);
    void CloseMenus();
    void FocusMenuItem(int item);
    void ChooseItem(int menu, int item);

    Form &form_;
    const KeyRules keys_;
    const MenuRules menuRules_;
    emscripten::val document_;
    emscripten::val root_;    // the form: menu bar and client area
    emscripten::val surface_; // the canvas of the window surface
    emscripten::val ratioQuery_; // true while the ratio of device pixels is the one drawn for
    emscripten::val dialog_;
    emscripten::val dialogText_;
    emscripten::val focusBeforeDialog_;
    emscripten::val focusBeforeMenu_;
    std::vector<std::string> pendingReports_; // raised while the dialog showed, oldest first
    std::vector<emscripten::val> controls_; // by plan index; undefined where none was made
    std::vector<emscripten::val> announcers_; // by plan index: the status element of a control that announces
    std::vector<bool> markNext_; // by plan index: the next announcement ends in an invisible mark
    std::vector<emscripten::val> menuTitles_;
    std::vector<emscripten::val> menuPopups_;
    std::vector<std::vector<emscripten::val>> menuItems_;
    int openMenu_ = -1;
    int activeItem_ = -1;
    int openedByPointing_ = -1; // the open menu, if the pointer opened it and has not clicked since
    double watchedRatio_ = 0; // the ratio of device pixels whose end a media query waits for
    bool ended_ = false;
};

// The page of the running program; null before Start and after a failed one.
Page *ShownPage();

} // namespace rt::web
