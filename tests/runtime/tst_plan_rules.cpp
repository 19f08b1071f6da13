// The rules of the window plan, each on a small made-up description: captions and access keys,
// alignment, font styles, the kinds of control, hidden controls, menus, focus, reading order,
// pictures, keys and what is refused. Every host follows these; a wrong rule shows here first.
#include "plan.h"
#include "runtime_error_check.h"

#include <doctest/doctest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using rt::ControlKind;
using rt::Kind;
using rt::ObjectRecord;

// Twips: 15 to a pixel.
rt::Place Twips(int x, int y, int width, int height)
{
    // Each value is multiplied by 15, so Twips(10, 20, 300, 200) gives {150, 300, 4500, 3000}; the
    // plan turns this back into the client rect {10, 20, 300, 200} checked in the places case.
    return {x * 15, y * 15, width * 15, height * 15};
}

// Only kind, name, caption and place are set here. Every other field keeps the default of
// ObjectRecord, and the cases below rely on those defaults: no tab index, visible, no font, no
// parent. The number is left for Form to assign.
ObjectRecord Object(Kind kind, std::string name, std::optional<std::string> caption = std::nullopt,
                    std::optional<rt::Place> place = std::nullopt)
{
    ObjectRecord o;
    o.kind = kind;
    o.name = std::move(name);
    o.caption = std::move(caption);
    o.place = place;
    return o;
}

// A window "F" and then `objects`, numbered in order from 1.
rt::Description Form(std::vector<ObjectRecord> objects)
{
    rt::Description d;
    // The window is always object 0. MakePlan refuses a description whose first object is not a
    // window, as the refusal case shows, so every plan built here starts from this one.
    d.objects.push_back(Object(Kind::Window, "F", "Ventana", Twips(10, 20, 300, 200)));
    for (ObjectRecord &o : objects) {
        // The number is the vector's size before the push, so the first control gets 1 and later
        // ones count up. The menu cases depend on this: an item's parent of 2 names the object
        // numbered 2.
        o.number = int(d.objects.size());
        d.objects.push_back(std::move(o));
    }
    return d;
}

// Most cases build a one-window description and plan it in one step, with no accessible texts and
// no icon.
rt::WindowPlan PlanOf(std::vector<ObjectRecord> objects)
{
    return rt::MakePlan(Form(std::move(objects)));
}

// Takes the record by value and returns a changed copy, so one stored record can be reused with
// and without a tab index.
ObjectRecord WithTab(ObjectRecord o, int tab)
{
    o.tabIndex = tab;
    return o;
}

ObjectRecord Hidden(ObjectRecord o)
{
    o.visible = false;
    return o;
}

// A negative index becomes "(none)", so a lookup returning -1 compares as a name. at() throws on
// an index past the controls, which makes a bad index fail the check rather than read stray
// memory.
std::vector<std::string> Names(const rt::WindowPlan &plan, const std::vector<int> &indices)
{
    std::vector<std::string> names;
    for (int i : indices)
        names.push_back(i < 0 ? "(none)" : plan.controls.at(std::size_t(i)).name);
    return names;
}

// A 24-bit BMP of one pixel, 0xRRGGBB.
std::vector<std::uint8_t> OnePixelBmp(std::uint32_t rgb)
{
    // The buffer starts zero-filled; put then overwrites chosen offsets and leaves every other
    // byte zero.
    std::vector<std::uint8_t> b(58, 0);
    const auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    };
    put(0, {'B', 'M', 58}), put(10, {54});
    put(14, {40}), put(18, {1}), put(22, {1}), put(26, {1}), put(28, {24});
    // The colour is written low byte first: 0x123456 becomes 0x56, 0x34, 0x12. The pictures case
    // reads it back as 0xFF123456, with the alpha byte filled in as opaque.
    put(54, {std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16)});
    return b;
}

// An ICO of one 32-bit image of one pixel, 0xRRGGBB and opaque.
std::vector<std::uint8_t> OnePixelIco(std::uint32_t rgb)
{
    // Like the BMP helper, it starts from zeros and writes only the offsets below.
    std::vector<std::uint8_t> b(70, 0);
    const auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    };
    put(2, {1}), put(4, {1});                                                  // an icon file of one image
    put(6, {1, 1}), put(10, {1}), put(12, {32}), put(14, {48}), put(18, {22}); // 1x1, 32 bits, 48 bytes at 22
    put(22, {40}), put(26, {1}), put(30, {2}), put(34, {1}), put(36, {32});    // twice as high: colour and mask
    // The three colour bytes go low byte first, followed by 0xFF alpha, so 0x123456 reads back
    // from the icon as 0xFF123456.
    put(62, {std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16), 0xFF});
    return b;
}

} // namespace

TEST_CASE("captions: what shows, what toolkits that read marks take, and the access key")
{
    // One row per stored caption. It gives the control kind, what toolkits that read "&" marks
    // receive, the text shown, the folded access key, and the bytes to underline.
    struct Row {
        Kind kind;
        const char *stored;
        const char *marked;
        const char *shown;
        char32_t key;
        const char *underlined; // the bytes of `shown` that a host underlines
    };
    // Each row is planned as the only control, so it is control 0. A button with a key must
    // therefore answer buttonForKey with 0.
    const Row rows[] = {
        {Kind::CommandButton, "CI&RCULO", "CI&RCULO", "CIRCULO", U'R', "R"},
        {Kind::CommandButton, "&salir", "&salir", "salir", U'S', "s"},        // upper-cased key, letter as shown
        {Kind::CommandButton, "&&Sí", "&&Sí", "&Sí", 0, ""},                  // "&&" is an "&", no key
        {Kind::CommandButton, "A&&B&c", "A&&B&c", "A&Bc", U'C', "c"},         // the key after an "&&"
        {Kind::CommandButton, "&a&b", "&a&b", "ab", U'A', "a"},               // the first mark wins
        {Kind::CommandButton, "&ó", "&ó", "ó", U'\u00d3', "ó"},               // an accented key, upper-cased
        {Kind::CommandButton, "a&ñb", "a&ñb", "añb", U'\u00d1', "ñ"},         // both bytes, not one more
        {Kind::CommandButton, "&1", "&1", "1", U'1', "1"},
        {Kind::CommandButton, "fin&", "fin&", "fin&", 0, ""},                 // nothing after the mark
        {Kind::CommandButton, "x&\xC3", "x&\xC3", "x\xC3", 0, ""},          // a letter cut short: no key
        {Kind::CommandButton, "x&\x80", "x&\x80", "x\x80", 0, ""},          // a stray continuation byte: no key
        {Kind::CommandButton, "&€uro", "&€uro", "€uro", 0, ""},              // beyond the Western letters: no key
        {Kind::CommandButton, "", "", "", 0, ""},
        {Kind::Label, "A&B", "A&&B", "A&B", 0, ""},                           // a label shows its "&"
        {Kind::Label, "&&", "&&&&", "&&", 0, ""},
        {Kind::Label, "Medición", "Medición", "Medición", 0, ""},
    };
    for (const Row &r : rows) {
        CAPTURE(std::string(r.stored));
        const rt::WindowPlan plan = PlanOf({Object(r.kind, "C", r.stored)});
        // The caption is taken from the plan's first control, which is the row's object. The
        // window itself is not in plan.controls.
        const rt::Caption &c = plan.controls.at(0).caption;
        CHECK(c.marked == r.marked);
        CHECK(c.shown == r.shown);
        CHECK(c.accessKey == r.key);
        // keyAt and keyLength are byte offsets into shown. For "a&ñb", shown is "añb", keyAt is 1
        // and keyLength is 2, because ñ takes two UTF-8 bytes. The substring is therefore "ñ".
        CHECK(c.shown.substr(c.keyAt, c.keyLength) == r.underlined);
        // A key and its underline come together: a zero key always has a zero length, and a
        // non-zero key never does.
        CHECK((c.keyLength == 0) == (c.accessKey == 0));
        // Only a button is pressed by its key, and a button without one by no key, not even 0.
        CHECK(plan.buttonForKey(r.key) == (r.kind == Kind::CommandButton && r.key != 0 ? 0 : -1));
    }
    // A button stored with no caption at all gets a Caption equal to a default-constructed one.
    CHECK(PlanOf({Object(Kind::CommandButton, "C")}).controls[0].caption == rt::Caption{});
}

