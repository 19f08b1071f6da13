#include "web/markup.h"

#include "base64.h"
#include "bytes.h"
#include "utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace rt::web {
namespace {

// Text and attribute values alike: nothing in a name or caption can close an element or a quote.
std::string Esc(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Inside a quoted CSS string in a <style> element: no quote, escape or "</style" gets out.
std::string CssString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            (out += '\\') += c;
        else if (c == '<')
            out += "\\3C ";
        else if (c == '\n' || c == '\r')
            out += "\\A ";
        else
            out += c;
    }
    return out + "\"";
}

std::string Colour(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(c.value & 0xFFFFFF));
    return text;
}

// A caption as shown with its access key underlined where the plan says: "CI<u>R</u>CULO".
std::string CaptionHtml(const Caption &caption)
{
    const std::string_view shown = caption.shown;
    if (caption.keyLength == 0)
        return Esc(shown);
    return Esc(shown.substr(0, caption.keyAt)) + "<u>" + Esc(shown.substr(caption.keyAt, caption.keyLength)) + "</u>" +
           Esc(shown.substr(caption.keyAt + caption.keyLength));
}

// CSS points are the desktop's: 1/72 inch, at 96 CSS pixels to the inch.
std::string Pt(double points)
{
    char size[32];
    std::snprintf(size, sizeof size, "%gpt", points);
    return size;
}

std::string FontRules(const FontPlan &f)
{
    std::string rules = "font:" + CssFont(f) + ";";
    std::string decoration;
    if (f.underline)
        decoration += " underline";
    if (f.strikeOut)
        decoration += " line-through";
    if (!decoration.empty())
        rules += "text-decoration:" + decoration.substr(1) + ";";
    return rules;
}

std::string AltKey(char32_t key)
{
    if (!key)
        return "";
    std::string letter;
    AppendUtf8(letter, key);
    return " aria-keyshortcuts=\"Alt+" + Esc(letter) + "\"";
}

// The template's border of a box, inside which its text's padding starts.
constexpr int kBoxBorder = 2;

// A box's lines, scroll bars and where its text line stands, as its plan says.
std::string BoxRules(const WindowPlan &p, const ControlPlan &c)
{
    std::string css = std::string("white-space:") + (c.wrapAtWords ? "pre-wrap" : "pre") + ";";
    css += std::string("overflow:") + (c.scrollBars ? "auto" : "hidden") + ";";
    const int top = std::max(0, c.textTop - kBoxBorder);
    if (c.multiLine)
        return css + "padding-top:" + Px(top) + ";";
    // A browser centres an input's line in its content box: the box's content is one line of
    // the plan's line step, with the room above it that the plan says and the rest below.
    const int line = LineStepOf(c.font.value_or(p.interfaceFont));
    const int bottom = std::max(0, c.rect.height - 2 * kBoxBorder - top - line);
    return css + "padding-top:" + Px(top) + ";padding-bottom:" + Px(bottom) + ";line-height:" + Px(line) + ";";
}

void AddMenus(const WindowPlan &p, std::string &html)
{
    html += "<div class=\"menubar\" role=\"menubar\" aria-label=\"" + Esc(p.caption) + "\">";
    for (std::size_t m = 0; m < p.menus.size(); ++m) {
        const MenuPlan &menu = p.menus[m];
        html += "<div class=\"menu\"><div class=\"menutitle\" role=\"menuitem\" aria-haspopup=\"menu\" "
                "aria-expanded=\"false\" tabindex=\"-1\" data-menu=\"" + std::to_string(m) + "\" id=\"" +
                Esc(menu.name) + "\"" + AltKey(menu.caption.accessKey) + ">" + CaptionHtml(menu.caption) + "</div>";
        html += "<div class=\"popup\" role=\"menu\" aria-label=\"" + Esc(menu.caption.shown) + "\" hidden>";
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            const MenuItemPlan &item = menu.items[i];
            html += "<div class=\"item\" role=\"menuitem\" tabindex=\"-1\" id=\"" + Esc(item.name) + "\" data-item=\"" +
                    std::to_string(m) + "." + std::to_string(i) + "\">" + CaptionHtml(item.caption) + "</div>";
        }
        html += "</div></div>";
    }
    html += "</div>";
}

