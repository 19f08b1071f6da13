#include "web/page.h"

#include "form.h"
#include "web/start.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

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

std::string Px(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%gpx", value);
    return text;
}

void Place(val element, const Rect &r)
{
    Style(element, "left", Px(r.x));
    Style(element, "top", Px(r.y));
    Style(element, "width", Px(r.width));
    Style(element, "height", Px(r.height));
}

std::string Colour(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(c.value & 0xFFFFFF));
    return text;
}

// CSS points are the desktop's (1/72 inch, 96 CSS pixels to the inch). A face the browser
// lacks gives way to the generic family of the plan's face kind.
std::string CssFont(const FontPlan &f)
{
    const char *generic = "sans-serif";
    switch (FaceKindOf(f.family)) {
    case FaceKind::Serif: generic = "serif"; break;
    case FaceKind::Monospace: generic = "monospace"; break;
    case FaceKind::SansSerif:
    case FaceKind::Unknown: break;
    }
    char size[32];
    std::snprintf(size, sizeof size, "%gpt", f.points);
    return std::string(f.italic ? "italic " : "") + std::to_string(f.weight) + " " + size + " \"" + f.family +
           "\", " + generic;
}

void SetFont(val element, const FontPlan &f)
{
    Style(element, "font", CssFont(f));
    std::string decoration;
    if (f.underline)
        decoration += "underline ";
    if (f.strikeOut)
        decoration += "line-through";
    if (!decoration.empty())
        Style(element, "textDecoration", decoration);
}

// A caption's text with its access key underlined, as child nodes of `element`.
void SetCaption(val document, val element, const Caption &caption)
{
    const std::string &m = caption.marked;
    std::string plain;
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (m[i] != '&' || i + 1 == m.size()) {
            plain += m[i];
            continue;
        }
        ++i;
        if (m[i] == '&') {
            plain += '&';
            continue;
        }
        std::size_t length = 1; // the whole UTF-8 sequence of the letter
        while (i + length < m.size() && (static_cast<unsigned char>(m[i + length]) & 0xC0) == 0x80)
            ++length;
        element.call<void>("append", plain);
        plain.clear();
        val key = Make(document, "u");
        key.set("textContent", m.substr(i, length));
        element.call<void>("append", key);
        i += length - 1;
    }
    if (!plain.empty())
        element.call<void>("append", plain);
}

// The letter of a key press with Alt or inside an open menu, upper case; 0 for none. From the
// key's place where it is a letter key, so that Alt combinations that type another character
// on some layouts still count.
char32_t LetterOf(val event)
{
    const std::string code = event["code"].as<std::string>();
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0)
        return char32_t(code[3]);
    const std::string key = event["key"].as<std::string>();
    if (key.size() == 1 && key[0] > ' ')
        return char32_t(key[0] >= 'a' && key[0] <= 'z' ? key[0] - 'a' + 'A' : key[0]);
    return 0;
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

} // namespace

Page *ShownPage() { return gPage.get(); }

Page::Page(Form &form)
    : form_(form), document_(val::global("document")), stage_(val::undefined()), root_(val::undefined()),
      surface_(val::undefined()), ratioQuery_(val::undefined()), dialog_(val::undefined()), dialogText_(val::undefined()),
      focusBeforeDialog_(val::null()), focusBeforeMenu_(val::null())
{
}

const WindowPlan &Page::plan() const { return form_.plan(); }

void Page::Build()
{
    const WindowPlan &p = plan();
    document_["documentElement"].set("lang", std::string("es")); // the program's locale is Spanish
    document_.set("title", p.caption);

    // The form is the page's main part, headed by the window's caption as a desktop's title
    // bar gives it: read by screen readers, not shown (the browser shows it as the title).
    stage_ = Make(document_, "main", "stage");
    val heading = Make(document_, "h1", "caption");
    heading.set("textContent", p.caption);
    stage_.call<void>("append", heading);
    root_ = Make(document_, "div", "form");
    Attr(root_, "id", p.name);
    SetFont(root_, p.interfaceFont);
    Style(root_, "width", Px(p.client.width));
    stage_.call<void>("append", root_);

    val bar = Make(document_, "div", "menubar");
    Attr(bar, "role", "menubar");
    Attr(bar, "aria-label", p.caption);
    root_.call<void>("append", bar);
    BuildMenus(bar);

    val client = Make(document_, "div", "client");
    Style(client, "width", Px(p.client.width));
    Style(client, "height", Px(p.client.height));
    Attr(client, "role", "group");
    Attr(client, "aria-label", p.caption);
    root_.call<void>("append", client);
    surface_ = Make(document_, "canvas", "surface");
    Attr(surface_, "aria-hidden", "true");
    client.call<void>("append", surface_);
    BuildControls(client);
    BuildDialog();

    val body = document_["body"];
    body.call<void>("replaceChildren", stage_, dialog_);

    const val listener = val::module_property("torvalenPageEvent");
    for (const char *type : {"keydown", "click", "input", "close", "pointerover"})
        document_.call<void>("addEventListener", std::string(type), listener, true);
    val::global("window").call<void>("addEventListener", std::string("resize"), listener);

    form_.Attach(*this);
    Layout();
    if (p.firstFocus >= 0)
        controls_[std::size_t(p.firstFocus)].call<void>("focus");
}