TEST_CASE("access keys as typed: plain and Western letters upper-cased, the rest as they are")
{
    // Pairs of typed and expected key. Letters fold only within the Western range: á becomes Á and
    // þ becomes Þ. ß, ÷ and ā are left as they are, as are digits and @.
    const std::pair<char32_t, char32_t> rows[] = {
        {U'a', U'A'}, {U'z', U'Z'}, {U'A', U'A'}, {U'5', U'5'}, {U'\u00e1', U'\u00c1'}, {U'\u00fe', U'\u00de'},
        {U'\u00f7', U'\u00f7'}, // the division sign is no letter
        {U'\u00df', U'\u00df'}, {U'@', U'@'}, {U'\u0101', U'\u0101'},
    };
    for (const auto &row : rows) {
        // Plain variables: clang 14 (emscripten) cannot capture a structured binding in CAPTURE.
        const char32_t typed = row.first, key = row.second;
        CAPTURE(int(typed));
        CHECK(rt::AccessKeyOf(typed) == key);
    }
}

TEST_CASE("label alignment: 0 left, 1 right, 2 centred, none left")
{
    // A missing alignment reads as 0, so it is aligned left like an explicit 0.
    const std::pair<std::optional<std::uint8_t>, rt::Align> rows[] = {
        {std::nullopt, rt::Align::Left}, {0, rt::Align::Left}, {1, rt::Align::Right}, {2, rt::Align::Centre}};
    for (const auto &row : rows) {
        const std::optional<std::uint8_t> stored = row.first;
        const rt::Align align = row.second;
        // value_or(255) serves only the captured output, so a missing alignment prints differently
        // from a stored 0.
        CAPTURE(int(stored.value_or(255)));
        ObjectRecord label = Object(Kind::Label, "L", "x");
        label.alignment = stored;
        CHECK(PlanOf({label}).controls[0].align == align);
    }
}

TEST_CASE("fonts: each style bit, the weight kept in range, the points as stored, the kind of face")
{
    // The style bits, weight and size are stored values. plan is the FontPlan the label should end
    // up with, and its family is also used as the stored family.
    struct Row {
        const char *name;
        std::uint8_t style;
        std::uint16_t weight;
        std::uint32_t size;
        rt::FontPlan plan;
    };
    // The size is stored in ten-thousandths of a point: 97500 is 9.75 and 82500 is 8.25. Bit 0x01
    // alone leaves the weight at 400, so only the weight decides boldness. Weights are clamped
    // into 1..1000, so 0 gives 1 and 2000 gives 1000.
    const Row rows[] = {
        {"plain", 0x00, 400, 97500, {"Times New Roman", 9.75, 400, false, false, false, rt::FaceKind::Serif}},
        {"bold bit alone", 0x01, 400, 80000, {"Arial", 8, 400, false, false, false, rt::FaceKind::SansSerif}},
        {"italic", 0x02, 400, 80000, {"Arial", 8, 400, true, false, false, rt::FaceKind::SansSerif}},
        {"underline", 0x04, 700, 120000, {"Courier New", 12, 700, false, true, false, rt::FaceKind::Monospace}},
        // A family the plan does not know stands in by a sans-serif face, whatever its name says.
        {"strike-out", 0x08, 400, 82500, {"Ubuntu", 8.25, 400, false, false, true, rt::FaceKind::SansSerif}},
        {"unknown serif", 0x00, 400, 82500, {"Times", 8.25, 400, false, false, false, rt::FaceKind::SansSerif}},
        {"all three", 0x0E, 400, 82500, {"ms sans serif", 8.25, 400, true, true, true, rt::FaceKind::SansSerif}},
        {"weight 0", 0x00, 0, 82500, {"Arial", 8.25, 1, false, false, false, rt::FaceKind::SansSerif}},
        {"weight 2000", 0x00, 2000, 82500, {"Arial", 8.25, 1000, false, false, false, rt::FaceKind::SansSerif}},
    };
    for (const Row &r : rows) {
        CAPTURE(std::string(r.name));
        ObjectRecord label = Object(Kind::Label, "L", "x");
        // The stored family is copied from the expected plan, so each row checks that the family
        // name passes through unchanged.
        label.font = rt::FontSpec{1, 0, r.style, r.weight, r.size, r.plan.family};
        const rt::WindowPlan plan = PlanOf({label});
        REQUIRE(plan.controls[0].font);
        CHECK(*plan.controls[0].font == r.plan);
    }
    // A label that stores no font gets no font of its own. Its text uses the window's interface
    // font, which is checked next: Arial 8.25 sans-serif.
    CHECK_FALSE(PlanOf({Object(Kind::Label, "L", "x")}).controls[0].font);
    const rt::WindowPlan plan = PlanOf({});
    CHECK(plan.interfaceFont == rt::FontPlan{"Arial", 8.25, 400, false, false, false, rt::FaceKind::SansSerif});
}

TEST_CASE("each kind of control: kind, focus, role and what a screen reader says")
{
    struct Row {
        const char *name;
        ObjectRecord stored;
        ControlKind kind;
        bool tabStop;
        bool selectOnTab; // Tab entering it selects its whole text
        rt::Role role;
        const char *spoken;
        bool spokenByCaption; // the toolkit speaks the caption: the host names it not
    };
    // A text box explicitly stored as single-line plans the same as one that stores nothing about
    // lines. Only multiLine true makes it a ResultBox, which does not select its text on Tab.
    ObjectRecord single = Object(Kind::TextBox, "Caja");
    single.multiLine = false;
    ObjectRecord multi = Object(Kind::TextBox, "Varias");
    multi.multiLine = true;
    const Row rows[] = {
        {"button", Object(Kind::CommandButton, "B", "&Pulsar"), ControlKind::Button, true, false, rt::Role::Button,
         "Pulsar", true},
        {"text box", Object(Kind::TextBox, "Caja"), ControlKind::TextBox, true, true, rt::Role::Text, "Caja", false},
        {"single line", single, ControlKind::TextBox, true, true, rt::Role::Text, "Caja", false},
        {"several lines", multi, ControlKind::ResultBox, true, false, rt::Role::Text, "Varias", false},
        {"label", Object(Kind::Label, "L", "A&B"), ControlKind::Label, false, false, rt::Role::Label, "A&B", true},
        {"picture box", Object(Kind::PictureBox, "Dibujo"), ControlKind::PictureBox, true, false, rt::Role::Graphic,
         "Dibujo", false},
    };
    for (const Row &r : rows) {
        CAPTURE(std::string(r.name));
        // Every row is given tab index 0. A kind that stops for Tab therefore appears in tabOrder
        // and becomes firstFocus, while a label, even with an index, stays out of both.
        const rt::WindowPlan plan = PlanOf({WithTab(r.stored, 0)});
        const rt::ControlPlan &c = plan.controls.at(0);
        CHECK(c.number == 1);
        CHECK(c.kind == r.kind);
        CHECK(c.tabStop == r.tabStop);
        CHECK(c.selectOnTab == r.selectOnTab);
        CHECK(c.role == r.role);
        CHECK(c.spokenName == r.spoken);
        CHECK(c.spokenByCaption == r.spokenByCaption);
        CHECK(c.visible);
        CHECK(plan.tabOrder == (r.tabStop ? std::vector<int>{0} : std::vector<int>{}));
        CHECK(plan.firstFocus == (r.tabStop ? 0 : -1));
    }
}

