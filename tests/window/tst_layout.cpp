// The window as built from its description: every control's kind, place, caption, font,
// colours and visibility; the menus; the focus cycle; which access keys exist.
#include "window_fixture.h"

#include <QLabel>
#include <QMetaObject>

#include "qt/controls.h"
#include "qt/surface.h"

// Each test slot runs against a window opened in init and destroyed in cleanup, so no test sees
// the focus, texts or size another one left behind.
class TstLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controls();
    void appearance();
    void window();
    void menus();
    void textLinesLevel();
    void focusShown();
    void focusCycle_data();
    void focusCycle();
    void startState();
    void accessKeys_data();
    void accessKeys();
    void altLetterTypesNothing();
    void bareLetterOnButton();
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
    // A fresh window per test keeps every check starting from the state that startState pins down:
    // focus in the result box and all boxes empty.
    w = OpenWindow();
}

void TstLayout::cleanup()
{
    w.reset();
}

// Each widget as the plan has its control: the host decides nothing of what the user sees.
const char *ClassOf(rt::ControlKind kind)
{
    // The names are compared with the widget's exact meta-object class name, so a subclass of the
    // expected class fails. A label is a plain QLabel.
    switch (kind) {
    case rt::ControlKind::Button: return "rt::qt::CommandButton";
    case rt::ControlKind::TextBox: return "rt::qt::TextBox";
    case rt::ControlKind::ResultBox: return "rt::qt::ResultBox";
    case rt::ControlKind::Label: return "QLabel";
    case rt::ControlKind::PictureBox: return "rt::qt::PictureBox";
    }
    // A kind outside the switch gets the empty name, which matches no widget's class, so the class
    // check fails for it.
    return "";
}

QFont::StyleHint StyleHintOf(rt::FaceKind face)
{
    switch (face) {
    case rt::FaceKind::Serif: return QFont::Serif;
    case rt::FaceKind::SansSerif: return QFont::SansSerif;
    case rt::FaceKind::Monospace: return QFont::Monospace;
    }
    // Any face value not in the switch maps to AnyStyle, which a plan font with a listed face
    // never compares equal to.
    return QFont::AnyStyle;
}

QRect ToQRect(const rt::Rect &r)
{
    // The plan's x, y, width and height map straight onto QRect's constructor. A rect at 10,20
    // sized 50 by 30 has right() 59 and bottom() 49.
    return {r.x, r.y, r.width, r.height};
}

void TstLayout::controls()
{
    const rt::WindowPlan &plan = w->torvalen().plan();
    // A widget for each shown control, none for a hidden one.
    QCOMPARE(w->surface()->children().size(), qsizetype(plan.makingOrder().size()));
    // This loop runs over every control in the plan, hidden ones included, unlike makingOrder,
    // which yields only the shown ones.
    for (const rt::ControlPlan &c : plan.controls) {
        const QString name = QString::fromStdString(c.name);
        QWidget *widget = w->control(c.name);
        // A hidden control must leave no trace. Neither the fixture's lookup nor a search of the
        // surface's children by object name may find a widget for it.
        if (!c.visible) {
            QVERIFY2(!widget, qPrintable(name));
            QVERIFY2(!w->surface()->findChild<QWidget *>(name), qPrintable(name));
            continue;
        }
        QVERIFY2(widget->metaObject()->className() == QByteArray(ClassOf(c.kind)), qPrintable(name));
        QCOMPARE(widget->objectName(), name);
        QCOMPARE(widget->parentWidget(), w->surface());
        QVERIFY2(widget->isVisible() == c.visible, qPrintable(name));
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QCOMPARE(label->text(), QString::fromStdString(c.caption.shown));
            // A label takes its position from the plan, but its size comes from its own size hint
            // for its caption.
            QCOMPARE(widget->pos(), ToQRect(c.rect).topLeft());
            // Fitted to the caption in its font, close to the size it had when designed.
            QVERIFY(c.fitToCaption);
            QCOMPARE(widget->size(), widget->sizeHint());
            // The width may drift by a sixth of the designed width plus 2 px. A designed width of
            // 60 allows 48 to 72. The height may drift by only 3 px.
            QVERIFY2(qAbs(widget->width() - c.rect.width) <= c.rect.width / 6 + 2, qPrintable(name));
            QVERIFY2(qAbs(widget->height() - c.rect.height) <= 3, qPrintable(name));
        } else {
            // Every other widget keeps the plan's rectangle exactly. Its text is the marked
            // caption, while a label is checked against the shown caption.
            QCOMPARE(widget->geometry(), ToQRect(c.rect));
            QCOMPARE(TextOf(widget), QString::fromStdString(c.caption.marked));
        }
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            // Every caption fits its button in the interface font.
            QVERIFY(button->fontMetrics().horizontalAdvance(QString::fromStdString(c.caption.shown)) <= button->width() - 8);
            QVERIFY(!button->isDefault());
        }
    }
}

