// The page's markup on small made-up plans: what each control becomes, in which order, with
// which attributes and rules, and that no caption, name or face can break out of its place.
#include "image.h"
#include "web/markup.h"

#include <doctest/doctest.h>

#include <cstdint>
#include <span>
#include <string>

namespace {

// Every control made here gets number 1. The data-control attributes checked below follow each
// control's place in the plan's list (0 for the first), so the shared number never collides.
rt::ControlPlan Control(rt::ControlKind kind, std::string name, rt::Rect rect)
{
    rt::ControlPlan c;
    c.kind = kind;
    c.name = std::move(name);
    c.number = 1;
    c.rect = rect;
    c.spokenByCaption = kind == rt::ControlKind::Button || kind == rt::ControlKind::Label; // as the plan says
    return c;
}

// A fixed window, 200 by 100, with an Arial interface font. The reading order lists the visible
// controls by index in list order, so a hidden control gets no place unless a test sets the order
// itself.
rt::WindowPlan Plan(std::vector<rt::ControlPlan> controls)
{
    rt::WindowPlan p;
    p.name = std::string("F"); // a move: GCC 12 warns of a false overlap in assigning a short literal
    p.caption = "Prueba";
    p.client = {0, 0, 200, 100};
    p.interfaceFont = {"Arial", 8.25, 400, false, false, false, rt::FaceKind::SansSerif};
    p.controls = std::move(controls);
    for (int i = 0; i < int(p.controls.size()); ++i)
        if (p.controls[std::size_t(i)].visible)
            p.readingOrder.push_back(i);
    return p;
}

// Substring test; the checks match fragments of markup rather than whole documents.
bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

} // namespace

// keyAt and keyLength count bytes of the UTF-8 caption: Ñ at byte 0 takes 2 bytes, and ú in 'andú'
// starts at byte 3 and takes 2. The underline wraps exactly those bytes, and escaping still
// applies inside it, so '&' becomes <u>&amp;</u>. A key of 0 draws no underline. Every row also
// checks that the title element holds the page title passed as the second argument.
TEST_CASE("each kind of control becomes its element, with its caption's access key underlined")
{
    // The caption as the plan gives it: what shows, the key and where it stands. The marks are
    // the plan's to read, so `marked` is left empty here.
    struct Row {
        rt::ControlKind kind;
        const char *shown;
        char32_t key;
        std::size_t keyAt, keyLength;
        const char *element; // what the body holds for it
    };
    // Rows that repeat the same control check two fragments of one element: its opening tag with
    // the Alt shortcut, and its content.
    const Row rows[] = {
        {rt::ControlKind::Button, "CIRCULO", U'R', 2, 1, "<button class=\"button\" type=\"button\" aria-keyshortcuts=\"Alt+R\" id=\"X\""},
        {rt::ControlKind::Button, "CIRCULO", U'R', 2, 1, ">CI<u>R</u>CULO</button>"},
        {rt::ControlKind::Button, "A & B", 0, 0, 0, ">A &amp; B</button>"},
        {rt::ControlKind::Button, "<&>", U'&', 1, 1, ">&lt;<u>&amp;</u>&gt;</button>"},
        {rt::ControlKind::Button, "\xC3\x91" "and\xC3\xBA", U'\u00d1', 0, 2, "><u>\xC3\x91</u>and\xC3\xBA</button>"},
        {rt::ControlKind::Button, "and\xC3\xBA", U'\u00da', 3, 2, ">and<u>\xC3\xBA</u></button>"},
        {rt::ControlKind::Button, "\xC3\x91" "and\xC3\xBA", U'\u00d1', 0, 2, "aria-keyshortcuts=\"Alt+\xC3\x91\" id=\"X\""},
        {rt::ControlKind::Label, "a&b <c>", 0, 0, 0, "<div class=\"label\" id=\"X\" data-control=\"0\">a&amp;b &lt;c&gt;</div>"},
        {rt::ControlKind::TextBox, "", 0, 0, 0, "<input class=\"textbox\" type=\"text\""},
        {rt::ControlKind::ResultBox, "", 0, 0, 0, "<textarea class=\"resultbox\" autocomplete=\"off\""},
        {rt::ControlKind::PictureBox, "", 0, 0, 0, "<div class=\"picture\" role=\"img\" id=\"X\""},
    };
    for (const Row &row : rows) {
        CAPTURE(row.element);
        rt::ControlPlan c = Control(row.kind, "X", {1, 2, 3, 4});
        c.caption.shown = row.shown;
        c.caption.accessKey = row.key;
        c.caption.keyAt = row.keyAt;
        c.caption.keyLength = row.keyLength;
        c.multiLine = row.kind == rt::ControlKind::ResultBox; // as the plan makes one
        const std::string body = rt::web::MarkupOf(Plan({c}), "P").body;
        CHECK(Has(body, row.element));
        CHECK(Has(body, "<div class=\"title\" id=\"error-title\">P</div>"));
    }
}