TEST_CASE("places in pixels, back colours as 0xRRGGBB, labels fitted to their captions")
{
    // The place is given in raw twips to show the rounding. 307 / 15 is 20.47, giving 20, and 374
    // / 15 is 24.93, giving 24. The fractions are dropped, not rounded to the nearest.
    ObjectRecord box = Object(Kind::TextBox, "T", std::nullopt, rt::Place{150, 307, 1500, 374});
    // The stored value is 0x00BBGGRR, so 0x00C08040 has red 0x40, green 0x80 and blue 0xC0. The
    // plan reorders it into Rgb 0x4080C0.
    box.backColour = 0x00C08040; // 0x00BBGGRR
    ObjectRecord label = Object(Kind::Label, "L", "x", Twips(1, 2, 3, 4));
    label.autoSize = true;
    const rt::WindowPlan plan =
        PlanOf({box, label, Object(Kind::CommandButton, "B"), Object(Kind::Label, "Fija", "x", Twips(1, 2, 3, 4))});
    CHECK(plan.client == rt::Rect{10, 20, 300, 200});
    CHECK(plan.name == "F");
    CHECK(plan.caption == "Ventana");
    CHECK_FALSE(plan.resizable);
    CHECK(plan.controls[0].rect == rt::Rect{10, 20, 100, 24}); // whole pixels, cut down
    CHECK(plan.controls[0].back == rt::Rgb{0x4080C0});
    CHECK(plan.controls[0].back->red() == 0x40);
    CHECK(plan.controls[0].back->blue() == 0xC0);
    CHECK_FALSE(plan.controls[0].fitToCaption);
    CHECK(plan.controls[1].rect == rt::Rect{1, 2, 3, 4});
    CHECK(plan.controls[1].fitToCaption);
    CHECK_FALSE(plan.controls[1].back);
    // A control stored with no place gets an empty Rect, not an error.
    CHECK(plan.controls[2].rect == rt::Rect{});
    // Only a label with autoSize set true is fitted to its caption; this one has the same place
    // but keeps its stored size.
    CHECK_FALSE(plan.controls[3].fitToCaption); // a label that stores no AutoSize keeps its size
}

TEST_CASE("a hidden control gets no element: no focus, no access key, no place in the reading order")
{
    // There are two visible controls between three hidden ones. The hidden button and hidden box
    // both hold tab indices, and all the controls have distinct places so that reading order can
    // be checked.
    const rt::WindowPlan plan = PlanOf({
        WithTab(Hidden(Object(Kind::CommandButton, "Oculto", "&Oculto", Twips(0, 0, 50, 20))), 0),
        WithTab(Object(Kind::CommandButton, "Otro", "&Otro", Twips(0, 30, 50, 20)), 1),
        WithTab(Object(Kind::TextBox, "Caja", std::nullopt, Twips(60, 30, 50, 20)), 2),
        WithTab(Hidden(Object(Kind::TextBox, "CajaOculta", std::nullopt, Twips(0, 60, 50, 20))), 3),
        Hidden(Object(Kind::Label, "RotuloOculto", "x", Twips(60, 60, 50, 20))),
    });
    CHECK_FALSE(plan.controls[0].visible);
    // Hiding removes the tab stop even though the hidden button was given tab index 0.
    CHECK_FALSE(plan.controls[0].tabStop);
    CHECK(Names(plan, plan.tabOrder) == std::vector<std::string>{"Otro", "Caja"});
    CHECK(Names(plan, plan.readingOrder) == std::vector<std::string>{"Otro", "Caja"});
    // What a host makes: the shown controls alone, in reading order.
    CHECK(Names(plan, plan.makingOrder()) == std::vector<std::string>{"Otro", "Caja"});
    // Element presence per control index follows visibility alone: only Otro and Caja get an
    // element.
    const std::vector<bool> elements{false, true, true, false, false};
    for (std::size_t i = 0; i < plan.controls.size(); ++i) {
        CAPTURE(plan.controls[i].name);
        CHECK(plan.hasElement(int(i)) == elements[i]);
    }
    // An index of -1 or one past the last control answers false rather than failing.
    CHECK_FALSE(plan.hasElement(-1));
    CHECK_FALSE(plan.hasElement(int(plan.controls.size())));
    // The hidden button held the lowest tab index, so the first focus passes to Otro, at index 1.
    CHECK(plan.firstFocus == 1);
    CHECK(plan.buttonForKey(U'O') == 1);
    CHECK(plan.buttonForKey(U'X') == -1);
    CHECK(plan.buttonForKey(0) == -1);
    // Even as the only button, a hidden one is not found by its key.
    CHECK(PlanOf({Hidden(Object(Kind::CommandButton, "Solo", "&Solo"))}).buttonForKey(U'S') == -1);
}