// Only shown controls are checked here, because makingOrder skips the hidden ones.
void TstLayout::appearance()
{
    const rt::WindowPlan &plan = w->torvalen().plan();
    for (const int index : plan.makingOrder()) {
        const rt::ControlPlan &c = plan.controls[std::size_t(index)];
        const QString name = QString::fromStdString(c.name);
        QWidget *widget = w->control(c.name);
        // The back colour is checked in the Base role and rebuilt from red, green and blue alone,
        // so alpha does not take part.
        if (c.back)
            QCOMPARE(widget->palette().color(QPalette::Base), QColor(c.back->red(), c.back->green(), c.back->blue()));
        const QFont font = widget->font();
        if (!c.font) {
            QVERIFY2(font == QApplication::font(), qPrintable(name)); // the interface font
            continue;
        }
        QCOMPARE(font.family(), QString::fromStdString(c.font->family));
        QCOMPARE(font.pointSizeF(), c.font->points);
        QCOMPARE(int(font.weight()), c.font->weight);
        QCOMPARE(font.italic(), c.font->italic);
        QCOMPARE(font.underline(), c.font->underline);
        QCOMPARE(font.strikeOut(), c.font->strikeOut);
        QCOMPARE(font.styleHint(), StyleHintOf(c.font->face));
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // Centre maps to AlignHCenter and Right to AlignRight; any other value maps to
            // AlignLeft. The check tests a bit, so vertical alignment flags may be set as well.
            const Qt::Alignment align = c.align == rt::Align::Centre  ? Qt::AlignHCenter
                                        : c.align == rt::Align::Right ? Qt::AlignRight
                                                                      : Qt::AlignLeft;
            QVERIFY2(label->alignment() & align, qPrintable(name));
        }
    }
    // The application font itself must be the plan's interface font, which is what controls
    // without a font of their own are compared against.
    QCOMPARE(QApplication::font().family(), QString::fromStdString(plan.interfaceFont.family));
    QCOMPARE(QApplication::font().pointSizeF(), plan.interfaceFont.points);
    QCOMPARE(QApplication::font().styleHint(), StyleHintOf(plan.interfaceFont.face));

    // The result box shows no scroll bars and wraps at its own width. Tab moves the focus instead
    // of typing a tab, and the box stays editable.
    auto *result = qobject_cast<QPlainTextEdit *>(w->control("RESULTADO"));
    QCOMPARE(result->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(result->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(result->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(result->tabChangesFocus());
    QVERIFY(!result->isReadOnly());
}

void TstLayout::window()
{
    QCOMPARE(w->objectName(), QString("TORVALEN"));
    QCOMPARE(w->windowTitle(), QString("TORVALEN BASICOS"));
    QCOMPARE(w->surface()->size(), QSize(461, 345));
    // The surface's top-left must land at this global point, so the window's placement is checked
    // as well as its size.
    QCOMPARE(w->surface()->mapToGlobal(QPoint(0, 0)), QPoint(178, 164));
}

void TstLayout::menus()
{
    const std::vector<rt::MenuPlan> &expected = w->torvalen().plan().menus;
    const QList<QAction *> tops = w->menuBar()->actions();
    QCOMPARE(tops.size(), qsizetype(expected.size()));
    // Top-level menus appear in plan order. Each item must be a plain enabled, visible command
    // with no check mark, shortcut, submenu or separator.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QMenu *menu = tops[i]->menu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QString::fromStdString(expected[i].name));
        QCOMPARE(tops[i]->text(), QString::fromStdString(expected[i].caption.marked));
        const QList<QAction *> items = menu->actions();
        QCOMPARE(items.size(), qsizetype(expected[i].items.size()));
        for (qsizetype j = 0; j < items.size(); ++j) {
            const rt::MenuItemPlan &item = expected[i].items[std::size_t(j)];
            QCOMPARE(items[j]->objectName(), QString::fromStdString(item.name));
            QCOMPARE(items[j]->text(), QString::fromStdString(item.caption.marked));
            QVERIFY(items[j]->isEnabled() && items[j]->isVisible() && !items[j]->isCheckable());
            QVERIFY(items[j]->shortcut().isEmpty() && !items[j]->menu() && !items[j]->isSeparator());
        }
    }
}

// Where each box's text line stands is the plan's; the toolkit would centre a line edit's.
void TstLayout::textLinesLevel()
{
    // The ratio is 1.0 because this test runs without scaling, unlike the high-DPI test that
    // shares the check.
    CheckTextLinesLevel(*w, 1.0);
}

// Every control that takes the focus shows it, away from a box's caret: the right half of
// each looks otherwise with the focus than once Tab has moved it on.
void TstLayout::focusShown()
{
    const rt::WindowPlan &plan = w->torvalen().plan();
    // Shift+Tab and then Tab bring the focus back to the widget that held it, but now reached by a
    // key, so focus indicators apply.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier); // the keyboard in use
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (const int i : plan.tabOrder) {
        const rt::ControlPlan &c = plan.controls[std::size_t(i)];
        QWidget *widget = w->control(c.name);
        QTRY_VERIFY2(widget->hasFocus(), c.name.c_str());
        // With an odd width the extra column goes to the right half. A width of 75 grabs columns
        // 37 to 74.
        const QRect right(widget->width() / 2, 0, widget->width() - widget->width() / 2, widget->height());
        const QImage focused = widget->grab(right).toImage();
        QTest::keyClick(widget, Qt::Key_Tab);
        QTRY_VERIFY(!widget->hasFocus());
        // The same half is grabbed once the focus has left. An identical image means nothing on
        // that side marked the focus.
        QVERIFY2(widget->grab(right).toImage() != focused, c.name.c_str());
    }
}

void TstLayout::focusCycle_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("order");
    // The plan's tab order from its first stop on, wrapping round.
    PreparedForm prepared;
    // The expected order is read from a separately prepared form rather than from the test window.
    const rt::WindowPlan &plan = prepared.form.plan();
    QStringList stops;
    for (const int i : plan.tabOrder)
        stops << QString::fromStdString(plan.controls[std::size_t(i)].name);
    // With stops A, B and C, Tab from A gives B, C, A. Shift+Tab gives C, B, A, since it leaves A
    // for the last stop first.
    QStringList forward = stops.mid(1) << stops.first();
    QStringList backward = stops;
    std::reverse(backward.begin(), backward.end());
    QTest::newRow("Tab") << Qt::KeyboardModifiers() << forward;
    QTest::newRow("Shift+Tab") << Qt::KeyboardModifiers(Qt::ShiftModifier) << backward;
}