void Page::BuildMenus(val bar)
{
    const WindowPlan &p = plan();
    for (std::size_t m = 0; m < p.menus.size(); ++m) {
        const MenuPlan &menu = p.menus[m];
        val holder = Make(document_, "div", "menu");
        val title = Make(document_, "div", "menutitle");
        Attr(title, "role", "menuitem");
        Attr(title, "aria-haspopup", "menu");
        Attr(title, "aria-expanded", "false");
        Attr(title, "tabindex", "-1");
        Attr(title, "data-menu", std::to_string(m));
        Attr(title, "id", menu.name);
        if (menu.caption.accessKey)
            Attr(title, "aria-keyshortcuts", std::string("Alt+") + char(menu.caption.accessKey));
        SetCaption(document_, title, menu.caption);
        val popup = Make(document_, "div", "popup");
        Attr(popup, "role", "menu");
        Attr(popup, "aria-label", menu.caption.shown);
        popup.set("hidden", true);
        std::vector<val> items;
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            const MenuItemPlan &item = menu.items[i];
            val element = Make(document_, "div", "item");
            Attr(element, "role", "menuitem");
            Attr(element, "tabindex", "-1");
            Attr(element, "id", item.name);
            Attr(element, "data-item", std::to_string(m) + "." + std::to_string(i));
            SetCaption(document_, element, item.caption);
            popup.call<void>("append", element);
            items.push_back(element);
        }
        holder.call<void>("append", title, popup);
        bar.call<void>("append", holder);
        menuTitles_.push_back(title);
        menuPopups_.push_back(popup);
        menuItems_.push_back(std::move(items));
    }
}

void Page::BuildControls(val client)
{
    const WindowPlan &p = plan();
    controls_.assign(p.controls.size(), val::undefined());
    // Made in reading order: assistive technology walks the page in the order of its elements.
    std::vector<int> order = p.readingOrder;
    for (int i = 0; i < int(p.controls.size()); ++i)
        if (std::find(order.begin(), order.end(), i) == order.end())
            order.push_back(i);

    for (const int index : order) {
        const ControlPlan &c = p.controls[std::size_t(index)];
        if (!c.visible)
            continue; // nothing can show it, so nothing may press or tab to it
        val element = val::undefined();
        switch (c.kind) {
        case ControlKind::Button:
            element = Make(document_, "button", "button");
            Attr(element, "type", "button");
            SetCaption(document_, element, c.caption);
            if (c.caption.accessKey)
                Attr(element, "aria-keyshortcuts", std::string("Alt+") + char(c.caption.accessKey));
            break;
        case ControlKind::TextBox:
            element = Make(document_, "input", "textbox");
            Attr(element, "type", "text");
            // The program reads "." as the decimal point whatever the language. A decimal
            // keypad follows the page's Spanish and offers "," only, a numeric one has no
            // separator at all: the full keyboard has "." and also takes the letters, which the
            // boxes accept like any text.
            Attr(element, "inputmode", "text");
            Attr(element, "autocomplete", "off");
            Attr(element, "autocapitalize", "off");
            Attr(element, "spellcheck", "false");
            break;
        case ControlKind::ResultBox:
            element = Make(document_, "textarea", "resultbox");
            Attr(element, "spellcheck", "false");
            Attr(element, "aria-live", "polite"); // each new sentence is read out when the reader is free
            break;
        case ControlKind::Label:
            element = Make(document_, "div", "label");
            SetCaption(document_, element, c.caption);
            break;
        case ControlKind::PictureBox: {
            element = Make(document_, "div", "picture");
            Attr(element, "role", "img");
            if (!c.picture.empty()) {
                // Drawn at its own size from the inside top-left; the browser enlarges it by
                // nearest neighbour (image-rendering), so no colour is blended at any ratio.
                val canvas = Make(document_, "canvas");
                const Image &image = c.picture;
                canvas.set("width", image.width);
                canvas.set("height", image.height);
                Style(canvas, "width", Px(image.width));
                Style(canvas, "height", Px(image.height));
                std::vector<std::uint8_t> rgba;
                rgba.reserve(image.pixels.size() * 4);
                for (const std::uint32_t argb : image.pixels) {
                    rgba.push_back(std::uint8_t(argb >> 16));
                    rgba.push_back(std::uint8_t(argb >> 8));
                    rgba.push_back(std::uint8_t(argb));
                    rgba.push_back(0xFF); // the picture is opaque
                }
                val bytes = val::global("Uint8ClampedArray")
                                .new_(val(emscripten::typed_memory_view(rgba.size(), rgba.data())));
                val data = val::global("ImageData").new_(bytes, image.width, image.height);
                canvas.call<val>("getContext", std::string("2d")).call<void>("putImageData", data, 0, 0);
                element.call<void>("append", canvas);
            }
            break;
        }
        }
        Attr(element, "id", c.name);
        Attr(element, "data-control", std::to_string(index));
        Place(element, c.rect);
        if (c.fitToCaption) {
            Style(element, "width", "auto");
            Style(element, "height", "auto");
        }
        switch (c.align) {
        case Align::Left: break;
        case Align::Centre: Style(element, "textAlign", "center"); break;
        case Align::Right: Style(element, "textAlign", "right"); break;
        }
        if (c.font)
            SetFont(element, *c.font);
        if (c.back)
            Style(element, "backgroundColor", Colour(*c.back));
        if (c.kind != ControlKind::Label)
            Attr(element, "tabindex", c.tabStop ? "0" : "-1");
        // Buttons and labels speak their captions by themselves.
        if (c.kind != ControlKind::Button && c.kind != ControlKind::Label)
            Attr(element, "aria-label", c.spokenName);
        if (!c.spokenDescription.empty())
            Attr(element, "aria-description", c.spokenDescription);
        client.call<void>("append", element);
        controls_[std::size_t(index)] = element;
    }
}