TEST_CASE("focus: tab indices in order, only controls that take it, wrapping both ways")
{
    // Tab indices are 0, 7, 2, none and 5, given in a mixed order. The label and the button
    // without an index must drop out, and the rest must be sorted by index.
    const rt::WindowPlan plan = PlanOf({
        WithTab(Object(Kind::Label, "Rotulo", "x"), 0), // a label takes no focus
        WithTab(Object(Kind::TextBox, "C"), 7),
        WithTab(Object(Kind::CommandButton, "A", "A"), 2),
        Object(Kind::CommandButton, "SinIndice", "s"), // no tab index: no stop
        WithTab(Object(Kind::PictureBox, "B"), 5),
    });
    // The sort by tab index gives A (2), B (5), C (7), whatever order the objects were stored in.
    CHECK(Names(plan, plan.tabOrder) == std::vector<std::string>{"A", "B", "C"});
    CHECK(plan.controls[std::size_t(plan.firstFocus)].name == "A");

    struct Step {
        const char *from;
        bool forward;
        const char *to;
    };
    const Step steps[] = {
        {"A", true, "B"}, {"B", true, "C"},  {"C", true, "A"},  // wraps round
        {"A", false, "C"}, {"C", false, "B"}, {"B", false, "A"},
        {"Rotulo", true, "A"}, {"Rotulo", false, "A"},           // from no stop: the first
    };
    for (const Step &s : steps) {
        CAPTURE(std::string(s.from));
        CAPTURE(s.forward);
        // indexOf turns a row's name into a control index. nextFocus returns a control index,
        // which Names turns back into a name.
        CHECK(Names(plan, {plan.nextFocus(plan.indexOf(s.from), s.forward)}) == std::vector<std::string>{s.to});
    }
    // From -1 (nothing focused), moving forward lands on the first focus, just as moving from a
    // control that is not a stop does.
    CHECK(plan.nextFocus(-1, true) == plan.firstFocus);
    const rt::WindowPlan none = PlanOf({Object(Kind::Label, "L", "x")});
    CHECK(none.firstFocus == -1);
    // With no tab stops at all, moving from any control gives -1.
    CHECK(none.nextFocus(0, true) == -1);

    // A stop that cannot take the focus now (a host has disabled it) is passed over, both ways
    // and across the wrap; with none that can, the focus goes nowhere.
    const int b = plan.indexOf("B");
    // The predicate reports which stops can take the focus now; here every stop except B can.
    const auto notB = [b](int i) { return i != b; };
    struct Skip {
        const char *from;
        bool forward;
        const char *to;
    };
    const Skip skips[] = {
        {"A", true, "C"}, {"C", false, "A"}, {"C", true, "A"}, {"A", false, "C"}, {"Rotulo", true, "A"},
    };
    for (const Skip &s : skips) {
        CAPTURE(std::string(s.from));
        CAPTURE(s.forward);
        CHECK(Names(plan, {plan.nextFocus(plan.indexOf(s.from), s.forward, notB)}) == std::vector<std::string>{s.to});
    }
    const int a = plan.indexOf("A");
    // When the only stop allowed is the one focused, moving returns that same control rather than
    // -1.
    CHECK(plan.nextFocus(a, true, [a](int i) { return i == a; }) == a); // the only one left: itself
    CHECK(plan.nextFocus(a, true, [](int) { return false; }) == -1);
}

TEST_CASE("reading order: bands of overlapping heights top to bottom, left to right within a band")
{
    // The vertical spans in pixels are: Abajo 100 to 110, DerechaAlta 10 to 35, Izquierda 20 to
    // 45, Centro 40 to 50, Titulo 0 to 8, and Toca 8 to 10.
    const rt::WindowPlan plan = PlanOf({
        Object(Kind::Label, "Abajo", "x", Twips(0, 100, 50, 10)),
        Object(Kind::TextBox, "DerechaAlta", std::nullopt, Twips(200, 10, 50, 25)),
        Object(Kind::CommandButton, "Izquierda", "x", Twips(0, 20, 50, 25)),   // overlaps the one above
        Object(Kind::Label, "Centro", "x", Twips(100, 40, 50, 10)),            // overlaps Izquierda
        Object(Kind::Label, "Titulo", "x", Twips(100, 0, 50, 8)),
        Object(Kind::Label, "Toca", "x", Twips(0, 8, 50, 2)), // starts where Titulo ends: a band of its own
    });
    // Toca meets Titulo only at 8, so it forms a band of its own. Centro (40 to 50) does not
    // overlap DerechaAlta (10 to 35), yet it joins that band through Izquierda (20 to 45). Within
    // the band, order follows x: 0, 100, 200.
    CHECK(Names(plan, plan.readingOrder) ==
          std::vector<std::string>{"Titulo", "Toca", "Izquierda", "Centro", "DerechaAlta", "Abajo"});
    // With nothing hidden, the order in which a host makes elements is exactly the reading order.
    CHECK(plan.makingOrder() == plan.readingOrder);
}

TEST_CASE("menus: each item under its own top menu, in order, with access keys")
{
    // These top menus set opensList; the items below instead set a parent, which names their top
    // menu by object number.
    ObjectRecord first = Object(Kind::Menu, "Archivo", "&Archivo");
    first.opensList = true;
    ObjectRecord second = Object(Kind::Menu, "Ayuda", "Ay&uda");
    second.opensList = true;
    ObjectRecord third = Object(Kind::Menu, "Ver", "Ver"); // no access key
    const auto item = [](const char *name, const char *caption, int parent) {
        ObjectRecord o = Object(Kind::Menu, name, caption);
        o.parent = parent;
        return o;
    };
    // The button is number 1, so Archivo is 2 and Ayuda is 5. Each item's parent argument refers
    // to those numbers.
    const rt::WindowPlan plan = PlanOf({Object(Kind::CommandButton, "B", "b"), first, item("Abrir", "&Abrir", 2),
                                        item("Salir", "Sa&lir", 2), second, item("Acerca", "Acerca &de", 5),
                                        item("Edicion", "&\u00c9dici\u00f3n", 5), third});
    REQUIRE(plan.menus.size() == 3);
    // Menus and their items are kept out of plan.controls, so only the button is a control.
    CHECK(plan.controls.size() == 1);
    CHECK(plan.menus[0].name == "Archivo");
    CHECK(plan.menus[0].number == 2);
    CHECK(plan.menus[0].caption.accessKey == U'A');
    REQUIRE(plan.menus[0].items.size() == 2);
    CHECK(plan.menus[0].items[0].name == "Abrir");
    CHECK(plan.menus[0].items[0].number == 3);
    CHECK(plan.menus[0].items[1].caption.shown == "Salir");
    CHECK(plan.menus[0].items[1].caption.accessKey == U'L');
    CHECK(plan.menus[1].caption.accessKey == U'U');
    REQUIRE(plan.menus[1].items.size() == 2);
    CHECK(plan.menus[1].items[0].name == "Acerca");
    CHECK(plan.menus[1].items[0].number == 6);
    CHECK(plan.menuForKey(U'A'));
    CHECK(plan.menuForKey(U'U'));
    // U'L' belongs to the item Salir, so menuForKey, which looks only at top menus, finds nothing
    // for it.
    CHECK_FALSE(plan.menuForKey(U'L')); // an item's key works only inside its open menu
    CHECK(plan.menus[2].caption.accessKey == 0);
    CHECK_FALSE(plan.menuForKey(0)); // not even the menu without a key

    // Which menu a key opens, and which item it chooses inside each open menu.
    struct Row {
        char32_t key;
        int menu, itemOfFirst, itemOfSecond;
    };
    // Each row gives the menu a key opens, then the item it chooses inside Archivo and inside
    // Ayuda, with -1 for none. The lookups do not fold the key they are given: É finds Édición,
    // but é finds nothing, so a caller must fold it first.
    const Row rows[] = {
        {U'A', 0, 0, -1}, {U'U', 1, -1, -1}, {U'L', -1, 1, -1}, {U'D', -1, -1, 0},
        {U'\u00c9', -1, -1, 1}, // an accented key is compared as AccessKeyOf folds it
        {U'\u00e9', -1, -1, -1}, {U'X', -1, -1, -1}, {0, -1, -1, -1},
    };
    for (const Row &r : rows) {
        CAPTURE(int(r.key));
        CHECK(plan.menuIndexForKey(r.key) == r.menu);
        CHECK(plan.menus[0].itemForKey(r.key) == r.itemOfFirst);
        CHECK(plan.menus[1].itemForKey(r.key) == r.itemOfSecond);
    }
}