void AddControl(const WindowPlan &p, int index, std::string &html, std::string &css)
{
    const ControlPlan &c = p.controls[std::size_t(index)];
    // As specific as the rule that every control shares, and after it.
    const std::string self = ".client>[data-control=\"" + std::to_string(index) + "\"]";
    std::string open, inside, close;
    switch (c.kind) {
    case ControlKind::Button:
        open = "<button class=\"button\" type=\"button\"" + AltKey(c.caption.accessKey);
        inside = CaptionHtml(c.caption);
        close = "</button>";
        break;
    case ControlKind::TextBox:
    case ControlKind::ResultBox:
        if (c.multiLine) {
            // No live region: browsers would report only the characters that changed, and
            // nothing for the same sentence again; its status element speaks for it. No box is
            // refilled from an earlier visit: the program starts with every box empty.
            open = "<textarea class=\"resultbox\" autocomplete=\"off\" spellcheck=\"false\"";
            close = "</textarea>";
            break;
        }
        // The program reads "." as the decimal point whatever the language. A decimal keypad
        // follows the page's Spanish and offers "," only, a numeric one has no separator at
        // all: the full keyboard has "." and also takes the letters, which the boxes accept
        // like any text.
        open = "<input class=\"textbox\" type=\"text\" inputmode=\"text\" autocomplete=\"off\" autocapitalize=\"off\" "
               "spellcheck=\"false\"";
        break;
    case ControlKind::Label: {
        // The label that a box is spoken by names it as a browser's own label does.
        const auto named = std::find_if(p.controls.begin(), p.controls.end(), [index](const ControlPlan &box) {
            return box.label == index && box.spokenByLabel;
        });
        const bool labels = named != p.controls.end() && p.hasElement(int(named - p.controls.begin()));
        open = labels ? "<label class=\"label\" for=\"" + Esc(named->name) + "\"" : "<div class=\"label\"";
        inside = CaptionHtml(c.caption);
        close = labels ? "</label>" : "</div>";
        break;
    }
    case ControlKind::PictureBox:
        open = "<div class=\"picture\" role=\"img\"";
        if (!c.picture.empty()) {
            // At its own size from the inside top-left; the browser enlarges it by nearest
            // neighbour, so no colour is blended at any ratio of device pixels.
            inside = "<img alt=\"\" width=\"" + std::to_string(c.picture.width) + "\" height=\"" +
                     std::to_string(c.picture.height) + "\" src=\"data:image/bmp;base64," + Base64(BmpOf(c.picture)) +
                     "\">";
        }
        close = "</div>";
        break;
    }
    html += open + " id=\"" + Esc(c.name) + "\" data-control=\"" + std::to_string(index) + "\"";
    if (c.kind != ControlKind::Label)
        html += c.tabStop ? " tabindex=\"0\"" : " tabindex=\"-1\"";
    if (c.readOnly)
        html += " readonly";
    if (!c.spokenByCaption && !(c.spokenByLabel && p.hasElement(c.label)))
        html += " aria-label=\"" + Esc(c.spokenName) + "\"";
    if (!c.spokenDescription.empty())
        html += " aria-description=\"" + Esc(c.spokenDescription) + "\"";
    if (index == p.firstFocus)
        html += " autofocus";
    html += ">" + inside + close;

    css += self + "{left:" + Px(c.rect.x) + ";top:" + Px(c.rect.y) + ";";
    if (c.fitToCaption)
        css += "width:auto;height:auto;";
    else
        css += "width:" + Px(c.rect.width) + ";height:" + Px(c.rect.height) + ";";
    switch (c.align) {
    case Align::Left: break;
    case Align::Centre: css += "text-align:center;"; break;
    case Align::Right: css += "text-align:right;"; break;
    }
    if (c.font)
        css += FontRules(*c.font);
    if (c.kind == ControlKind::TextBox || c.kind == ControlKind::ResultBox)
        css += BoxRules(p, c);
    if (c.back)
        css += "background-color:" + Colour(*c.back) + ";";
    css += "}\n";
}