// The kind is TextBox in every row, yet a multi-line plan becomes a resultbox textarea, so only
// the fields matter. padding-top is textTop less the border of 2: 8 gives 6, 3 gives 1, and 2
// gives 0. For the single line of height 25, subtracting 8, the 13-pixel line and the lower border
// of 2 leaves a padding-bottom of 2.
TEST_CASE("a box's element and style follow its plan's fields, not its kind")
{
    struct Row {
        const char *what;
        bool multiLine, wrapAtWords, scrollBars, readOnly;
        int textTop;
        std::vector<const char *> body, style, notInBody;
    };
    const Row rows[] = {
        // One line of 13 pixels in 25: 6 above it inside the border of 2, the rest below.
        {"one line", false, false, false, false, 8, {"<input class=\"textbox\""}, 
         {"white-space:pre;", "overflow:hidden;", "padding-top:6px;padding-bottom:2px;line-height:13px;"},
         {"readonly", "<textarea"}},
        {"several lines", true, true, false, false, 3, {"<textarea class=\"resultbox\""},
         {"white-space:pre-wrap;", "overflow:hidden;", "padding-top:1px;"}, {"readonly", "<input"}},
        {"scrolling, read-only", true, false, true, true, 2, {"<textarea", " readonly"},
         {"white-space:pre;", "overflow:auto;", "padding-top:0px;"}, {}},
    };
    for (const Row &r : rows) {
        CAPTURE(std::string(r.what));
        rt::ControlPlan c = Control(rt::ControlKind::TextBox, "X", {1, 2, 100, 25});
        c.multiLine = r.multiLine;
        c.wrapAtWords = r.wrapAtWords;
        c.scrollBars = r.scrollBars;
        c.readOnly = r.readOnly;
        c.textTop = r.textTop;
        const rt::web::PageMarkup page = rt::web::MarkupOf(Plan({c}), "P");
        for (const char *part : r.body)
            CHECK(Has(page.body, part));
        for (const char *part : r.style)
            CHECK(Has(page.style, part));
        for (const char *part : r.notInBody)
            CHECK_FALSE(Has(page.body, part));
    }
}

// The order {1, 0} is set by hand, so Dos must come before Uno even though it is second in the
// list. Dos's tab stop gives it tabindex 0, and being the first focus gives it autofocus. Uno has
// neither and no spoken name, so it gets tabindex -1 and an empty aria-label.
TEST_CASE("elements follow the reading order; hidden controls get none; the focus and tab stops are marked")
{
    rt::ControlPlan first = Control(rt::ControlKind::TextBox, "Uno", {0, 0, 10, 10});
    rt::ControlPlan second = Control(rt::ControlKind::Button, "Dos", {0, 0, 10, 10});
    second.tabStop = true;
    second.spokenName = "Dos";
    rt::ControlPlan hidden = Control(rt::ControlKind::Button, "Oculto", {0, 0, 10, 10});
    hidden.visible = false;
    rt::WindowPlan p = Plan({first, second, hidden});
    p.readingOrder = {1, 0};
    p.firstFocus = 1;
    const std::string body = rt::web::MarkupOf(p, "P").body;
    CHECK(body.find("id=\"Dos\"") < body.find("id=\"Uno\""));
    CHECK_FALSE(Has(body, "Oculto"));
    CHECK(Has(body, "id=\"Dos\" data-control=\"1\" tabindex=\"0\" autofocus>"));
    CHECK(Has(body, "id=\"Uno\" data-control=\"0\" tabindex=\"-1\" aria-label=\"\">"));
}

