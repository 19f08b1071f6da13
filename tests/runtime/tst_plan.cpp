// The window plan made from the real window description: every place, caption, font, colour,
// menu and focus stop as the window's tables give them, in logical pixels, with no toolkit.
#include "description_block.h"
#include "plan.h"
#include "runtime_error_check.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

namespace {

// Decoded and planned once, on first use; every test below reads this one shared plan.
const rt::WindowPlan &Plan()
{
    static const rt::WindowPlan plan = rt::MakePlan(rt::DecodeDescription(torvalen::DescriptionBlock()));
    return plan;
}

// Maps plan indices to control names; at() turns an index beyond the list into an exception rather
// than a bad read.
std::vector<std::string> Names(const std::vector<int> &indices)
{
    std::vector<std::string> names;
    for (int i : indices)
        names.push_back(Plan().controls.at(std::size_t(i)).name);
    return names;
}

using K = rt::ControlKind;

// One expected control. The array below is in the plan's order, so row i is checked against
// controls[i].
struct ControlRow {
    const char *name;
    K kind;
    rt::Rect rect;
    const char *shown;   // caption as shown
    char32_t accessKey;
    bool visible;
    bool tabStop;
};

// Object-number order, pixels = twips / 15.
const ControlRow kControls[] = {
    {"NOAUN", K::Button, {184, 352, 57, 25}, "NO AUN", 0, false, false},
    {"RESETEA", K::Button, {24, 352, 65, 25}, "RESET", 0, false, false},
    {"MSG", K::Button, {104, 352, 65, 25}, "MSG", 0, false, false},
    {"Picture1", K::PictureBox, {344, 8, 97, 65}, "", 0, true, true},
    {"SALIR", K::Button, {376, 288, 65, 41}, "SALIR", 0, true, true},
    {"DIAMETRO", K::TextBox, {160, 304, 57, 25}, "", 0, true, true},
    {"CIRCULO", K::Button, {24, 304, 105, 25}, "CIRCULO", U'R', true, true},
    {"ALTURA", K::TextBox, {280, 248, 57, 25}, "", 0, true, true},
    {"BASE", K::TextBox, {160, 248, 57, 25}, "", 0, true, true},
    {"TRIANGULO", K::Button, {24, 248, 105, 25}, "TRIANGULO", U'T', true, true},
    {"ANCHO", K::TextBox, {280, 192, 57, 25}, "", 0, true, true},
    {"LARGO", K::TextBox, {160, 192, 57, 25}, "", 0, true, true},
    {"CUADRILATERO", K::Button, {24, 192, 105, 25}, "CUADRILATERO", U'D', true, true},
    {"RESULTADO", K::ResultBox, {24, 96, 417, 57}, "", 0, true, true},
    {"Label7", K::Label, {115, 48, 157, 15}, "Medici\u00f3n de Sitios en metros", 0, true, false},
    {"Label6", K::Label, {224, 312, 57, 13}, "DIAMETRO", 0, true, false},
    {"Label5", K::Label, {344, 256, 43, 13}, "ALTURA", 0, true, false},
    {"Label4", K::Label, {224, 256, 28, 13}, "BASE", 0, true, false},
    {"Label3", K::Label, {344, 200, 38, 13}, "ANCHO", 0, true, false},
    {"Label2", K::Label, {224, 200, 37, 13}, "LARGO", 0, true, false},
    {"Label1", K::Label, {72, 24, 239, 19}, "C\u00e1lculo de Superficies y Per\u00edmetros", 0, true, false},
};

} // namespace

// The client area's rectangle is given in screen coordinates, and the frame cannot be resized.
TEST_CASE("the window: caption, client area on the screen, fixed frame")
{
    CHECK(Plan().name == "TORVALEN");
    CHECK(Plan().caption == "TORVALEN BASICOS");
    CHECK(Plan().client == rt::Rect{178, 164, 461, 345});
    CHECK_FALSE(Plan().resizable);
}