// The one-column arrangement of a screen narrower than the form (the plan's ColumnOf), after
// every rule of the form's own places, which it overrides.
std::string ColumnRules(const WindowPlan &p)
{
    const ColumnPlan column = ColumnOf(p);
    if (column.narrowerThan <= 0 || column.rows.empty())
        return "";
    const std::string target = "min-height:" + Px(column.minTarget) + ";";
    const std::string text = "font-size:" + Px(column.minText) + ";";
    const std::string gap = Px(column.gap);
    std::string css = "@media (width < " + Px(column.narrowerThan) + "){\n";
    css += ".form{width:auto;margin-left:0;" + text + "}\n";
    // The popups open under the whole bar, so that none runs off the screen's side.
    css += ".menubar{position:relative;height:auto;flex-wrap:wrap;}\n.menu{position:static;flex:1 0 auto;}\n";
    css += ".menutitle,.item{display:flex;align-items:center;box-sizing:border-box;" + target + "}\n";
    css += ".menutitle{justify-content:center;}\n.popup{right:0;}\n";
    css += ".client{width:auto;height:auto;display:grid;grid-template-columns:auto minmax(0,1fr);align-items:center;gap:" +
           gap + ";padding:" + gap + ";}\n";
    css += ".client>[data-control]{position:relative;left:auto;top:auto;width:auto;height:auto;" + target + "}\n";
    css += ".client>.label{min-height:0;white-space:pre-wrap;}\n";
    css += ".error{" + text + "}\n.error .accept{" + target + "}\n";
    int row = 1;
    for (const ColumnRow &r : column.rows) {
        const ControlPlan &c = p.controls[std::size_t(r.control)];
        const std::string self = ".client>[data-control=\"" + std::to_string(r.control) + "\"]";
        const std::string gridRow = "grid-row:" + std::to_string(row) + ";";
        if (r.label >= 0) {
            css += ".client>[data-control=\"" + std::to_string(r.label) + "\"]{" + gridRow + "grid-column:1;}\n";
            css += self + "{" + gridRow + "grid-column:2;";
        } else {
            css += self + "{" + gridRow + "grid-column:1/-1;";
        }
        if (r.ownSize)
            css += "justify-self:center;width:" + Px(c.rect.width) + ";height:" + Px(c.rect.height) + ";";
        if (c.font)
            css += "font-size:max(" + Px(column.minText) + "," + Pt(c.font->points) + ");";
        if (c.kind == ControlKind::ResultBox) // its lines, with the padding and border of every box
            css += "line-height:1.25;height:calc(" + std::to_string(column.resultLines) + "*1.25em + 6px);";
        css += "}\n";
        ++row;
    }
    return css + "}\n";
}

// In forced colours a browser would draw the highlighted letters on its own backplate, in the
// page's colour: they keep the pair that the plan chooses, letters and all.
std::string ForcedHighlightRules()
{
    const bool inverted = ForcedHighlightOf(Platform::Browser) == ForcedHighlight::TextInverted;
    return std::string("@media (forced-colors: active){\n") +
           ".menutitle[aria-expanded=\"true\"],.menutitle:hover,.item:focus,.item:hover,.error .title{"
           "forced-color-adjust:none;" +
           (inverted ? "background:CanvasText;color:Canvas;" : "background:Highlight;color:HighlightText;") + "}\n}\n";
}

} // namespace

std::string Px(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%gpx", value);
    return text;
}