// Each row changes one field of a label at index 0 and looks for its rule under
// .client>[data-control="0"]. The font shorthand gives italic first, then the weight, the size in
// points, the quoted family and the plan's generic face; underline and strike-out share one
// text-decoration. In the last row, a quote and a backslash are escaped with a backslash and each
// '<' becomes \3C, so the family cannot end the style sheet. No row may leave '</' anywhere in the
// style.
TEST_CASE("each control's rule: place, fitting, alignment, font styles and back colour")
{
    struct Row {
        const char *what;
        void (*change)(rt::ControlPlan &);
        const char *rule;
    };
    const Row rows[] = {
        {"place", [](rt::ControlPlan &) {}, ".client>[data-control=\"0\"]{left:1px;top:2px;width:3px;height:4px;}"},
        {"fitted", [](rt::ControlPlan &c) { c.fitToCaption = true; }, "{left:1px;top:2px;width:auto;height:auto;}"},
        {"centre", [](rt::ControlPlan &c) { c.align = rt::Align::Centre; }, "height:4px;text-align:center;}"},
        {"right", [](rt::ControlPlan &c) { c.align = rt::Align::Right; }, "height:4px;text-align:right;}"},
        {"back", [](rt::ControlPlan &c) { c.back = rt::Rgb{0xFFFFC0}; }, "height:4px;background-color:#FFFFC0;}"},
        {"serif bold italic",
         [](rt::ControlPlan &c) { c.font = rt::FontPlan{"Times New Roman", 9.75, 700, true, false, false, rt::FaceKind::Serif}; },
         "font:italic 700 9.75pt \"Times New Roman\", serif;}"},
        {"underline",
         [](rt::ControlPlan &c) { c.font = rt::FontPlan{"Arial", 12, 400, false, true, false, rt::FaceKind::SansSerif}; },
         "font:400 12pt \"Arial\", sans-serif;text-decoration:underline;}"},
        {"strike-out",
         [](rt::ControlPlan &c) { c.font = rt::FontPlan{"Arial", 12, 400, false, false, true, rt::FaceKind::SansSerif}; },
         "sans-serif;text-decoration:line-through;}"},
        {"both",
         [](rt::ControlPlan &c) { c.font = rt::FontPlan{"Courier New", 12, 400, false, true, true, rt::FaceKind::Monospace}; },
         "monospace;text-decoration:underline line-through;}"},
        // The stand-in is the plan's face kind, whatever the family's name would suggest.
        {"the plan's face, not the name's",
         [](rt::ControlPlan &c) { c.font = rt::FontPlan{"Times New Roman", 12, 400, false, false, false, rt::FaceKind::Monospace}; },
         "font:400 12pt \"Times New Roman\", monospace;}"},
        {"an unknown family as the plan says",
         [](rt::ControlPlan &c) { c.font = rt::FontPlan{"Garamond", 12, 400, false, false, false, rt::FaceKind::Serif}; },
         "font:400 12pt \"Garamond\", serif;}"},
        {"a face that would close the sheet",
         [](rt::ControlPlan &c) { c.font = rt::FontPlan{"A\"}</style><b>\\", 12, 400, false, false, false, rt::FaceKind::SansSerif}; },
         "font:400 12pt \"A\\\"}\\3C /style>\\3C b>\\\\\", sans-serif;}"},
    };
    for (const Row &row : rows) {
        CAPTURE(row.what);
        rt::ControlPlan c = Control(rt::ControlKind::Label, "X", {1, 2, 3, 4});
        row.change(c);
        const rt::web::PageMarkup page = rt::web::MarkupOf(Plan({c}), "P");
        CHECK(Has(page.style, row.rule));
        CHECK_FALSE(Has(page.style, "</"));
    }
}