// Numbers run from 1 because object 0 is the window, so control i carries number i+1. The marked
// caption keeps the ampersand before the access key ('CI&RCULO' for key R), while the shown
// caption drops it.
TEST_CASE("every control: kind, place in pixels, caption, access key, visibility, focus")
{
    REQUIRE(Plan().controls.size() == std::size(kControls));
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ControlRow &row = kControls[i];
        const rt::ControlPlan &c = Plan().controls[i];
        CAPTURE(row.name);
        CHECK(c.name == row.name);
        CHECK(c.number == int(i) + 1);
        CHECK(c.kind == row.kind);
        CHECK(c.rect == row.rect);
        CHECK(c.caption.shown == row.shown);
        CHECK(c.caption.accessKey == row.accessKey);
        CHECK(c.visible == row.visible);
        CHECK(c.tabStop == row.tabStop);
    }
    CHECK(Plan().find("CIRCULO")->caption.marked == "CI&RCULO");
}

// The five entry boxes share one back colour and have no font of their own. Every label is fitted
// to its caption; the two title labels are centred and the rest left-aligned. The result box keeps
// its set size.
TEST_CASE("appearance: back colours, fonts, alignment, fitted labels")
{
    CHECK(Plan().find("RESULTADO")->back == rt::Rgb{0xFFFF80});
    for (const char *box : {"LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO"}) {
        CAPTURE(box);
        CHECK(Plan().find(box)->back == rt::Rgb{0xFFFFC0});
        CHECK_FALSE(Plan().find(box)->font);
    }
    const auto serif = [](double points, int weight) {
        return rt::FontPlan{"Times New Roman", points, weight, false, false, false, rt::FaceKind::Serif};
    };
    CHECK(Plan().find("RESULTADO")->font == serif(9.75, 400));
    CHECK(Plan().find("Label1")->font == serif(12, 700));
    CHECK(Plan().find("Label7")->font == serif(9.75, 400));
    for (const char *none : {"Label2", "CIRCULO", "SALIR", "Picture1"}) {
        CAPTURE(none);
        CHECK_FALSE(Plan().find(none)->font);
        CHECK_FALSE(Plan().find(none)->back);
    }
    for (const char *label : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7"}) {
        CAPTURE(label);
        const bool title = label == std::string("Label1") || label == std::string("Label7");
        CHECK(Plan().find(label)->align == (title ? rt::Align::Centre : rt::Align::Left));
        CHECK(Plan().find(label)->fitToCaption);
    }
    CHECK_FALSE(Plan().find("RESULTADO")->fitToCaption);
    CHECK(Plan().interfaceFont == rt::FontPlan{"Arial", 8.25, 400, false, false, false, rt::FaceKind::SansSerif});
}

// What a system without the stored faces stands in for them (Wine has neither).
TEST_CASE("the kind of face of each family the window names")
{
    // FaceKindOf ignores case, as 'times new roman' shows, and a family it does not know falls
    // back to sans-serif.
    CHECK(rt::FaceKindOf(Plan().find("RESULTADO")->font->family) == rt::FaceKind::Serif);
    CHECK(rt::FaceKindOf(Plan().interfaceFont.family) == rt::FaceKind::SansSerif);
    CHECK(rt::FaceKindOf("times new roman") == rt::FaceKind::Serif);
    CHECK(rt::FaceKindOf("Times") == rt::FaceKind::SansSerif); // unknown: as the interface font
}

// The image is 114 by 74 while the picture box is 97 by 65, so the image keeps its own size. Both
// corners are opaque white, and the dots per metre differ between the two axes.
TEST_CASE("the picture: 114 x 74 on white, drawn at its own size")
{
    const rt::Image &p = Plan().find("Picture1")->picture;
    CHECK(p.width == 114);
    CHECK(p.height == 74);
    CHECK(p.at(0, 0) == 0xFFFFFFFFu);
    CHECK(p.at(113, 73) == 0xFFFFFFFFu);
    CHECK(p.dotsPerMetreX == 3790);
    CHECK(p.dotsPerMetreY == 3800);
}