void Page::BuildDialog()
{
    dialog_ = Make(document_, "dialog", "error");
    Attr(dialog_, "role", "alertdialog");
    Attr(dialog_, "aria-labelledby", "error-title");
    Attr(dialog_, "aria-describedby", "error-text");
    val title = Make(document_, "div", "title");
    Attr(title, "id", "error-title");
    title.set("textContent", S(form_.identity().name));
    dialogText_ = Make(document_, "p", "text");
    Attr(dialogText_, "id", "error-text");
    val accept = Make(document_, "button", "accept");
    Attr(accept, "type", "button");
    Attr(accept, "data-accept", "");
    accept.set("textContent", std::string("Aceptar"));
    dialog_.call<void>("append", title, dialogText_, accept);
}

// The form scales as a whole to a viewport narrower than it, and the surface is drawn again for
// the new number of device pixels (a zoom changes it too).
void Page::Layout()
{
    val window = val::global("window");
    const double width = window["innerWidth"].as<double>();
    const double formWidth = root_["offsetWidth"].as<double>();
    const double formHeight = root_["offsetHeight"].as<double>();
    scale_ = formWidth > 0 && width < formWidth ? width / formWidth : 1.0;
    Style(root_, "transform", scale_ == 1.0 ? std::string("none") : "scale(" + std::to_string(scale_) + ")");
    Style(stage_, "width", Px(formWidth * scale_));
    Style(stage_, "height", Px(formHeight * scale_));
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
    const double ratio = val::global("window")["devicePixelRatio"].as<double>() * scale_;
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
    const val metrics = context.call<val>("measureText", std::string("Hg"));
    const double ascent = metrics["fontBoundingBoxAscent"].as<double>();
    const double lineHeight = ascent + metrics["fontBoundingBoxDescent"].as<double>();
    double baseline = ascent;
    for (const std::string &line : lines) {
        if (!line.empty())
            context.call<void>("fillText", line, 0, baseline);
        baseline += lineHeight;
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
    if (box.kind == ControlKind::ResultBox)
        element.set("scrollTop", 0); // no scroll bar: the start of the text is what shows
    if (changed && form_.Bound(box.number, Event::Change)) // as for typing, which the page hears of
        form_.Deliver(box.number, Event::Change);
}

void Page::SurfaceChanged() { DrawSurface(); }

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
    line.set("textContent", "El programa " + S(form_.identity().name) + " ha terminado.");
    val again = Make(document_, "button");
    Attr(again, "type", "button");
    Attr(again, "data-restart", "");
    again.set("textContent", std::string("Volver a empezar"));
    notice.call<void>("append", line, again);
    document_["body"].call<void>("replaceChildren", notice);
    again.call<void>("focus");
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
    else if (type == "resize" || type == "change") // the viewport, or the ratio of device pixels
        Layout();
    else if (type == "pointerover" && openMenu_ >= 0 && event["target"].instanceof(val::global("Element"))) {
        // With a menu open, pointing at another title opens that one instead.
        const val title = event["target"].call<val>("closest", std::string(".menutitle"));
        if (!title.isNull() && IntAttr(title, "data-menu") != openMenu_)
            OpenMenu(IntAttr(title, "data-menu"));
    }
}