TEST_CASE("pictures: decoded for every host, or the description refused")
{
    // The picture bytes are held on the record. Planning decodes them into pixels whose at()
    // returns 0xAARRGGBB.
    ObjectRecord picture = Object(Kind::PictureBox, "P");
    picture.picture = OnePixelBmp(0x123456);
    const rt::WindowPlan plan = PlanOf({picture});
    REQUIRE(plan.controls[0].picture.width == 1);
    CHECK(plan.controls[0].picture.at(0, 0) == 0xFF123456u);
    // A picture box with no picture bytes gets an empty picture and no error.
    CHECK(PlanOf({Object(Kind::PictureBox, "P")}).controls[0].picture.empty());

    // With that one byte changed, planning throws BadDescription. The message names the control
    // between « and » and lists the bit depths that are accepted.
    picture.picture[30] = 1; // compressed
    CHECK_RUNTIME_ERROR(PlanOf({picture}), rt::ErrorNumber::BadDescription,
                        "La imagen de \u00abP\u00bb no es un BMP sin comprimir de 1, 4, 8, 24 o 32 bits");
}

TEST_CASE("the program icon: its images decoded for every host, none when the program gives none")
{
    const std::vector<std::uint8_t> ico = OnePixelIco(0x123456);
    // The second argument takes the accessible texts, here none, and the third takes the program's
    // icon bytes. PlanOf passes no icon, so that plan's icon list is empty.
    const rt::WindowPlan plan = rt::MakePlan(Form({}), {}, ico);
    REQUIRE(plan.icon.size() == 1);
    CHECK(plan.icon[0].at(0, 0) == 0xFF123456u);
    CHECK(PlanOf({}).icon.empty());
}

TEST_CASE("what cannot make a window is refused")
{
    // An empty description and one that opens with a button are both refused with the same
    // message. A window anywhere after the first object is refused as unexpected, and its name is
    // given.
    CHECK_RUNTIME_ERROR(rt::MakePlan(rt::Description{}), rt::ErrorNumber::BadDescription,
                        "La descripci\u00f3n no empieza por una ventana");
    rt::Description buttonFirst;
    buttonFirst.objects.push_back(Object(Kind::CommandButton, "B", "b"));
    CHECK_RUNTIME_ERROR(rt::MakePlan(buttonFirst), rt::ErrorNumber::BadDescription,
                        "La descripci\u00f3n no empieza por una ventana");
    CHECK_RUNTIME_ERROR(PlanOf({Object(Kind::Window, "Otra")}), rt::ErrorNumber::BadDescription,
                        "Objeto inesperado en la descripci\u00f3n: Otra");

    // Each accessible text is a control name, a spoken name and a spoken description. A name that
    // matches no control throws UnknownControl.
    const rt::AccessibleText unknown[] = {{"NADA", "x", ""}};
    CHECK_RUNTIME_ERROR(rt::MakePlan(Form({Object(Kind::TextBox, "T")}), unknown), rt::ErrorNumber::UnknownControl,
                        "No existe el control \u00abNADA\u00bb");
    // A name given for a button or label is no longer its caption: every host must give it.
    const rt::AccessibleText given[] = {{"T", "Caja", "Donde se escribe"}, {"B", "Calcular", ""}};
    const rt::WindowPlan plan =
        rt::MakePlan(Form({Object(Kind::TextBox, "T"), Object(Kind::CommandButton, "B", "&Ir")}), given);
    // Given texts replace the derived spoken name and set the description. For the button, they
    // also turn off speaking by caption, so the host must give the name itself.
    CHECK(plan.controls[0].spokenName == "Caja");
    CHECK(plan.controls[0].spokenDescription == "Donde se escribe");
    CHECK_FALSE(plan.controls[0].spokenByCaption);
    CHECK(plan.controls[1].spokenName == "Calcular");
    CHECK_FALSE(plan.controls[1].spokenByCaption);
}

TEST_CASE("a letter typed alone: an access key on Windows wherever no text is typed, nothing elsewhere")
{
    rt::ObjectRecord multi = Object(Kind::TextBox, "Varias");
    multi.multiLine = true;
    // Uno and Dos are plain buttons. The hidden Oculto and the label Rotulo hold keys that must
    // never be pressed, and the single-line box, multi-line box and picture give different kinds
    // of focus.
    const rt::WindowPlan plan = PlanOf({
        Object(Kind::CommandButton, "Uno", "&Uno"),
        Object(Kind::CommandButton, "Dos", "&Dos"),
        Hidden(Object(Kind::CommandButton, "Oculto", "&Oculto")),
        Object(Kind::TextBox, "Caja"),
        multi,
        Object(Kind::PictureBox, "Dibujo"),
        Object(Kind::Label, "Rotulo", "&Rotulo"),
    });
    struct Row {
        rt::Platform platform;
        const char *focused; // "" for nothing
        char32_t key;
        const char *pressed; // "(none)" for no button
    };
    // Only Windows rules press a button for a bare letter. They do so only while focus is on
    // nothing, a button or the picture, never while it is on a box that takes typed text. Linux
    // and browser rules press nothing at all.
    const Row rows[] = {
        {rt::Platform::Windows, "Uno", U'D', "Dos"},      // another button's key, from a button
        {rt::Platform::Windows, "Uno", U'U', "Uno"},      // its own
        {rt::Platform::Windows, "Dibujo", U'U', "Uno"},   // from a picture, which takes no text
        {rt::Platform::Windows, "", U'D', "Dos"},
        {rt::Platform::Windows, "Caja", U'D', "(none)"},  // typed into the box
        {rt::Platform::Windows, "Varias", U'D', "(none)"},
        {rt::Platform::Windows, "Uno", U'O', "(none)"},   // a hidden button's key presses nothing
        {rt::Platform::Windows, "Uno", U'R', "(none)"},   // nor a label's caption
        {rt::Platform::Windows, "Uno", U'X', "(none)"},
        {rt::Platform::Linux, "Uno", U'D', "(none)"},
        {rt::Platform::Linux, "Dibujo", U'U', "(none)"},
        {rt::Platform::Browser, "Uno", U'D', "(none)"},
        {rt::Platform::Browser, "", U'U', "(none)"},
    };
    for (const Row &r : rows) {
        CAPTURE(int(r.platform));
        CAPTURE(std::string(r.focused));
        CAPTURE(int(r.key));
        // An empty focused name stands for no focus and is passed as -1.
        const int focused = *r.focused ? plan.indexOf(r.focused) : -1;
        CHECK(Names(plan, {rt::ButtonForBareLetter(plan, rt::KeyRulesOf(r.platform), focused, r.key)}) ==
              std::vector<std::string>{r.pressed});
    }
}

TEST_CASE("access keys' underlines: hidden until Alt on Windows where the system says so, always elsewhere")
{
    struct Row {
        rt::Platform platform;
        bool systemHides, altPressed, shown;
    };
    // Underlines are hidden only under Windows rules, only when the system asks for that, and only
    // while Alt is up. Under the other rules they show regardless of the system flag.
    const Row rows[] = {
        {rt::Platform::Windows, true, false, false},
        {rt::Platform::Windows, true, true, true},
        {rt::Platform::Windows, false, false, true},
        {rt::Platform::Linux, true, false, true},
        {rt::Platform::Browser, true, false, true},
    };
    for (const Row &r : rows) {
        CAPTURE(int(r.platform));
        CAPTURE(r.systemHides);
        CAPTURE(r.altPressed);
        CHECK(rt::UnderlinesShown(rt::KeyRulesOf(r.platform), r.systemHides, r.altPressed) == r.shown);
    }
}