// Every text the plan carries is escaped where it lands: the title, an id holding a quote and a
// tag, the aria-label, and the menu captions. Menus and items are marked by position (data-menu 0,
// data-item 0.0), not by the item's number 2. Captions use their shown text with the access key
// underlined.
TEST_CASE("names and captions stay inside their attributes and elements")
{
    rt::ControlPlan c = Control(rt::ControlKind::TextBox, "X\"><script>", {0, 0, 1, 1});
    c.spokenName = "a\"b";
    rt::WindowPlan p = Plan({c});
    p.caption = "<b>T&T</b>";
    rt::MenuPlan menu;
    menu.name = "M";
    menu.caption = {"&Ayudas", "Ayudas", U'A', 0, 1};
    menu.items.push_back({2, "I", {"&Manual", "Manual", U'M', 0, 1}});
    p.menus.push_back(menu);
    const rt::web::PageMarkup page = rt::web::MarkupOf(p, "P");
    CHECK(page.title == "&lt;b&gt;T&amp;T&lt;/b&gt;");
    CHECK_FALSE(Has(page.body, "<script>"));
    CHECK_FALSE(Has(page.body, "<b>"));
    CHECK(Has(page.body, "id=\"X&quot;&gt;&lt;script&gt;\""));
    CHECK(Has(page.body, "aria-label=\"a&quot;b\""));
    CHECK(Has(page.body, "data-menu=\"0\" id=\"M\" aria-keyshortcuts=\"Alt+A\"><u>A</u>yudas</div>"));
    CHECK(Has(page.body, "<div class=\"popup\" role=\"menu\" aria-label=\"Ayudas\" hidden>"));
    CHECK(Has(page.body, "id=\"I\" data-item=\"0.0\"><u>M</u>anual</div>"));
}

// LARGO's box is spoken by its label, so the box gets no aria-label, and its label at index 1
// becomes a <label for> naming the box's id. ANCHO's box points at the label at index 3 but is not
// spoken by it, so it keeps its own aria-label and that label stays a div.
TEST_CASE("a box spoken by its label is named by a <label for>; one spoken otherwise keeps its own name")
{
    rt::ControlPlan named = Control(rt::ControlKind::TextBox, "Largo", {0, 0, 10, 10});
    named.spokenName = "Largo";
    named.label = 1;
    named.spokenByLabel = true;
    rt::ControlPlan label = Control(rt::ControlKind::Label, "L1", {20, 0, 10, 10});
    label.caption.shown = "Largo";
    rt::ControlPlan other = Control(rt::ControlKind::TextBox, "Ancho", {0, 20, 10, 10});
    other.spokenName = "Ancho en metros";
    other.label = 3;
    rt::ControlPlan otherLabel = Control(rt::ControlKind::Label, "L2", {20, 20, 10, 10});
    otherLabel.caption.shown = "Ancho";
    const std::string body = rt::web::MarkupOf(Plan({named, label, other, otherLabel}), "P").body;
    CHECK(Has(body, "<input class=\"textbox\" type=\"text\" inputmode=\"text\" autocomplete=\"off\" "
                    "autocapitalize=\"off\" spellcheck=\"false\" id=\"Largo\" data-control=\"0\" tabindex=\"-1\">"));
    CHECK(Has(body, "<label class=\"label\" for=\"Largo\" id=\"L1\" data-control=\"1\">Largo</label>"));
    CHECK(Has(body, "id=\"Ancho\" data-control=\"2\" tabindex=\"-1\" aria-label=\"Ancho en metros\">"));
    CHECK(Has(body, "<div class=\"label\" id=\"L2\" data-control=\"3\">Ancho</div>"));
    // A hidden box's label names nothing, and the box that has no element keeps nothing of it.
    rt::ControlPlan hidden = named;
    hidden.visible = false;
    rt::WindowPlan p = Plan({hidden, label});
    CHECK(Has(rt::web::MarkupOf(p, "P").body, "<div class=\"label\" id=\"L1\""));
}