// Top-level menus and their items, in order. Shown captions drop the ampersand; the marked caption
// of the first item keeps it, 'E&xit' for key X.
TEST_CASE("menus: captions, access keys and items in order")
{
    struct Item {
        const char *name, *shown;
        char32_t key;
    };
    struct Menu {
        const char *name, *shown;
        char32_t key;
        std::vector<Item> items;
    };
    const std::vector<Menu> expected{
        {"Archivos", "Archivos", 0, {{"Salir2", "Exit", U'X'}}},
        {"Figuras", "Figuras", 0,
         {{"Cuadrilatero2", "Cuadrilatero", 0}, {"Triangulo2", "Tri\u00e1ngulo", 0}, {"Circulo2", "Circulo", 0}}},
        {"Graficos", "Graficos", 0,
         {{"Cuadrilatero3", "Cuadrilatero", 0}, {"Triangulo3", "Triangulo", 0}, {"Circulo3", "Circulo", 0}}},
        {"Ayudas", "Ayudas", U'Y', {{"Manual", "Manual", U'M'}, {"About", "About", U'A'}}},
    };
    REQUIRE(Plan().menus.size() == expected.size());
    for (std::size_t m = 0; m < expected.size(); ++m) {
        const rt::MenuPlan &menu = Plan().menus[m];
        CAPTURE(expected[m].name);
        CHECK(menu.name == expected[m].name);
        CHECK(menu.caption.shown == expected[m].shown);
        CHECK(menu.caption.accessKey == expected[m].key);
        REQUIRE(menu.items.size() == expected[m].items.size());
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            CAPTURE(expected[m].items[i].name);
            CHECK(menu.items[i].name == expected[m].items[i].name);
            CHECK(menu.items[i].caption.shown == expected[m].items[i].shown);
            CHECK(menu.items[i].caption.accessKey == expected[m].items[i].key);
        }
    }
    CHECK(Plan().menus[0].items[0].caption.marked == "E&xit");
}

// Eleven controls take part in the Tab cycle: the labels have no tab stop, and the three hidden
// buttons are left out. The first focus is RESULTADO, which is also first in the cycle.
TEST_CASE("focus: the Tab cycle and the first focus")
{
    CHECK(Names(Plan().tabOrder) == std::vector<std::string>{"RESULTADO", "CUADRILATERO", "LARGO", "ANCHO", "TRIANGULO",
                                                             "BASE", "ALTURA", "CIRCULO", "DIAMETRO", "SALIR",
                                                             "Picture1"});
    REQUIRE(Plan().firstFocus >= 0);
    CHECK(Plan().controls[std::size_t(Plan().firstFocus)].name == "RESULTADO");
}

// Eighteen entries: the 21 controls less the three hidden buttons. Each box's label follows its
// box, as Label2 follows LARGO.
TEST_CASE("reading order: titles and picture, result box, each row left to right, then SALIR")
{
    CHECK(Names(Plan().readingOrder) ==
          std::vector<std::string>{"Label1", "Label7", "Picture1", "RESULTADO", "CUADRILATERO", "LARGO", "Label2",
                                   "ANCHO", "Label3", "TRIANGULO", "BASE", "Label4", "ALTURA", "Label5", "CIRCULO",
                                   "DIAMETRO", "Label6", "SALIR"});
}

// Given texts override the defaults: RESULTADO takes the name and description passed in, while
// LARGO and CIRCULO keep their control names. A text for a control that does not exist makes
// planning fail with UnknownControl.
TEST_CASE("spoken names: control names for boxes, captions for buttons and labels, given texts win")
{
    const rt::AccessibleText spoken[] = {{"RESULTADO", "Resultado", "La frase"}};
    const rt::WindowPlan plan = rt::MakePlan(rt::DecodeDescription(torvalen::DescriptionBlock()), spoken);
    CHECK(plan.find("RESULTADO")->spokenName == "Resultado");
    CHECK(plan.find("RESULTADO")->spokenDescription == "La frase");
    CHECK(plan.find("LARGO")->spokenName == "LARGO");
    CHECK(plan.find("CIRCULO")->spokenName == "CIRCULO");
    CHECK(plan.find("Picture1")->role == rt::Role::Graphic);

    const rt::AccessibleText unknown[] = {{"NADA", "x", ""}};
    CHECK_RUNTIME_ERROR(rt::MakePlan(rt::DecodeDescription(torvalen::DescriptionBlock()), unknown),
                        rt::ErrorNumber::UnknownControl, "No existe el control \u00abNADA\u00bb");
}
