// The window as built from its description: every control's kind, place, caption, font,
// colours and visibility; the menus; the focus cycle; which access keys exist.
#include "window_fixture.h"

#include <QLabel>
#include <QMetaObject>

#include "qt/controls.h"
#include "qt/surface.h"

class TstLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void appearance();
    void window();
    void menus();
    void focusCycle_data();
    void focusCycle();
    void startState();
    void accessKeys_data();
    void accessKeys();
    void altLetterTypesNothing();
    void resizeKeepsPlaces();
    void picture();
    void fixedFrame();
    void pictureUnderFocus();

private:
    std::unique_ptr<TestWindow> w;
};

void TstLayout::initTestCase()
{
    PrepareTestApplication();
}

void TstLayout::init()
{
    w = OpenWindow();
}

void TstLayout::cleanup()
{
    w.reset();
}

void TstLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");

    struct Row { const char *name, *cls; QRect place; const char *caption; bool visible; };
    const Row rows[] = {
        {"NOAUN", "rt::qt::CommandButton", {184, 352, 57, 25}, "NO AUN", false},
        {"RESETEA", "rt::qt::CommandButton", {24, 352, 65, 25}, "RESET", false},
        {"MSG", "rt::qt::CommandButton", {104, 352, 65, 25}, "MSG", false},
        {"Picture1", "rt::qt::PictureBox", {344, 8, 97, 65}, "", true},
        {"SALIR", "rt::qt::CommandButton", {376, 288, 65, 41}, "SALIR", true},
        {"DIAMETRO", "rt::qt::TextBox", {160, 304, 57, 25}, "", true},
        {"CIRCULO", "rt::qt::CommandButton", {24, 304, 105, 25}, "CI&RCULO", true},
        {"ALTURA", "rt::qt::TextBox", {280, 248, 57, 25}, "", true},
        {"BASE", "rt::qt::TextBox", {160, 248, 57, 25}, "", true},
        {"TRIANGULO", "rt::qt::CommandButton", {24, 248, 105, 25}, "&TRIANGULO", true},
        {"ANCHO", "rt::qt::TextBox", {280, 192, 57, 25}, "", true},
        {"LARGO", "rt::qt::TextBox", {160, 192, 57, 25}, "", true},
        {"CUADRILATERO", "rt::qt::CommandButton", {24, 192, 105, 25}, "CUA&DRILATERO", true},
        {"RESULTADO", "QPlainTextEdit", {24, 96, 417, 57}, "", true},
        // Labels fit their caption: only the top-left is stored exactly.
        {"Label7", "QLabel", {115, 48, 157, 15}, "Medición de Sitios en metros", true},
        {"Label6", "QLabel", {224, 312, 57, 13}, "DIAMETRO", true},
        {"Label5", "QLabel", {344, 256, 43, 13}, "ALTURA", true},
        {"Label4", "QLabel", {224, 256, 28, 13}, "BASE", true},
        {"Label3", "QLabel", {344, 200, 38, 13}, "ANCHO", true},
        {"Label2", "QLabel", {224, 200, 37, 13}, "LARGO", true},
        {"Label1", "QLabel", {72, 24, 239, 19}, "Cálculo de Superficies y Perímetros", true},
    };
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.name << r.cls << r.place << QString::fromUtf8(r.caption) << r.visible;
}

void TstLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(bool, visible);

    QWidget *c = w->control(name.toStdString());
    QCOMPARE(QString(c->metaObject()->className()), className);
    QCOMPARE(c->parentWidget(), w->surface());
    QCOMPARE(c->isVisible(), visible);
    if (auto *label = qobject_cast<QLabel *>(c)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(c->pos(), place.topLeft());
        // Auto-sized to the caption in its font, close to the size it had when designed.
        QCOMPARE(c->size(), c->sizeHint());
        QVERIFY2(qAbs(c->width() - place.width()) <= place.width() / 6 + 2, qPrintable(QString::number(c->width())));
        QVERIFY2(qAbs(c->height() - place.height()) <= 3, qPrintable(QString::number(c->height())));
    } else {
        QCOMPARE(c->geometry(), place);
        QCOMPARE(TextOf(c), caption);
    }
    if (auto *button = qobject_cast<QAbstractButton *>(c)) {
        // Every caption fits its button in the interface font.
        const QString shown = QString(caption).remove('&');
        QVERIFY(button->fontMetrics().horizontalAdvance(shown) <= button->width() - 8);
        QVERIFY(!static_cast<QPushButton *>(button)->isDefault());
    }
}