TEST_CASE("colours: a stored back brings black text; the system's colours replace every one of them")
{
    ObjectRecord yellow = Object(Kind::TextBox, "Amarilla");
    // Stored as 0x00BBGGRR, 0x0080FFFF is blue 0x80, green 0xFF and red 0xFF. That makes Rgb
    // 0xFFFF80, a yellow, with black text added.
    yellow.backColour = 0x0080FFFF; // 0x00BBGGRR
    ObjectRecord result = Object(Kind::TextBox, "Resultado");
    result.multiLine = true;
    result.backColour = 0x00FFFFFF;
    const rt::WindowPlan plan = PlanOf({yellow, result, Object(Kind::TextBox, "Blanca"),
                                        Object(Kind::CommandButton, "Boton", "&Boton"),
                                        Object(Kind::Label, "Rotulo", "Rotulo"), Object(Kind::PictureBox, "Dibujo")});
    struct Row {
        const char *control;
        bool system;
        rt::ControlColours colours;
    };
    // A stored back colour comes with black text. Controls with no stored back, and every control
    // once system colours are in force, get an empty ControlColours.
    const Row rows[] = {
        {"Amarilla", false, {rt::Rgb{0xFFFF80}, rt::Rgb{0x000000}}},
        {"Resultado", false, {rt::Rgb{0xFFFFFF}, rt::Rgb{0x000000}}},
        {"Blanca", false, {}}, // no stored back: the system's back and text together
        {"Boton", false, {}},
        {"Rotulo", false, {}},
        {"Dibujo", false, {}},
        {"Amarilla", true, {}},
        {"Resultado", true, {}},
        {"Boton", true, {}},
        {"Dibujo", true, {}},
    };
    for (const Row &r : rows) {
        CAPTURE(std::string(r.control));
        CAPTURE(r.system);
        // find returns a pointer to the control with that name. It is dereferenced directly, so
        // each row's name must exist in the plan.
        CHECK(rt::ColoursOf(*plan.find(r.control), r.system) == r.colours);
    }
    // What is highlighted: the system's own pair where it vouches for it, the text pair inverted
    // in a browser's forced colours.
    CHECK(rt::ForcedHighlightOf(rt::Platform::Windows) == rt::ForcedHighlight::SystemHighlight);
    CHECK(rt::ForcedHighlightOf(rt::Platform::Linux) == rt::ForcedHighlight::SystemHighlight);
    // A browser cannot rely on a system highlight pair in forced colours, so it inverts the text
    // pair instead.
    CHECK(rt::ForcedHighlightOf(rt::Platform::Browser) == rt::ForcedHighlight::TextInverted);
}

TEST_CASE("labels: a text box's label is the one read right after it on its row; it names the box where it shows the spoken name")
{
    // Each box is paired with a label placed to test one rule. L1 comes right after Largo on its
    // row and repeats its name. L2 follows Ancho but shows another word. The others are a button
    // read next, a label before its box, and a label on the row below.
    const std::vector<ObjectRecord> objects = {
        Object(Kind::TextBox, "Largo", std::nullopt, Twips(100, 10, 50, 20)),
        Object(Kind::Label, "L1", "Largo", Twips(160, 14, 40, 12)),       // names Largo
        Object(Kind::TextBox, "Ancho", std::nullopt, Twips(0, 50, 50, 20)),
        Object(Kind::Label, "L2", "Anchura", Twips(60, 54, 40, 12)),      // beside it, another name
        Object(Kind::TextBox, "Solo", std::nullopt, Twips(0, 90, 50, 20)),
        Object(Kind::CommandButton, "B", "Pulsar", Twips(60, 90, 50, 20)), // read next, no label
        Object(Kind::Label, "Antes", "Alto", Twips(0, 130, 40, 12)),       // before its box, left
        Object(Kind::TextBox, "Alto", std::nullopt, Twips(60, 130, 50, 20)),
        Object(Kind::TextBox, "Bajo", std::nullopt, Twips(0, 170, 50, 20)),
        Object(Kind::Label, "Debajo", "Bajo", Twips(0, 195, 40, 12)),      // under it, another row
    };
    struct Row {
        const char *box;
        const char *label; // "(none)" for none
        bool spokenByLabel;
    };
    // Ancho still gets L2 as its label, but since the caption "Anchura" differs from the box's
    // spoken name, the label does not speak for it. The spoken name stays the box's own name in
    // every row.
    const Row rows[] = {{"Largo", "L1", true}, {"Ancho", "L2", false}, {"Solo", "(none)", false},
                        {"Alto", "(none)", false}, {"Bajo", "(none)", false}};
    const rt::WindowPlan plan = PlanOf(objects);
    for (const Row &r : rows) {
        CAPTURE(std::string(r.box));
        const rt::ControlPlan &box = *plan.find(r.box);
        CHECK(Names(plan, {box.label}) == std::vector<std::string>{r.label});
        CHECK(box.spokenByLabel == r.spokenByLabel);
        CHECK(box.spokenName == r.box);
    }
    // What the program says is spoken wins over the label's caption.
    const rt::AccessibleText spoken[] = {{"Largo", "Largo en metros", ""}};
    const rt::WindowPlan named = rt::MakePlan(Form(objects), spoken);
    // A given spoken name keeps the label pairing but turns off spokenByLabel, since the label's
    // caption no longer matches what is said.
    CHECK(named.find("Largo")->label == named.indexOf("L1"));
    CHECK_FALSE(named.find("Largo")->spokenByLabel);
    CHECK(named.find("Largo")->spokenName == "Largo en metros");
    // A hidden box has no label, and a hidden label names nothing.
    CHECK(PlanOf({Hidden(objects[0]), objects[1]}).controls[0].label == -1);
    CHECK(PlanOf({objects[0], Hidden(objects[1])}).controls[0].label == -1);
}

TEST_CASE("a narrow screen: one column in reading order, each box after its label, the picture at its own size")
{
    ObjectRecord result = Object(Kind::TextBox, "Resultado", std::nullopt, Twips(10, 40, 280, 40));
    result.multiLine = true;
    // Objects are stored out of order. Labels Nombre and Otra sit right after their boxes on the
    // row at y 100, and the hidden button must vanish from the column.
    const rt::WindowPlan plan = PlanOf({
        Object(Kind::CommandButton, "Salir", "Salir", Twips(220, 150, 60, 30)),
        Object(Kind::Label, "Titulo", "Medidas", Twips(10, 5, 150, 15)),
        Object(Kind::PictureBox, "Dibujo", std::nullopt, Twips(200, 0, 60, 30)),
        result,
        Object(Kind::CommandButton, "Figura", "&Figura", Twips(10, 100, 80, 25)),
        Object(Kind::TextBox, "Largo", std::nullopt, Twips(100, 100, 50, 25)),
        Object(Kind::Label, "Nombre", "Largo", Twips(155, 105, 40, 12)),
        Object(Kind::TextBox, "Ancho", std::nullopt, Twips(200, 100, 50, 25)),
        Object(Kind::Label, "Otra", "Anchura", Twips(255, 105, 40, 12)),
        Hidden(Object(Kind::CommandButton, "Oculto", "x", Twips(10, 210, 50, 20))),
    });
    // The column keeps a width threshold and two minimum sizes alongside its rows; their values
    // are checked as stored.
    const rt::ColumnPlan column = rt::ColumnOf(plan);
    CHECK(column.narrowerThan == 300);
    CHECK(column.minTarget == 44);
    CHECK(column.minText == 16);
    const auto at = [&](const char *name) { return plan.indexOf(name); };
    // Each row holds a control, the label placed with it (or -1), and whether it keeps its own
    // size. Titulo (y 5 to 20) and Dibujo (y 0 to 30) share a band, ordered by x 10 then 200. Each
    // box's label joins the box's row even when the caption differs. Only the picture keeps its
    // size.
    const std::vector<rt::ColumnRow> rows = {
        {at("Titulo"), -1, false}, {at("Dibujo"), -1, true},  {at("Resultado"), -1, false},
        {at("Figura"), -1, false}, {at("Largo"), at("Nombre"), false}, {at("Ancho"), at("Otra"), false},
        {at("Salir"), -1, false},
    };
    CHECK(column.rows == rows);
    // The result box comes before every button: the sentence shows above what writes it.
    CHECK(plan.readingOrder[2] == at("Resultado"));
    CHECK(rt::ColumnOf(PlanOf({})).rows.empty());
}

