#include "web/page.h"

#include "form.h"
#include "web/keys.h"
#include "web/markup.h"
#include "web/start.h"

#include <emscripten/bind.h>

#include <cmath>
#include <memory>
#include <stdexcept>

using emscripten::val;

namespace rt::web {
namespace {

std::unique_ptr<Page> gPage;

std::string S(std::string_view text) { return std::string(text); }

val Make(val document, const char *tag, const char *cssClass = nullptr)
{
    val element = document.call<val>("createElement", std::string(tag));
    if (cssClass)
        element.set("className", std::string(cssClass));
    return element;
}

void Attr(val element, const char *name, std::string_view value)
{
    element.call<void>("setAttribute", std::string(name), S(value));
}

void Style(val element, const char *property, std::string_view value)
{
    element["style"].set(property, S(value));
}

bool Has(val element, const char *attribute)
{
    return element.call<bool>("hasAttribute", std::string(attribute));
}

int IntAttr(val element, const char *attribute)
{
    return std::stoi(element.call<std::string>("getAttribute", std::string(attribute)));
}

void OnPageEvent(val event)
{
    if (gPage)
        gPage->HandleEvent(event);
}

void OnFirstFrame(val)
{
    if (gPage)
        gPage->FocusIfNoneHasIt();
}

} // namespace

Page *ShownPage() { return gPage.get(); }

Page::Page(Form &form)
    : form_(form), keys_(KeyRulesOf(Platform::Browser)), menuRules_(MenuRulesOf(Platform::Browser)), document_(val::global("document")),
      root_(val::undefined()), surface_(val::undefined()), ratioQuery_(val::undefined()), dialog_(val::undefined()),
      dialogText_(val::undefined()), focusBeforeDialog_(val::null()), focusBeforeMenu_(val::null())
{
}

const WindowPlan &Page::plan() const { return form_.plan(); }

// The element the page's HTML made for a part of the plan; a page of another build of the
// program lacks some, and then the program cannot start.
val Page::Find(const std::string &selector) const
{
    val element = document_.call<val>("querySelector", selector);
    if (element.isNull())
        throw std::runtime_error(texts::PageMismatch(selector));
    return element;
}

val Page::FindId(std::string_view id) const
{
    std::string selector = "[id=\"";
    for (const char c : id) {
        if (c == '"' || c == '\\')
            selector += '\\';
        selector += c;
    }
    return Find(selector + "\"]");
}

void Page::Build()
{
    const WindowPlan &p = plan();
    root_ = FindId(p.name);
    surface_ = Find(".client > canvas.surface");

    for (std::size_t m = 0; m < p.menus.size(); ++m) {
        const MenuPlan &menu = p.menus[m];
        val title = FindId(menu.name);
        menuTitles_.push_back(title);
        menuPopups_.push_back(title["nextElementSibling"]);
        std::vector<val> items;
        for (const MenuItemPlan &item : menu.items)
            items.push_back(FindId(item.name));
        menuItems_.push_back(std::move(items));
    }
    controls_.assign(p.controls.size(), val::undefined());
    announcers_.assign(p.controls.size(), val::undefined());
    markNext_.assign(p.controls.size(), false);
    for (const int i : p.makingOrder()) {
        controls_[std::size_t(i)] = FindId(p.controls[std::size_t(i)].name);
        if (p.controls[std::size_t(i)].announcesWrites)
            announcers_[std::size_t(i)] = Find("[data-announces=\"" + std::to_string(i) + "\"]");
    }
    dialog_ = Find("dialog.error");
    dialogText_ = Find("dialog.error .text");

    const val listener = val::module_property("torvalenPageEvent");
    for (const char *type : {"keydown", "mousedown", "click", "input", "close", "pointerover"})
        document_.call<void>("addEventListener", std::string(type), listener, true);
    val::global("window").call<void>("addEventListener", std::string("resize"), listener);

    form_.Attach(*this);
    Layout();
    // The boxes took typing before the program ran: an edit it missed runs its handler now.
    for (std::size_t i = 0; i < p.controls.size(); ++i) {
        const ControlPlan &c = p.controls[i];
        if (!controls_[i].isUndefined() && c.kind == ControlKind::TextBox && form_.Bound(c.number, Event::Change) &&
            !controls_[i]["value"].as<std::string>().empty())
            form_.Deliver(c.number, Event::Change);
    }
    // The page's autofocus puts the focus in place at the browser's next frame; focusing here,
    // before it, would make the browser drop it and say so on the console. After that frame,
    // the focus goes to the first control only if nothing has it.
    val::global("window").call<void>("requestAnimationFrame", val::module_property("torvalenPageFrame"));
    // From here the figures compute: the start-up benchmark reads this beside the first paint.
    val::global("performance").call<void>("mark", std::string("torvalen-ready"));
}

// A narrow viewport takes the style sheet's arrangement of its own; the surface is drawn again
// for the new number of device pixels (a zoom changes it too), and an open dialog stays over
// the form.
void Page::Layout()
{
    val window = val::global("window");
    PlaceDialog();
    // A move to a screen of another ratio fires no resize: a query on the present ratio says
    // when it stops holding. Kept, so that the browser keeps it and its listener.
    const double ratio = window["devicePixelRatio"].as<double>();
    if (ratio != watchedRatio_) {
        watchedRatio_ = ratio;
        ratioQuery_ = window.call<val>("matchMedia", "(resolution: " + std::to_string(ratio) + "dppx)");
        ratioQuery_.call<void>("addEventListener", std::string("change"), val::module_property("torvalenPageEvent"));
    }
    DrawSurface();
}

void Page::DrawSurface()
{
    const Rect &client = plan().client;
    const double ratio = val::global("window")["devicePixelRatio"].as<double>();
    const int width = int(std::lround(client.width * ratio));
    const int height = int(std::lround(client.height * ratio));
    surface_.set("width", width);
    surface_.set("height", height); // also clears it
    Style(surface_, "width", Px(client.width));
    Style(surface_, "height", Px(client.height));
    const std::vector<std::string> &lines = form_.surfaceLines();
    if (lines.empty())
        return;
    val context = surface_.call<val>("getContext", std::string("2d"));
    context.call<void>("setTransform", double(width) / client.width, 0, 0, double(height) / client.height, 0, 0);
    context.set("font", CssFont(plan().interfaceFont));
    context.set("fillStyle", val::global("getComputedStyle")(root_)["color"]);
    // Each line's top where the plan says, its baseline the font's ascent below.
    const double ascent = context.call<val>("measureText", std::string("Hg"))["fontBoundingBoxAscent"].as<double>();
    double top = 0;
    for (const std::string &line : lines) {
        if (!line.empty())
            context.call<void>("fillText", line, 0, top + ascent);
        top += plan().surfaceLineStep;
    }
}

std::string Page::Text(const ControlPlan &box) const
{
    const int index = plan().indexOf(box.name);
    return controls_[std::size_t(index)]["value"].as<std::string>();
}

void Page::SetText(const ControlPlan &box, std::string_view text)
{
    const int index = plan().indexOf(box.name);
    val element = controls_[std::size_t(index)];
    const bool changed = element["value"].as<std::string>() != text;
    element.set("value", S(text));
    if (!box.scrollBars)
        element.set("scrollTop", 0); // no scroll bar: the start of the text is what shows
    if (changed && form_.Bound(box.number, Event::Change)) // as for typing, which the page hears of
        form_.Deliver(box.number, Event::Change);
}

void Page::Announce(const ControlPlan &box, std::string_view text)
{
    const auto index = std::size_t(plan().indexOf(box.name));
    // A status reads its new text whole, but only when it differs from the last: every other
    // announcement ends in a zero-width space, so that the same sentence again is read again.
    std::string said(text);
    if (markNext_[index])
        said += "\u200B";
    markNext_[index] = !markNext_[index];
    announcers_[index].set("textContent", S(said));
}

void Page::SurfaceChanged() { DrawSurface(); }

// Over the form, as the plan places a dialog over its window, not in the middle of a wide page.
void Page::PlaceDialog()
{
    if (!dialog_["open"].as<bool>())
        return;
    const val form = root_.call<val>("getBoundingClientRect");
    const auto px = [](val v) { return int(std::lround(v.as<double>())); };
    const Rect owner{px(form["x"]), px(form["y"]), px(form["width"]), px(form["height"])};
    const val viewport = document_["documentElement"];
    const Rect screen{0, 0, viewport["clientWidth"].as<int>(), viewport["clientHeight"].as<int>()};
    const Rect at = DialogPlace(owner, dialog_["offsetWidth"].as<int>(), dialog_["offsetHeight"].as<int>(), screen);
    Style(dialog_, "margin", "0");
    Style(dialog_, "inset", Px(at.y) + " auto auto " + Px(at.x));
}

void Page::ShowError(const ErrorReport &report)
{
    // The page cannot wait for the dialog to close: a report raised while one shows (by a handler
    // that another runs) waits for its turn.
    if (dialog_["open"].as<bool>()) {
        pendingReports_.push_back(report.text);
        return;
    }
    focusBeforeDialog_ = document_["activeElement"];
    dialogText_.set("textContent", report.text);
    dialog_.call<void>("showModal");
    PlaceDialog();
    dialog_.call<val>("querySelector", std::string("[data-accept]")).call<void>("focus");
}

void Page::Quit()
{
    ended_ = true;
    if (dialog_["open"].as<bool>())
        dialog_.call<void>("close");
    // A window the page did not open stays: the form then gives way to the notice.
    val::global("window").call<void>("close");
    val notice = Make(document_, "main", "ended");
    val line = Make(document_, "p");
    Attr(line, "role", "status");
    line.set("textContent", texts::Ended(form_.identity().name));
    val again = Make(document_, "button");
    Attr(again, "type", "button");
    Attr(again, "data-restart", "");
    again.set("textContent", S(texts::kRestart));
    notice.call<void>("append", line, again);
    document_["body"].call<void>("replaceChildren", notice);
    again.call<void>("focus");
}

void Page::FocusIfNoneHasIt()
{
    const WindowPlan &p = plan();
    if (!ended_ && p.firstFocus >= 0 && document_["activeElement"].strictlyEquals(document_["body"]))
        controls_[std::size_t(p.firstFocus)].call<void>("focus");
}

void Page::HandleEvent(val event)
{
    const std::string type = event["type"].as<std::string>();
    if (ended_) {
        // Nothing of the program runs any more; only starting it again.
        if (type == "click" && event["target"].instanceof(val::global("Element")) &&
            !event["target"].call<val>("closest", std::string("[data-restart]")).isNull())
            val::global("location").call<void>("reload");
        return;
    }
    if (type == "keydown")
        OnKey(event);
    else if (type == "click")
        OnClick(event);
    else if (type == "input")
        OnInput(event);
    else if (type == "close" && event["target"].strictlyEquals(dialog_))
        OnDialogClosed();
    else if (type == "mousedown" && event["target"].instanceof(val::global("Element")) &&
             (!event["target"].call<val>("closest", std::string(".menubar")).isNull() ||
              (openMenu_ >= 0 && !kClickClosingMenuReaches)))
        // The menus take no focus from a press, so that closing them gives it back to the control
        // that had it; a press that only closes a menu gives no focus either.
        event.call<void>("preventDefault");
    else if (type == "resize" || type == "change") // the viewport, or the ratio of device pixels
        Layout();
    else if (type == "pointerover" && openMenu_ >= 0 && event["target"].instanceof(val::global("Element"))) {
        // With a menu open, pointing at another title opens that one instead.
        const val title = event["target"].call<val>("closest", std::string(".menutitle"));
        if (!title.isNull() && IntAttr(title, "data-menu") != openMenu_) {
            OpenMenu(IntAttr(title, "data-menu"));
            openedByPointing_ = openMenu_;
        }
    }
}

static MenuKey MenuKeyOf(std::string_view key)
{
    static constexpr std::pair<std::string_view, MenuKey> kKeys[] = {
        {"ArrowLeft", MenuKey::Left}, {"ArrowRight", MenuKey::Right}, {"ArrowUp", MenuKey::Up},
        {"ArrowDown", MenuKey::Down}, {"Enter", MenuKey::Return},     {" ", MenuKey::Space},
        {"Escape", MenuKey::Escape},  {"Tab", MenuKey::Tab},          {"F10", MenuKey::F10},
    };
    for (const auto &[name, menuKey] : kKeys)
        if (key == name)
            return menuKey;
    return MenuKey::Letter; // compared as an item's access key, the typed character
}

int Page::ControlOf(val element) const
{
    if (!element.instanceof(val::global("Element")))
        return -1;
    const val holder = element.call<val>("closest", std::string("[data-control]"));
    return holder.isNull() ? -1 : IntAttr(holder, "data-control");
}

// The browser's key presses, as the plan's key rules for browsers say. The page keeps only what
// the browser does itself: its buttons press from Return and Space, and its menus live here.
void Page::OnKey(val event)
{
    if (dialog_["open"].as<bool>())
        return; // the dialog's own button takes Return and Space, the browser Escape
    const std::string key = event["key"].as<std::string>();
    const bool alt = event["altKey"].as<bool>();
    const bool ctrl = event["ctrlKey"].as<bool>();
    const bool meta = event["metaKey"].as<bool>();
    const bool shift = event["shiftKey"].as<bool>();
    const WindowPlan &p = plan();
    const char32_t typed = ctrl || meta ? 0 : AccessKeyOfPress(key, event["code"].as<std::string>());

    if (openMenu_ >= 0 || (key == "F10" && !alt && !ctrl && !meta && !shift)) {
        if (key == "Shift" || key == "Control" || key == "Alt" || key == "Meta")
            return;
        event.call<void>("preventDefault"); // the menus have the keyboard
        const MenuState now{openMenu_, activeItem_, false, false};
        const MenuState next = MenuAfterKey(p, menuRules_, now, MenuKeyOf(key), typed);
        if (next.chosen)
            ChooseItem(next.menu, next.item);
        else if (next.menu < 0)
            CloseMenus();
        else if (next.menu != openMenu_)
            OpenMenu(next.menu); // on its first item; a browser's rules never keep the bar alone
        else if (next.item >= 0 && next.item != activeItem_)
            FocusMenuItem(next.item);
        return;
    }

    if (alt && !ctrl && !meta) {
        if (const int button = p.buttonForKey(typed); button >= 0) {
            event.call<void>("preventDefault");
            form_.Deliver(p.controls[std::size_t(button)].number, Event::Click);
        } else if (const int menu = p.menuIndexForKey(typed); menu >= 0) {
            event.call<void>("preventDefault");
            OpenMenu(menu);
        }
        return;
    }
    if (ctrl || meta)
        return;
    const int focused = ControlOf(document_["activeElement"]);
    const ControlPlan *box = focused >= 0 ? &p.controls[std::size_t(focused)] : nullptr;
    if (key == "Tab") {
        event.call<void>("preventDefault");
        if (box && box->tabTyped && !shift)
            document_.call<bool>("execCommand", std::string("insertText"), false, std::string("\t"));
        else
            MoveFocus(!shift);
        return;
    }
    if (key == "Enter" && box && box->multiLine && !box->returnTyped) {
        event.call<void>("preventDefault");
        return;
    }

    if (focused < 0 || event["repeat"].as<bool>())
        return;
    if (const int button = ButtonForBareLetter(p, keys_, focused, typed); button >= 0) {
        event.call<void>("preventDefault");
        form_.Deliver(p.controls[std::size_t(button)].number, Event::Click);
    }
}

void Page::MoveFocus(bool forward)
{
    const WindowPlan &p = plan();
    const int at = p.nextFocus(ControlOf(document_["activeElement"]), forward,
                               [this](int i) { return !controls_[std::size_t(i)].isUndefined(); });
    if (at < 0)
        return;
    val element = controls_[std::size_t(at)];
    element.call<void>("focus");
    if (p.controls[std::size_t(at)].selectOnTab)
        element.call<void>("select");
}

void Page::OnClick(val event)
{
    val target = event["target"];
    if (!target.instanceof(val::global("Element")))
        return;
    const val hit = target.call<val>("closest", std::string("[data-control],[data-menu],[data-item],[data-accept]"));
    if (hit.isNull()) {
        CloseMenus();
        return;
    }
    if (Has(hit, "data-accept")) {
        dialog_.call<void>("close");
    } else if (Has(hit, "data-item")) {
        const std::string where = hit.call<std::string>("getAttribute", std::string("data-item"));
        const std::size_t dot = where.find('.');
        ChooseItem(std::stoi(where.substr(0, dot)), std::stoi(where.substr(dot + 1)));
    } else if (Has(hit, "data-menu")) {
        // A title's click closes its menu, but for the click that ends the pointing (a tap, or
        // the mouse come from another open menu) which opened it a moment before.
        const int menu = IntAttr(hit, "data-menu");
        if (menu == openMenu_ && menu != openedByPointing_)
            CloseMenus();
        else if (menu != openMenu_)
            OpenMenu(menu);
        openedByPointing_ = -1;
    } else if (openMenu_ >= 0) {
        event.call<void>("preventDefault"); // nor does a label give its box the focus
        CloseMenus(); // a click that closes a menu does nothing else, as on the desktops
        if (!kClickClosingMenuReaches)
            return;
        OnClick(event);
    } else {
        const ControlPlan &c = plan().controls[std::size_t(IntAttr(hit, "data-control"))];
        if (c.kind == ControlKind::Button && form_.Bound(c.number, Event::Click))
            form_.Deliver(c.number, Event::Click);
    }
}

void Page::OnInput(val event)
{
    const int index = ControlOf(event["target"]);
    if (index < 0)
        return;
    const ControlPlan &c = plan().controls[std::size_t(index)];
    if (form_.Bound(c.number, Event::Change))
        form_.Deliver(c.number, Event::Change);
}

void Page::OnDialogClosed()
{
    if (!pendingReports_.empty()) {
        dialogText_.set("textContent", pendingReports_.front());
        pendingReports_.erase(pendingReports_.begin());
        dialog_.call<void>("showModal");
        PlaceDialog();
        dialog_.call<val>("querySelector", std::string("[data-accept]")).call<void>("focus");
        return;
    }
    // The close event comes in a task of its own: a click made meanwhile keeps the focus it gave.
    const val active = document_["activeElement"];
    const bool unmoved = active.isNull() || active.strictlyEquals(document_["body"]) ||
                         dialog_.call<bool>("contains", active);
    if (unmoved && !focusBeforeDialog_.isNull() && !focusBeforeDialog_.isUndefined())
        focusBeforeDialog_.call<void>("focus");
    focusBeforeDialog_ = val::null();
}

void Page::OpenMenu(int menu)
{
    openedByPointing_ = -1;
    if (openMenu_ < 0)
        focusBeforeMenu_ = document_["activeElement"];
    else if (openMenu_ != menu) {
        menuPopups_[std::size_t(openMenu_)].set("hidden", true);
        Attr(menuTitles_[std::size_t(openMenu_)], "aria-expanded", "false");
    }
    openMenu_ = menu;
    menuPopups_[std::size_t(menu)].set("hidden", false);
    Attr(menuTitles_[std::size_t(menu)], "aria-expanded", "true");
    activeItem_ = -1;
    if (!menuItems_[std::size_t(menu)].empty())
        FocusMenuItem(0);
    else
        menuTitles_[std::size_t(menu)].call<void>("focus");
}

void Page::FocusMenuItem(int item)
{
    activeItem_ = item;
    menuItems_[std::size_t(openMenu_)][std::size_t(item)].call<void>("focus");
}

void Page::CloseMenus()
{
    if (openMenu_ < 0)
        return;
    menuPopups_[std::size_t(openMenu_)].set("hidden", true);
    Attr(menuTitles_[std::size_t(openMenu_)], "aria-expanded", "false");
    openMenu_ = -1;
    activeItem_ = -1;
    openedByPointing_ = -1;
    if (!focusBeforeMenu_.isNull() && !focusBeforeMenu_.isUndefined())
        focusBeforeMenu_.call<void>("focus");
    focusBeforeMenu_ = val::null();
}

void Page::ChooseItem(int menu, int item)
{
    CloseMenus();
    form_.Deliver(plan().menus[std::size_t(menu)].items[std::size_t(item)].number, Event::Click);
}

void Start(Form &form)
{
    gPage = std::make_unique<Page>(form);
    try {
        gPage->Build();
    } catch (...) {
        gPage.reset();
        ShowStartFailure(ReportOf(std::current_exception(), form.identity().name));
    }
}

void ShowStartFailure(const ErrorReport &report)
{
    val document = val::global("document");
    val notice = Make(document, "main", "failed");
    Attr(notice, "role", "alert");
    val title = Make(document, "h1");
    title.set("textContent", report.title);
    val text = Make(document, "p");
    text.set("textContent", report.text);
    notice.call<void>("append", title, text);
    document["body"].call<void>("replaceChildren", notice);
}

} // namespace rt::web

EMSCRIPTEN_BINDINGS(torvalen_page)
{
    emscripten::function("torvalenPageEvent", &rt::web::OnPageEvent);
    emscripten::function("torvalenPageFrame", &rt::web::OnFirstFrame);
}