void TstLayout::appearance()
{
    const QColor light(0xFF, 0xFF, 0x80), pale(0xFF, 0xFF, 0xC0);
    QCOMPARE(w->control("RESULTADO")->palette().color(QPalette::Base), light);
    for (const char *box : {"LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO"})
        QCOMPARE(w->control(box)->palette().color(QPalette::Base), pale);

    struct FontRow { const char *name; qreal points; int weight; };
    for (const FontRow &f : {FontRow{"RESULTADO", 9.75, QFont::Normal}, FontRow{"Label7", 9.75, QFont::Normal},
                             FontRow{"Label1", 12.0, QFont::Bold}}) {
        const QFont font = w->control(f.name)->font();
        QCOMPARE(font.family(), QString("Times New Roman"));
        QCOMPARE(font.pointSizeF(), f.points);
        QCOMPARE(int(font.weight()), f.weight);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    }
    // Everything else keeps the interface font.
    QCOMPARE(w->control("Label2")->font(), QApplication::font());
    QCOMPARE(w->control("CIRCULO")->font(), QApplication::font());

    auto *result = qobject_cast<QPlainTextEdit *>(w->control("RESULTADO"));
    QCOMPARE(result->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(result->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(result->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(result->tabChangesFocus());
    QVERIFY(!result->isReadOnly());

    for (const char *label : {"Label1", "Label7"})
        QVERIFY(qobject_cast<QLabel *>(w->control(label))->alignment() & Qt::AlignHCenter);
    QVERIFY(qobject_cast<QLabel *>(w->control("Label2"))->alignment() & Qt::AlignLeft);
}

void TstLayout::window()
{
    QCOMPARE(w->objectName(), QString("TORVALEN"));
    QCOMPARE(w->windowTitle(), QString("TORVALEN BASICOS"));
    QCOMPARE(w->surface()->size(), QSize(461, 345));
    QCOMPARE(w->surface()->mapToGlobal(QPoint(0, 0)), QPoint(178, 164));
}

void TstLayout::menus()
{
    struct Item { const char *name, *caption; };
    struct Menu { const char *name, *caption; std::vector<Item> items; };
    const std::vector<Menu> expected = {
        {"Archivos", "Archivos", {{"Salir2", "E&xit"}}},
        {"Figuras", "Figuras", {{"Cuadrilatero2", "Cuadrilatero"}, {"Triangulo2", "Triángulo"}, {"Circulo2", "Circulo"}}},
        {"Graficos", "Graficos", {{"Cuadrilatero3", "Cuadrilatero"}, {"Triangulo3", "Triangulo"}, {"Circulo3", "Circulo"}}},
        {"Ayudas", "A&yudas", {{"Manual", "&Manual"}, {"About", "&About"}}},
    };
    const QList<QAction *> tops = w->menuBar()->actions();
    QCOMPARE(tops.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QMenu *menu = tops[i]->menu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QString(expected[i].name));
        QCOMPARE(tops[i]->text(), QString::fromUtf8(expected[i].caption));
        const QList<QAction *> items = menu->actions();
        QCOMPARE(items.size(), qsizetype(expected[i].items.size()));
        for (qsizetype j = 0; j < items.size(); ++j) {
            QCOMPARE(items[j]->objectName(), QString(expected[i].items[j].name));
            QCOMPARE(items[j]->text(), QString::fromUtf8(expected[i].items[j].caption));
            QVERIFY(items[j]->isEnabled() && items[j]->isVisible() && !items[j]->isCheckable());
            QVERIFY(items[j]->shortcut().isEmpty() && !items[j]->menu() && !items[j]->isSeparator());
        }
    }
}

void TstLayout::focusCycle_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("order");
    const QStringList forward = {"CUADRILATERO", "LARGO", "ANCHO", "TRIANGULO", "BASE", "ALTURA",
                                 "CIRCULO", "DIAMETRO", "SALIR", "Picture1", "RESULTADO"};
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    backward.removeFirst();
    backward << "RESULTADO";
    QTest::newRow("Tab") << Qt::KeyboardModifiers() << forward;
    QTest::newRow("Shift+Tab") << Qt::KeyboardModifiers(Qt::ShiftModifier) << backward;
}

void TstLayout::focusCycle()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, order);
    QCOMPARE(QApplication::focusWidget(), w->control("RESULTADO"));
    for (int round = 0; round < 2; ++round) {
        for (const QString &next : order) {
            QTest::keyClick(QApplication::focusWidget(), modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
    }
}

void TstLayout::startState()
{
    QCOMPARE(QApplication::activeWindow(), w.get());
    QCOMPARE(QApplication::focusWidget(), w->control("RESULTADO"));
    for (const char *box : {"RESULTADO", "LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO"})
        QCOMPARE(TextOf(w->control(box)), QString());
    QVERIFY(PrintedLines(*w).isEmpty());
    // Typing goes to the result box straight away.
    QTest::keyClicks(QApplication::focusWidget(), "hola");
    QCOMPARE(TextOf(w->control("RESULTADO")), QString("hola"));
}

// Alt+letter: which ones press a button (the result box changes) and which do nothing.
void TstLayout::accessKeys_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("startsWith");
    QTest::newRow("Alt+D quadrilateral") << 'd' << "Para el CUADRILATERO";
    QTest::newRow("Alt+T triangle") << 't' << "Para el TRIANGULO";
    QTest::newRow("Alt+R circle") << 'r' << "Para el CIRCULO";
    QTest::newRow("Alt+S: SALIR has no access key") << 's' << "";
    QTest::newRow("Alt+N: hidden NO AUN") << 'n' << "";
    QTest::newRow("Alt+M: Manual only inside its menu") << 'm' << "";
    QTest::newRow("Alt+A: About only inside its menu") << 'a' << "";
    QTest::newRow("Alt+X: Exit only inside its menu") << 'x' << "";
    QTest::newRow("Alt+F: Figuras has none") << 'f' << "";
    QTest::newRow("Alt+G: Graficos has none") << 'g' << "";
}

