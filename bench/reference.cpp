// The yardstick for TORVALEN's start-up: a bare Qt Widgets window of the same client size,
// with a menu bar of 4 menus and 9 items and 21 child controls of the same kinds and places,
// built straight in code. Default style, font and palette; no icon, no translations, no picture.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// HiddenButton makes the same widget as Button; the only difference is that the loop below hides
// it after placing it.
enum class K { Button, HiddenButton, Line, Multi, Label, Frame };

struct Control {
    K kind;
    int x, y, w, h; // pixels in the client area
    const char *text;
};

// The controls are created in this order, each placed by x, y, w and h inside the central widget;
// a null text is never read for the Line, Multi and Frame kinds.
constexpr Control kControls[] = {
    {K::HiddenButton, 184, 352, 57, 25, "NO AUN"}, {K::HiddenButton, 24, 352, 65, 25, "RESET"},
    {K::HiddenButton, 104, 352, 65, 25, "MSG"},    {K::Frame, 344, 8, 97, 65, nullptr},
    {K::Button, 376, 288, 65, 41, "SALIR"},        {K::Line, 160, 304, 57, 25, nullptr},
    {K::Button, 24, 304, 105, 25, "CI&RCULO"},     {K::Line, 280, 248, 57, 25, nullptr},
    {K::Line, 160, 248, 57, 25, nullptr},          {K::Button, 24, 248, 105, 25, "&TRIANGULO"},
    {K::Line, 280, 192, 57, 25, nullptr},          {K::Line, 160, 192, 57, 25, nullptr},
    {K::Button, 24, 192, 105, 25, "CUA&DRILATERO"}, {K::Multi, 24, 96, 417, 57, nullptr},
    {K::Label, 115, 48, 157, 15, "Medición de Sitios en metros"}, {K::Label, 224, 312, 57, 13, "DIAMETRO"},
    {K::Label, 344, 256, 43, 13, "ALTURA"},        {K::Label, 224, 256, 28, 13, "BASE"},
    {K::Label, 344, 200, 38, 13, "ANCHO"},         {K::Label, 224, 200, 37, 13, "LARGO"},
    {K::Label, 72, 24, 239, 19, "Cálculo de Superficies y Perímetros"},
};
// The build fails if an entry is added or dropped.
static_assert(std::size(kControls) == 21);

// An initializer_list lets each menu hold any number of items.
struct Menu {
    const char *title;
    std::initializer_list<const char *> items;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("REFERENCIA"));

    // Qt shows the letter after '&' as the menu's mnemonic.
    const Menu menus[] = {{"Archivos", {"E&xit"}},
                          {"Figuras", {"Cuadrilatero", "Triángulo", "Circulo"}},
                          {"Graficos", {"Cuadrilatero", "Triangulo", "Circulo"}},
                          {"A&yudas", {"&Manual", "&About"}}};
    for (const Menu &m : menus) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromUtf8(m.title));
        for (const char *item : m.items)
            menu->addAction(QString::fromUtf8(item));
    }

    // The controls are parented to the central widget, so their coordinates start below the menu
    // bar; the window owns this widget and deletes it along with its children.
    auto *client = new QWidget(&window);
    window.setCentralWidget(client);
    for (const Control &c : kControls) {
        QWidget *w = nullptr;
        switch (c.kind) {
        case K::Button:
        case K::HiddenButton:
            w = new QPushButton(QString::fromUtf8(c.text), client);
            break;
        case K::Line:
            w = new QLineEdit(client);
            break;
        case K::Multi:
            w = new QPlainTextEdit(client);
            break;
        case K::Label:
            w = new QLabel(QString::fromUtf8(c.text), client);
            break;
        case K::Frame:
            w = new QFrame(client);
            break;
        }
        // Hidden buttons still get their geometry and exist as widgets; they are simply never
        // shown.
        w->setGeometry(c.x, c.y, c.w, c.h);
        if (c.kind == K::HiddenButton)
            w->hide();
    }

    // The menu bar's height is known only after the menus are added. Raising the top and growing
    // the height by it keeps the client area at 178,164, 461 by 345; with a 22-pixel bar the call
    // becomes (178, 142, 461, 367).
    const int menuHeight = window.menuBar()->sizeHint().height();
    window.setGeometry(178, 164 - menuHeight, 461, 345 + menuHeight);
    window.show();
    // Returns when the last window closes, with the application's exit code.
    return app.exec();
}