std::string CssFont(const FontPlan &f)
{
    const char *generic = "sans-serif";
    switch (f.face) {
    case FaceKind::Serif: generic = "serif"; break;
    case FaceKind::Monospace: generic = "monospace"; break;
    case FaceKind::SansSerif: break;
    }
    return std::string(f.italic ? "italic " : "") + std::to_string(f.weight) + " " + Pt(f.points) + " " +
           CssString(f.family) + ", " + generic;
}

std::string BmpOf(const Image &image)
{
    const std::uint32_t row = (std::uint32_t(image.width) * 3 + 3) & ~3u;
    const std::uint32_t pixels = row * std::uint32_t(image.height);
    std::string out;
    auto put = [&out](std::uint32_t value, int bytes) { AppendLittleEndian(out, value, bytes); };
    out += "BM";
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);                         // where the pixels start
    put(40, 4);                         // BITMAPINFOHEADER
    put(std::uint32_t(image.width), 4);
    put(std::uint32_t(image.height), 4); // positive: bottom row first
    put(1, 2);
    put(24, 2);
    put(0, 4); // no compression
    put(pixels, 4);
    put(std::uint32_t(image.dotsPerMetreX), 4);
    put(std::uint32_t(image.dotsPerMetreY), 4);
    put(0, 4);
    put(0, 4);
    for (int y = image.height - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < image.width; ++x, written += 3)
            put(image.at(x, y) & 0xFFFFFF, 3); // blue, green, red
        for (; written < row; ++written)
            out += '\0';
    }
    return out;
}

PageMarkup MarkupOf(const WindowPlan &p, std::string_view programName)
{
    PageMarkup page;
    page.title = Esc(p.caption);
    std::string &html = page.body;
    std::string &css = page.style;

    // The form is the page's main part, headed by the window's caption as a desktop's title bar
    // gives it: read by screen readers, not shown (the browser shows it as the title).
    html += "<main class=\"stage\"><h1 class=\"caption\">" + Esc(p.caption) + "</h1>";
    html += "<div class=\"form\" id=\"" + Esc(p.name) + "\">";
    // Centred across a wider page, on a whole pixel, so that no letter falls between two.
    css += ".form{" + FontRules(p.interfaceFont) + "width:" + Px(p.client.width) +
           ";margin-left:max(0px,round(down,(100% - " + Px(p.client.width) + ")/2,1px));}\n";
    AddMenus(p, html);

    html += "<div class=\"client\" role=\"group\" aria-label=\"" + Esc(p.caption) + "\">";
    html += "<canvas class=\"surface\" aria-hidden=\"true\"></canvas>";
    const std::string size = "width:" + Px(p.client.width) + ";height:" + Px(p.client.height) + ";";
    css += ".client,.surface{" + size + "}\n";
    // In reading order: assistive technology walks the page in the order of its elements. A
    // hidden control gets no element: nothing can show it, so nothing may press or tab to it.
    for (const int index : p.makingOrder())
        AddControl(p, index, html, css);
    html += "</div>";
    // What a control's writes announce is read from an element of its own, out of sight: a
    // status is read whole, politely, each time its text changes.
    for (const int index : p.makingOrder())
        if (p.controls[std::size_t(index)].announcesWrites)
            html += "<div class=\"announcer\" role=\"status\" data-announces=\"" + std::to_string(index) + "\"></div>";
    html += "</div></main>\n";
    css += ColumnRules(p);
    css += ForcedHighlightRules();

    html += "<dialog class=\"error\" role=\"alertdialog\" aria-labelledby=\"error-title\" aria-describedby=\"error-text\">"
            "<div class=\"title\" id=\"error-title\">" + Esc(programName) + "</div>"
            "<p class=\"text\" id=\"error-text\"></p>"
            "<button class=\"accept\" type=\"button\" data-accept>" + Esc(texts::kAccept) + "</button></dialog>";
    return page;
}

} // namespace rt::web