TEST_CASE("a dialog opens centred over the part of its window that shows, inside the screen")
{
    struct Row {
        const char *what;
        rt::Rect owner;
        int width, height;
        rt::Rect screen, place;
    };
    // Row 1: x = 330 + (461 − 240) / 2 = 440.5, giving 440, and y = (365 − 120) / 2 = 122.5,
    // giving 122. Row 2 centres over the part on the screen, 320 by 640, giving 40 and 260. In row
    // 3 the shown part spans x 0 to 100, so centring gives −70, which is moved in to 0, while y is
    // 10 + 40 = 50.
    const Row rows[] = {
        {"over a window flush at the top of a tall screen", {330, 0, 461, 365}, 240, 120, {0, 0, 1121, 1000},
         {440, 122, 240, 120}},
        {"over the shown part of a window taller than the screen", {0, 0, 320, 900}, 240, 120, {0, 0, 320, 640},
         {40, 260, 240, 120}},
        {"moved inside where centring would cut it", {-300, 10, 400, 200}, 240, 120, {0, 0, 800, 600},
         {0, 50, 240, 120}},
        {"at the screen's top-left when larger than it", {0, 0, 300, 300}, 400, 400, {0, 0, 320, 320},
         {0, 0, 400, 400}},
        {"over the screen when none of the window shows", {0, 700, 100, 100}, 200, 100, {0, 0, 800, 600},
         {300, 250, 200, 100}},
    };
    for (const Row &r : rows) {
        CAPTURE(std::string(r.what));
        // Row 4 places a dialog larger than the screen at the screen's top-left. In row 5 the
        // window starts below the 600-pixel screen, so the dialog centres on the screen: (800 −
        // 200) / 2 = 300 and (600 − 100) / 2 = 250.
        CHECK(rt::DialogPlace(r.owner, r.width, r.height, r.screen) == r.place);
    }
}

TEST_CASE("announcements: a handler's write into a shown result box, whole, politely, every time")
{
    ObjectRecord multi = Object(Kind::TextBox, "Resultado");
    multi.multiLine = true;
    struct Row {
        const char *name;
        ObjectRecord stored;
        bool announces;
    };
    // Only a visible multi-line box announces writes. A hidden one, a single-line box and the
    // other kinds do not.
    const Row rows[] = {
        {"result box", multi, true},
        {"hidden result box", Hidden(multi), false},
        {"measure box", Object(Kind::TextBox, "Caja"), false},
        {"button", Object(Kind::CommandButton, "B", "&Pulsar"), false},
        {"label", Object(Kind::Label, "L", "x"), false},
        {"picture box", Object(Kind::PictureBox, "Dibujo"), false},
    };
    for (const Row &r : rows) {
        CAPTURE(std::string(r.name));
        const rt::ControlPlan box = PlanOf({r.stored}).controls.at(0);
        CHECK(box.announcesWrites == r.announces);
        // The whole written text is announced, politely, and the same text written again yields an
        // equal announcement rather than being held back.
        const auto said = rt::AnnouncementOf(box, "Para el CIRCULO la superficie es: 3 m2");
        CHECK(said.has_value() == r.announces);
        if (said) {
            CHECK(said->text == "Para el CIRCULO la superficie es: 3 m2");
            CHECK(said->politeness == rt::Politeness::Polite);
            CHECK(rt::AnnouncementOf(box, "Para el CIRCULO la superficie es: 3 m2") == said); // a repeat too
        }
        // An empty write announces nothing, even from a box that announces.
        CHECK_FALSE(rt::AnnouncementOf(box, "")); // a cleared box says nothing
        // The caret a write moves: told where the box has the focus; an announced box away
        // from the focus is heard through its announcement alone.
        CHECK(rt::WriteReportsCaretMove(box, true));
        // With focus in the box, the caret move is always reported. Away from the focus, it is
        // reported only by boxes that do not announce, since an announcing box is heard through
        // its announcement.
        CHECK(rt::WriteReportsCaretMove(box, false) == !r.announces);
    }
}

TEST_CASE("boxes: what a one-line and a multi-line box do with their text and keys")
{
    ObjectRecord multi = Object(Kind::TextBox, "Varias");
    multi.multiLine = true;
    const rt::WindowPlan plan = PlanOf({Object(Kind::TextBox, "Caja"), multi});
    struct Row {
        const char *name;
        bool multiLine, wrapAtWords, scrollBars, tabTyped, returnTyped, readOnly;
    };
    // A multi-line box wraps at words and takes Return as typed text. It has no scroll bars, lets
    // Tab leave it, and stays editable. The single-line box has every one of these off.
    const Row rows[] = {
        {"Caja", false, false, false, false, false, false},
        {"Varias", true, true, false, false, true, false}, // Tab leaves it; the user may edit it
    };
    for (const Row &r : rows) {
        CAPTURE(std::string(r.name));
        const rt::ControlPlan &c = *plan.find(r.name);
        CHECK(c.multiLine == r.multiLine);
        CHECK(c.wrapAtWords == r.wrapAtWords);
        CHECK(c.scrollBars == r.scrollBars);
        CHECK(c.tabTyped == r.tabTyped);
        CHECK(c.returnTyped == r.returnTyped);
        CHECK(c.readOnly == r.readOnly);
    }
}

TEST_CASE("where a box's text line stands: level with the label beside it, else centred")
{
    // Boxes are 50 wide and labels 30 by 13, so only the positions vary from row to row.
    const auto box = [](const char *name, int x, int y, int height) {
        return Object(Kind::TextBox, name, std::nullopt, Twips(x, y, 50, height));
    };
    const auto label = [](const char *name, int x, int y) {
        return Object(Kind::Label, name, "x", Twips(x, y, 30, 13));
    };
    ObjectRecord multi = box("Varias", 0, 150, 60);
    multi.multiLine = true;
    ObjectRecord serif = box("Serif", 200, 150, 25);
    serif.font = rt::FontSpec{1, 0, 0, 400, 97500, "Times New Roman"};
    // Lejos and Cerca are both on ConRotulo's line, but Cerca at x 60 is nearer. Debajo starts
    // below Bajo's bottom at 25, and Antes lies left of its box. A hidden label is not used, and
    // Serif stores a 9.75-point font.
    const rt::WindowPlan plan = PlanOf({
        box("ConRotulo", 0, 0, 25), label("Lejos", 200, 8), label("Cerca", 60, 8), // the nearer one counts
        box("Bajo", 0, 40, 25), label("Debajo", 60, 65),                           // starts below the box
        box("Izquierda", 100, 80, 25), label("Antes", 20, 86),                     // left of the box
        box("Oculto", 0, 120, 25), Hidden(label("RotuloOculto", 60, 125)),
        multi, serif,
    });
    struct Row {
        const char *name;
        int textTop;
    };
    // textTop is measured from the box's top. ConRotulo lines up with Cerca at y 8. Boxes without
    // a usable label centre a 13-pixel line: (25 − 13) / 2 = 6. Serif's font has a 15-pixel line,
    // giving 5. A multi-line box uses the fixed inset.
    const Row rows[] = {
        {"ConRotulo", 8}, // level with Cerca's top
        {"Bajo", 6},      // (25 - 13) / 2
        {"Izquierda", 6}, {"Oculto", 6},
        {"Varias", rt::kBoxTextInset},
        {"Serif", 5},     // (25 - 15) / 2 in its own font
    };
    for (const Row &r : rows) {
        CAPTURE(std::string(r.name));
        CHECK(plan.find(r.name)->textTop == r.textTop);
    }
}