int Page::ControlOf(val element) const
{
    if (!element.instanceof(val::global("Element")))
        return -1;
    const val holder = element.call<val>("closest", std::string("[data-control]"));
    return holder.isNull() ? -1 : IntAttr(holder, "data-control");
}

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

    if (openMenu_ >= 0) {
        if (key == "Shift" || key == "Control" || key == "Alt" || key == "Meta")
            return;
        event.call<void>("preventDefault");
        const int menus = int(menuTitles_.size());
        const int items = int(menuItems_[std::size_t(openMenu_)].size());
        if (key == "ArrowLeft" || key == "ArrowRight") {
            OpenMenu((openMenu_ + (key == "ArrowLeft" ? menus - 1 : 1)) % menus);
        } else if ((key == "ArrowDown" || key == "ArrowUp") && items > 0) {
            FocusMenuItem((activeItem_ + (key == "ArrowUp" ? items - 1 : 1)) % items);
        } else if (key == "Enter" || key == " ") {
            if (activeItem_ >= 0)
                ChooseItem(openMenu_, activeItem_);
        } else if (key == "Escape" || key == "Tab") {
            CloseMenus();
        } else if (const char32_t letter = LetterOf(event); letter && !ctrl && !meta) {
            const MenuPlan &menu = p.menus[std::size_t(openMenu_)];
            for (std::size_t i = 0; i < menu.items.size(); ++i)
                if (menu.items[i].caption.accessKey == letter) {
                    ChooseItem(openMenu_, int(i));
                    break;
                }
        }
        return;
    }

    if (alt && !ctrl && !meta) {
        const char32_t letter = LetterOf(event);
        if (!letter)
            return;
        for (const ControlPlan &c : p.controls)
            if (c.kind == ControlKind::Button && c.visible && c.caption.accessKey == letter) {
                event.call<void>("preventDefault");
                form_.Deliver(c.number, Event::Click);
                return;
            }
        for (std::size_t m = 0; m < p.menus.size(); ++m)
            if (p.menus[m].caption.accessKey == letter) {
                event.call<void>("preventDefault");
                OpenMenu(int(m));
                return;
            }
        return;
    }
    if (key == "Tab" && !alt && !ctrl && !meta) {
        event.call<void>("preventDefault");
        MoveFocus(shift ? -1 : 1);
    }
}

void Page::MoveFocus(int step)
{
    const std::vector<int> &order = plan().tabOrder;
    if (order.empty())
        return;
    const int n = int(order.size());
    const int current = ControlOf(document_["activeElement"]);
    const auto at = std::find(order.begin(), order.end(), current);
    int next = step > 0 ? 0 : n - 1;
    if (at != order.end())
        next = (int(at - order.begin()) + step + n) % n;
    const int index = order[std::size_t(next)];
    val element = controls_[std::size_t(index)];
    element.call<void>("focus");
    if (plan().controls[std::size_t(index)].kind == ControlKind::TextBox)
        element.call<void>("select"); // as the desktops do when Tab enters a box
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
        const int menu = IntAttr(hit, "data-menu");
        if (menu == openMenu_)
            CloseMenus();
        else
            OpenMenu(menu);
    } else if (openMenu_ >= 0) {
        CloseMenus(); // a click that closes a menu does nothing else, as on the desktops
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
        dialog_.call<val>("querySelector", std::string("[data-accept]")).call<void>("focus");
        return;
    }
    if (!focusBeforeDialog_.isNull() && !focusBeforeDialog_.isUndefined())
        focusBeforeDialog_.call<void>("focus");
    focusBeforeDialog_ = val::null();
}

void Page::OpenMenu(int menu)
{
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
    gPage->Build();
}

void ShowStartFailure(const ProgramIdentity &identity, std::string_view text)
{
    val document = val::global("document");
    val line = Make(document, "p");
    Attr(line, "role", "alert");
    line.set("textContent", S(identity.name) + ": " + S(text));
    document["body"].call<void>("replaceChildren", line);
}

} // namespace rt::web

EMSCRIPTEN_BINDINGS(torvalen_page)
{
    emscripten::function("torvalenPageEvent", &rt::web::OnPageEvent);
}