void TstLayout::focusCycle()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, order);
    const rt::WindowPlan &plan = w->torvalen().plan();
    // Both rows assume the cycle starts at the plan's first focus. Each list ends back on that
    // stop.
    QCOMPARE(QApplication::focusWidget(), w->control(plan.controls[std::size_t(plan.firstFocus)].name));
    // Two rounds show that the wrap-around repeats rather than happening once.
    for (int round = 0; round < 2; ++round) {
        for (const QString &next : order) {
            // The Shift row sends Backtab with Shift held, the key Qt delivers for Shift+Tab.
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
    // Nothing has been printed before any button is pressed.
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
    // The key is Key_A plus the letter's offset. For 'd' the offset is 3, giving Key_D. Only
    // lowercase letters fit this.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_A + (letter - 'a')), Qt::AltModifier);
    // No popup may open: Alt+M, Alt+A or Alt+X must not reach the menu whose item owns that
    // letter.
    QVERIFY(!QApplication::activePopupWidget());
    // The window stays shown, so Alt+X in particular closes nothing.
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
    // Alt+Q between the typed digits must neither insert a letter nor disturb the caret, so the
    // text ends as 123.
    QTest::keyClick(largo, Qt::Key_Q, Qt::AltModifier);
    QTest::keyClick(largo, Qt::Key_3);
    QCOMPARE(TextOf(largo), QString("123"));
}

// On Linux a letter alone on a focused button is no access key: it presses nothing.
void TstLayout::bareLetterOnButton()
{
    // The expected outcome comes from the Linux key rules rather than a fixed answer. DIAMETRO
    // holds a value so that a press of the circle button would write its text.
    const bool presses = rt::KeyRulesOf(rt::Platform::Linux).bareLetterOnButton == rt::BareLetterOnButton::PressesAccessKey;
    w->SetText("DIAMETRO", "10");
    QWidget *salir = w->control("SALIR");
    salir->setFocus();
    // R is the circle button's access letter, as the Alt+R row of accessKeys shows.
    QTest::keyClick(salir, Qt::Key_R);
    QCOMPARE(TextOf(w->control("RESULTADO")).startsWith("Para el CIRCULO"), presses);
    QCOMPARE(QApplication::focusWidget(), salir);
    QVERIFY(w->isVisible());
}

void TstLayout::resizeKeepsPlaces()
{
    const QRect before = w->control("SALIR")->geometry();
    w->resize(900, 900);
    // Waiting zero milliseconds lets pending resize events run before the geometry is read.
    QTest::qWait(0);
    QCOMPARE(w->control("SALIR")->geometry(), before);
    QVERIFY(!w->control("NOAUN")); // hidden: no widget at all
    w->resize(200, 150);
    QCOMPARE(w->control("SALIR")->geometry(), before);
}

void TstLayout::picture()
{
    auto *box = qobject_cast<rt::qt::PictureBox *>(w->control("Picture1"));
    QVERIFY(box);
    // The stored picture is 114 by 74 pixels, and the box takes the focus by Tab.
    QCOMPARE(box->picture().size(), QSize(114, 74));
    QVERIFY(box->focusPolicy() & Qt::TabFocus);
    // Drawn at its own size from the inside top-left, cut at the border.
    const QImage shot = box->grab().toImage();
    const QPoint inside = box->contentsRect().topLeft();
    // Points are offset from the inside top-left, so a picture drawn from the widget's corner
    // instead would fail.
    QCOMPARE(shot.pixelColor(inside + QPoint(14, 8)), box->picture().pixelColor(14, 8));
    QCOMPARE(shot.pixelColor(inside + QPoint(40, 30)), box->picture().pixelColor(40, 30));
}

// The layout is fixed, so the window is too: no resizing, no maximising; minimising stays.
void TstLayout::fixedFrame()
{
    // Equal minimum and maximum sizes freeze the window. Its height is the surface's 345 plus the
    // menu bar; a 22 px menu bar gives 367.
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
    // The focus is given with the Tab reason, so the focus frame is drawn as it would be from the
    // keyboard.
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(box->hasFocus());
    const QImage focused = box->grab().toImage();
    QVERIFY(focused != unfocused);
    const QRect inside = box->contentsRect();
    // A three-pixel band inside each edge of the contents rect is left out, the only place the
    // focus frame may change pixels. Everything inside must match the unfocused image.
    for (int y = inside.top() + 3; y < inside.bottom() - 2; ++y)
        for (int x = inside.left() + 3; x < inside.right() - 2; ++x)
            QCOMPARE(focused.pixel(x, y), unfocused.pixel(x, y));
    // These sample points must still show the picture's own pixels while it holds the focus.
    for (QPoint p : {QPoint(14, 8), QPoint(40, 30), QPoint(53, 34), QPoint(20, 45), QPoint(30, 33)})
        QCOMPARE(focused.pixelColor(inside.topLeft() + p), box->picture().pixelColor(p));
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstLayout)
#include "tst_layout.moc"