TEST_CASE("line steps: 1.15 ems rounded up; the surface's lines in the interface font")
{
    struct Row {
        double points;
        int step;
    };
    // The expected steps match points × 4/3 × 1.15, rounded up. For example, 12 points give 16 ×
    // 1.15 = 18.4, which becomes 19, and 8.25 give 11 × 1.15 = 12.65, which becomes 13.
    for (const Row r : {Row{8.25, 13}, Row{9.75, 15}, Row{12, 19}, Row{7.5, 12}, Row{24, 37}}) {
        CAPTURE(r.points);
        CHECK(rt::LineStepOf({"Arial", r.points}) == r.step);
    }
    // The drawing surface uses the interface font's step, Arial 8.25, which is 13.
    CHECK(PlanOf({}).surfaceLineStep == 13);
}

TEST_CASE("menus by keys: arrows wrap, Return and letters choose, Escape as each platform does")
{
    const auto menu = [](const char *name, const char *caption) {
        ObjectRecord o = Object(Kind::Menu, name, caption);
        o.opensList = true;
        return o;
    };
    const auto item = [](const char *name, const char *caption, int parent) {
        ObjectRecord o = Object(Kind::Menu, name, caption);
        o.parent = parent;
        return o;
    };
    // Menu 0 "Archivo" (Abrir, Salir), 1 "Vacio" (no items), 2 "Ayuda" (Acerca).
    const rt::WindowPlan plan = PlanOf({menu("Archivo", "&Archivo"), item("Abrir", "&Abrir", 1),
                                        item("Salir", "Sa&lir", 1), menu("Vacio", "Vacio"), menu("Ayuda", "A&yuda"),
                                        item("Acerca", "&Acerca", 5)});
    using K = rt::MenuKey;
    using S = rt::MenuState;
    // These two rule sets differ in F10 and Escape: a browser opens a list on F10 and leaves on
    // Escape, while Windows first selects the bar.
    const rt::MenuRules browser = rt::MenuRulesOf(rt::Platform::Browser);
    const rt::MenuRules windows = rt::MenuRulesOf(rt::Platform::Windows);
    struct Row {
        const char *what;
        rt::MenuRules rules;
        S before;
        K key;
        char32_t letter;
        S after;
    };
    // A state reads as: menu index, item index (−1 for none), whether only the bar is selected,
    // and whether an item was chosen. {} means closed. Opening a menu selects its first item, or
    // −1 for the empty Vacio. An open list ignores another menu's key, but the bar opens that menu
    // at item 0.
    const Row rows[] = {
        {"F10 opens the first menu", browser, {}, K::F10, 0, {0, 0, false, false}},
        {"F10 on Windows only highlights it", windows, {}, K::F10, 0, {0, -1, true, false}},
        {"keys with no menu open do nothing", browser, {}, K::Down, 0, {}},
        {"Right to the next menu", browser, {0, 1, false, false}, K::Right, 0, {1, -1, false, false}},
        {"Right from the last wraps", browser, {2, 0, false, false}, K::Right, 0, {0, 0, false, false}},
        {"Left from the first wraps", browser, {0, 0, false, false}, K::Left, 0, {2, 0, false, false}},
        {"Right in the bar stays in the bar", windows, {0, -1, true, false}, K::Right, 0, {1, -1, true, false}},
        {"Down walks the items", browser, {0, 0, false, false}, K::Down, 0, {0, 1, false, false}},
        {"Down from the last wraps", browser, {0, 1, false, false}, K::Down, 0, {0, 0, false, false}},
        {"Up from the first wraps", browser, {0, 0, false, false}, K::Up, 0, {0, 1, false, false}},
        {"Down in an empty menu", browser, {1, -1, false, false}, K::Down, 0, {1, -1, false, false}},
        {"Down from the bar opens the list", windows, {2, -1, true, false}, K::Down, 0, {2, 0, false, false}},
        {"Return chooses", browser, {0, 1, false, false}, K::Return, 0, {0, 1, false, true}},
        {"Space chooses", browser, {2, 0, false, false}, K::Space, 0, {2, 0, false, true}},
        {"Return in an empty menu", browser, {1, -1, false, false}, K::Return, 0, {1, -1, false, false}},
        {"an item's key chooses it", browser, {0, 0, false, false}, K::Letter, U'L', {0, 1, false, true}},
        {"another menu's item key does not", browser, {0, 0, false, false}, K::Letter, U'Y', {0, 0, false, false}},
        {"a menu's key in the bar opens it", windows, {0, -1, true, false}, K::Letter, U'Y', {2, 0, false, false}},
        {"Escape leaves the menus", browser, {0, 1, false, false}, K::Escape, 0, {}},
        {"Escape on Windows back to the bar", windows, {0, 1, false, false}, K::Escape, 0, {0, -1, true, false}},
        {"a second Escape leaves", windows, {0, -1, true, false}, K::Escape, 0, {}},
        {"Tab leaves", windows, {0, 1, false, false}, K::Tab, 0, {}},
        {"F10 again leaves", browser, {2, 0, false, false}, K::F10, 0, {}},
        {"other keys do nothing", browser, {0, 1, false, false}, K::Other, 0, {0, 1, false, false}},
    };
    for (const Row &r : rows) {
        CAPTURE(std::string(r.what));
        // The letter is passed only for Letter rows, and 0 otherwise.
        CHECK(rt::MenuAfterKey(plan, r.rules, r.before, r.key, r.letter) == r.after);
    }
    // The letter argument can be left out. With no menus, F10 leaves the state closed rather than
    // opening menu 0.
    CHECK(rt::MenuAfterKey(PlanOf({}), browser, {}, K::F10) == S{}); // no menus, nothing opens
    // Only where conventions differ does a platform's choice differ.
    CHECK(rt::MenuRulesOf(rt::Platform::Linux).escape == rt::EscapeInMenu::LeavesMenus);
    CHECK(rt::MenuRulesOf(rt::Platform::Linux).f10OpensList);
    CHECK(windows.altAloneSelectsBar);
    CHECK_FALSE(rt::MenuRulesOf(rt::Platform::Linux).altAloneSelectsBar);
    CHECK_FALSE(browser.altAloneSelectsBar);
    CHECK_FALSE(browser.native);
}