void TstLayout::accessKeys()
{
    QFETCH(char, letter);
    QFETCH(QString, startsWith);
    QWidget *result = w->control("RESULTADO");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_A + (letter - 'a')), Qt::AltModifier);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(w->isVisible());
    if (startsWith.isEmpty())
        QCOMPARE(TextOf(result), QString());
    else
        QVERIFY2(TextOf(result).startsWith(startsWith), qPrintable(TextOf(result)));
    QCOMPARE(QApplication::focusWidget(), result); // pressing by access key leaves the focus
}

void TstLayout::altLetterTypesNothing()
{
    QWidget *largo = w->control("LARGO");
    largo->setFocus();
    QTest::keyClicks(largo, "12");
    QTest::keyClick(largo, Qt::Key_Q, Qt::AltModifier);
    QTest::keyClick(largo, Qt::Key_3);
    QCOMPARE(TextOf(largo), QString("123"));
}

void TstLayout::resizeKeepsPlaces()
{
    const QRect before = w->control("SALIR")->geometry();
    w->resize(900, 900);
    QTest::qWait(0);
    QCOMPARE(w->control("SALIR")->geometry(), before);
    QVERIFY(!w->control("NOAUN")->isVisible());
    w->resize(200, 150);
    QCOMPARE(w->control("SALIR")->geometry(), before);
}

void TstLayout::picture()
{
    auto *box = qobject_cast<rt::qt::PictureBox *>(w->control("Picture1"));
    QVERIFY(box);
    QCOMPARE(box->picture().size(), QSize(114, 74));
    QVERIFY(box->focusPolicy() & Qt::TabFocus);
    // Drawn at its own size from the inside top-left, cut at the border.
    const QImage shot = box->grab().toImage();
    const QPoint inside = box->contentsRect().topLeft();
    QCOMPARE(shot.pixelColor(inside + QPoint(14, 8)), box->picture().pixelColor(14, 8));
    QCOMPARE(shot.pixelColor(inside + QPoint(40, 30)), box->picture().pixelColor(40, 30));
}

// The layout is fixed, so the window is too: no resizing, no maximising; minimising stays.
void TstLayout::fixedFrame()
{
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->surface()->size(), QSize(461, 345));
    QCOMPARE(w->size(), QSize(461, 345 + w->menuBar()->height()));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QSize before = w->size();
    w->resize(900, 900);
    QTest::qWait(0);
    QCOMPARE(w->size(), before);
}

// Holding the focus, the picture keeps its own colours; only a thin frame inside the border
// shows the focus.
void TstLayout::pictureUnderFocus()
{
    auto *box = qobject_cast<rt::qt::PictureBox *>(w->control("Picture1"));
    QVERIFY(box);
    const QImage unfocused = box->grab().toImage();
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(box->hasFocus());
    const QImage focused = box->grab().toImage();
    QVERIFY(focused != unfocused);
    const QRect inside = box->contentsRect();
    for (int y = inside.top() + 3; y < inside.bottom() - 2; ++y)
        for (int x = inside.left() + 3; x < inside.right() - 2; ++x)
            QCOMPARE(focused.pixel(x, y), unfocused.pixel(x, y));
    for (QPoint p : {QPoint(14, 8), QPoint(40, 30), QPoint(53, 34), QPoint(20, 45), QPoint(30, 33)})
        QCOMPARE(focused.pixelColor(inside.topLeft() + p), box->picture().pixelColor(p));
}

QTEST_MAIN(TstLayout)
#include "tst_layout.moc"