// The query's width is the client width, 200. The base placement rule for control 0 must come
// before the query, so the narrow rules override it by order. In the narrow layout, the label (1)
// and its box (0) share row 1 with the label first. The picture spans a full row, centred at its
// own 30 by 20. The result box gets its own row, a font of at least 16px, and a height of five
// lines of 1.25em plus 6px.
TEST_CASE("a screen narrower than the form: one column, in the plan's rows, after the form's own places")
{
    rt::ControlPlan box = Control(rt::ControlKind::TextBox, "Largo", {100, 0, 50, 20});
    box.label = 1;
    rt::ControlPlan label = Control(rt::ControlKind::Label, "L1", {160, 0, 30, 12});
    rt::ControlPlan picture = Control(rt::ControlKind::PictureBox, "Dibujo", {0, 40, 30, 20});
    rt::ControlPlan result = Control(rt::ControlKind::ResultBox, "R", {0, 70, 200, 30});
    result.font = rt::FontPlan{"Times New Roman", 9.75, 400, false, false, false, rt::FaceKind::Serif};
    const std::string style = rt::web::MarkupOf(Plan({box, label, picture, result}), "P").style;
    const std::size_t query = style.find("@media (width < 200px){");
    REQUIRE(query != std::string::npos);
    CHECK(style.find(".client>[data-control=\"0\"]{left:") < query); // overridden, so before
    const std::string narrow = style.substr(query);
    for (const char *rule : {
             ".client>[data-control=\"1\"]{grid-row:1;grid-column:1;}",
             ".client>[data-control=\"0\"]{grid-row:1;grid-column:2;}",
             ".client>[data-control=\"2\"]{grid-row:2;grid-column:1/-1;justify-self:center;width:30px;height:20px;}",
             ".client>[data-control=\"3\"]{grid-row:3;grid-column:1/-1;font-size:max(16px,9.75pt);"
             "line-height:1.25;height:calc(5*1.25em + 6px);}",
             "min-height:44px;", ".form{width:auto;margin-left:0;font-size:16px;}"}) {
        CAPTURE(rule);
        CHECK(Has(narrow, rule));
    }
}

// Widths 1 to 5 give row lengths with every remainder modulo 4, one of them twice. Each pixel is
// opaque, and its colour, kept to 24 bits by the modulo, differs with i, so a row read back
// shifted or wrongly padded would not compare equal.
TEST_CASE("the picture as a BMP file reads back as the same picture, for every row padding")
{
    for (const int width : {1, 2, 3, 4, 5}) {
        CAPTURE(width);
        rt::Image image;
        image.width = width;
        image.height = 3;
        for (int i = 0; i < width * 3; ++i)
            image.pixels.push_back(0xFF000000u | std::uint32_t(i * 0x102030 + 0x0A0B0C) % 0x1000000u);
        const std::string bmp = rt::web::BmpOf(image);
        const rt::Image back =
            rt::DecodeBmp(std::span(reinterpret_cast<const std::uint8_t *>(bmp.data()), bmp.size()));
        CHECK(back.width == width);
        CHECK(back.height == 3);
        CHECK(back.pixels == image.pixels);
    }
}

// Only the result control, at index 1, announces its writes, so one status element carries
// data-announces="1" and the text box gets none. No element uses aria-live. The status element
// comes right after the textarea and the div that closes around it.
TEST_CASE("a control that announces its writes gets a status of its own; no box is a live region")
{
    rt::ControlPlan result = Control(rt::ControlKind::ResultBox, "Res", {0, 0, 10, 10});
    result.multiLine = true;
    result.announcesWrites = true;
    rt::ControlPlan measure = Control(rt::ControlKind::TextBox, "Caja", {0, 0, 10, 10});
    const std::string body = rt::web::MarkupOf(Plan({measure, result}), "P").body;
    CHECK(Has(body, "<div class=\"announcer\" role=\"status\" data-announces=\"1\"></div>"));
    CHECK_FALSE(Has(body, "data-announces=\"0\""));
    CHECK_FALSE(Has(body, "aria-live"));
    // Outside the client area, whose rules place every control.
    CHECK(body.find("class=\"announcer\"") > body.find("id=\"Res\""));
    CHECK(Has(body.substr(body.find("id=\"Res\"")), "</textarea></div><div class=\"announcer\""));

    // Without an announcing control, the page has no status element at all.
    const std::string none = rt::web::MarkupOf(Plan({measure}), "P").body;
    CHECK_FALSE(Has(none, "role=\"status\""));
}
