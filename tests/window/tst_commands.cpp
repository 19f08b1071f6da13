// Every row of the binding table through real key and mouse events, the copy of LARGO,
// the window surface, and run-time errors at the event boundary.
#include "window_fixture.h"

#include "qt/surface.h"

#include <QClipboard>
#include <QSignalSpy>

#include "runtime_error.h"

namespace {

// Shared tail of the three figure results, so each expected sentence below ends with the same
// wording the commands write.
const QString kClosing = " en base a las medidas indicadas en sus respectivos recuadros";
const QString kManual = "El uso de esta programa es muy simple: llenar los recuadros con las respectivas medidas de "
                        "la figura que se desea calcular, y luego pulsar el respectivo boton";
const QString kNotYet = "OPCION NO IMPLEMENTADA AUN";
const QString kSample = "La superficie es:  xx M2 y el per\u00edmetro es:  yy ML para la figura  requerida, con las "
                        "medidas indicadas en sus respectivos recuadros";
// With DIAMETRO at 10 the figures agree with π·10²/4 ≈ 78.5 and π·10 ≈ 31.4, each rounded to a
// whole number.
const QString kCircle10 = "Para el CIRCULO la superficie es: 79 m2, y el per\u00edmetro es: 31 ml," + kClosing;
// With LARGO 5 and ANCHO 3 the figures agree with 5×3 = 15 and 2×(5+3) = 16.
const QString kSquare5x3 = "Para el CUADRILATERO la superficie es: 15 m2, y el per\u00edmetro es: 16 ml," + kClosing;
// With BASE 4 and ALTURA 5 the figure agrees with 4×5/2 = 10; the triangle's sentence carries no
// perimeter.
const QString kTriangle4x5 = "Para el TRIANGULO la superficie es: 10 m2," + kClosing;

} // namespace

// Drives the window only through key, mouse, menu and clipboard input, then reads the result box,
// the measure boxes, the printed lines and the reported errors to see what each command did.
class TstCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dispatch_data();
    void dispatch();
    void menuMatchesButton_data();
    void menuMatchesButton();
    void copyOfLargo();
    void surface();
    void overflow_data();
    void overflow();
    void exitEndsAtOnce_data();
    void exitEndsAtOnce();
    void openingMenuRunsNothing();
    void menusByKeys();
    void clickClosingMenuRunsNothing();
    void altAloneAndF10();
    void returnInABoxPressesNothing_data();
    void returnInABoxPressesNothing();
    void closingRunsNoHandler();
    void longTextsKeptWhole();
    void errorsAtTheBoundary_data();
    void errorsAtTheBoundary();

private:
    // In this order: typing LARGO also changes ANCHO.
    void setBoxes(const QList<std::pair<QString, QString>> &texts);
    void trigger(const QString &how);
    // Reads RESULTADO afresh on each call, so a comparison after a trigger sees whatever the
    // command wrote.
    QString result() const { return TextOf(w->control("RESULTADO")); }
    // One window per test function or data row: created in init and destroyed in cleanup.
    std::unique_ptr<TestWindow> w;
};

void TstCommands::initTestCase()
{
    PrepareTestApplication();
}

void TstCommands::init()
{
    // A fresh window for each row, so boxes, printed lines and the result start empty and nothing
    // carries over between rows.
    w = OpenWindow();
}

void TstCommands::cleanup()
{
    // Destroys the window before the next init opens a new one.
    w.reset();
}

// Types into each box as a user would: click into it, select all, type.
void TstCommands::setBoxes(const QList<std::pair<QString, QString>> &texts)
{
    // Ctrl+A then Delete clears the box before typing; without that the text would be appended to
    // whatever the box held.
    for (const auto &[name, text] : texts) {
        auto *box = qobject_cast<QLineEdit *>(w->control(name.toStdString()));
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
}

// "click:NAME" clicks a button; "alt:L" presses Alt+L; "menu:Top/Item" opens a top menu with
// the mouse and picks the item with the mouse; "keys:Y/M" opens a top menu with Alt+Y and
// picks the item by its letter; "return:NAME", "enter:NAME" and "space:NAME" give the button
// the focus and press that key; "invoke:NAME" presses a hidden button the only way left.
void TstCommands::trigger(const QString &how)
{
    // "menu:Figuras/Circulo2" splits into kind "menu" and what "Figuras/Circulo2"; section(':', 1)
    // keeps everything after the first colon.
    const QString kind = how.section(':', 0, 0);
    const QString what = how.section(':', 1);
    if (kind == "click") {
        QTest::mouseClick(w->control(what.toStdString()), Qt::LeftButton);
    } else if (kind == "alt") {
        // The letter's code point serves as the key code: "alt:R" gives 'R', which Qt::Key_R
        // equals. The press goes to the focused widget, where a real Alt shortcut would arrive.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(what.at(0).unicode()), Qt::AltModifier);
    } else if (kind == "keys") {
        // "keys:Y/M": what.at(0) is 'Y', opening the menu, and what.at(2) is 'M', skipping the
        // slash, picks the item inside the open popup.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(what.at(0).unicode()), Qt::AltModifier);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QTest::keyClick(popup, Qt::Key(what.at(2).unicode()));
    } else if (kind == "menu") {
        QMenuBar *bar = w->menuBar();
        QAction *top = nullptr;
        // Finds the top action by the object name of its menu; if two matched, the last one would
        // be used.
        for (QAction *a : bar->actions())
            if (a->menu()->objectName() == what.section('/', 0, 0))
                top = a;
        QVERIFY(top);
        // Clicking the centre of the top action's rectangle in the bar opens its popup, which the
        // next lines require.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QAction *item = w->menuItem(what.section('/', 1).toStdString());
        // The item is clicked at its own centre in the popup, as a user would choose it.
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
    } else if (kind == "return" || kind == "enter" || kind == "space") {
        QWidget *button = w->control(what.toStdString());
        // Return, Enter and Space only press a button that holds the focus, so it is given the
        // focus first.
        button->setFocus(Qt::TabFocusReason);
        const Qt::Key key = kind == "return" ? Qt::Key_Return : kind == "enter" ? Qt::Key_Enter : Qt::Key_Space;
        // A keypad Enter carries KeypadModifier as a real keypad key does; Return and Space carry
        // none.
        QTest::keyClick(button, key, kind == "enter" ? Qt::KeypadModifier : Qt::NoModifier);
    } else if (kind == "invoke") {
        // A hidden button has no widget to click or focus, so the window's Invoke is the only way
        // to press it.
        w->Invoke(what.toStdString());
    }
    // Every way of triggering must leave no menu open; an open popup would take the next key or
    // click meant for the form.
    QVERIFY(!QApplication::activePopupWidget());
}

void TstCommands::dispatch_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("CIRCULO by click") << "click:CIRCULO" << "" << kCircle10;
    QTest::newRow("CIRCULO by Alt+R") << "alt:R" << "" << kCircle10;
    QTest::newRow("CUADRILATERO by click") << "click:CUADRILATERO" << "" << kSquare5x3;
    QTest::newRow("CUADRILATERO by Alt+D") << "alt:D" << "" << kSquare5x3;
    QTest::newRow("TRIANGULO by click") << "click:TRIANGULO" << "" << kTriangle4x5;
    QTest::newRow("TRIANGULO by Alt+T") << "alt:T" << "" << kTriangle4x5;
    QTest::newRow("CIRCULO by Return on it") << "return:CIRCULO" << "" << kCircle10;
    QTest::newRow("CUADRILATERO by keypad Enter on it") << "enter:CUADRILATERO" << "" << kSquare5x3;
    QTest::newRow("TRIANGULO by Space on it") << "space:TRIANGULO" << "" << kTriangle4x5;
    QTest::newRow("Circulo under Figuras") << "menu:Figuras/Circulo2" << "" << kCircle10;
    QTest::newRow("Cuadrilatero under Figuras") << "menu:Figuras/Cuadrilatero2" << "" << kSquare5x3;
    QTest::newRow("Triángulo under Figuras") << "menu:Figuras/Triangulo2" << "" << kTriangle4x5;
    // Graficos items answer with the "not yet" message, and the typed "escrito" shows the message
    // replaces the box's text rather than adding to it.
    QTest::newRow("Cuadrilatero under Graficos") << "menu:Graficos/Cuadrilatero3" << "escrito" << kNotYet;
    QTest::newRow("Triangulo under Graficos") << "menu:Graficos/Triangulo3" << "escrito" << kNotYet;
    QTest::newRow("Circulo under Graficos") << "menu:Graficos/Circulo3" << "escrito" << kNotYet;
    QTest::newRow("Manual by Alt+Y, M") << "keys:Y/M" << "" << kManual;
    QTest::newRow("About by Alt+Y, A empties the box") << "keys:Y/A" << "escrito" << "";
    QTest::newRow("Manual by mouse") << "menu:Ayudas/Manual" << "" << kManual;
    // NOAUN, RESETEA and MSG are hidden buttons, reachable only through invoke.
    QTest::newRow("hidden NOAUN") << "invoke:NOAUN" << "" << kNotYet;
    QTest::newRow("hidden RESETEA empties the user's typing") << "invoke:RESETEA" << "escrito" << "";
    QTest::newRow("hidden MSG") << "invoke:MSG" << "" << kSample;
}

void TstCommands::dispatch()
{
    QFETCH(QString, how);
    QFETCH(QString, before);
    QFETCH(QString, after);
    // LARGO comes before ANCHO because typing LARGO also overwrites ANCHO; in the other order
    // ANCHO would end up 5 and the final box check would fail.
    const QList<std::pair<QString, QString>> boxes = {
        {"DIAMETRO", "10"}, {"LARGO", "5"}, {"ANCHO", "3"}, {"BASE", "4"}, {"ALTURA", "5"}};
    setBoxes(boxes);
    QWidget *box = w->control("RESULTADO");
    // With before empty nothing is typed and the box stays empty; the compare below pins the state
    // the command starts from.
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, before);
    QCOMPARE(result(), before);

    trigger(how);
    QCOMPARE(result(), after);
    // True on both sides only for the two Manual rows and false on both for every other row, so no
    // other expected text has the manual's length.
    QCOMPARE(after.size() == kManual.size(), after == kManual);
    // Commands write only the result box; every measure box must still hold what was typed.
    for (const auto &[name, text] : boxes)
        QCOMPARE(TextOf(w->control(name.toStdString())), text);
    // No command here closes the window.
    QVERIFY(w->isVisible());
}

void TstCommands::menuMatchesButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    QTest::newRow("circle") << "CIRCULO" << "Figuras/Circulo2";
    QTest::newRow("quadrilateral") << "CUADRILATERO" << "Figuras/Cuadrilatero2";
    QTest::newRow("triangle") << "TRIANGULO" << "Figuras/Triangulo2";
}

void TstCommands::menuMatchesButton()
{
    QFETCH(QString, button);
    QFETCH(QString, item);
    // Unusual measures (exponent, comma, negative, huge) are used because the check is only that
    // button and menu give the same result, whatever that result is.
    setBoxes({{"DIAMETRO", "0.25e3"}, {"LARGO", "2,5"}, {"ANCHO", "-7.125"}, {"BASE", "1E+308"}, {"ALTURA", "3"}});
    trigger("click:" + button);
    const QString byButton = result();
    QVERIFY(!byButton.isEmpty());
    // Overwriting the result first means the menu item must write the text itself, not find the
    // button's text still there.
    w->SetText("RESULTADO", "otro texto");
    trigger("menu:" + item);
    QCOMPARE(result(), byButton);
}

void TstCommands::copyOfLargo()
{
    auto *largo = w->control("LARGO");
    auto *ancho = w->control("ANCHO");
    // ANCHO gets "99" first so the next step shows that LARGO's whole text replaces ANCHO's rather
    // than being added to it.
    QTest::mouseClick(ancho, Qt::LeftButton);
    QTest::keyClicks(ancho, "99");
    QTest::mouseClick(largo, Qt::LeftButton);
    QTest::keyClick(largo, Qt::Key_1);
    QCOMPARE(TextOf(ancho), QString("1"));
    QTest::keyClick(largo, Qt::Key_2);
    QCOMPARE(TextOf(ancho), QString("12"));
    // Two backspaces empty LARGO, and ANCHO follows it to empty.
    QTest::keyClick(largo, Qt::Key_Backspace);
    QTest::keyClick(largo, Qt::Key_Backspace);
    QCOMPARE(TextOf(ancho), QString());
    QTest::keyClicks(largo, "abc ");
    // The key event carries "ñ" as its text explicitly, so the copy is checked with a character
    // outside ASCII.
    QTest::sendKeyEvent(QTest::Click, largo, Qt::Key_Ntilde, QString("ñ"), Qt::NoModifier);
    QCOMPARE(TextOf(ancho), QString("abc ñ"));

    // An edit of ANCHO stays until LARGO changes again, and the quadrilateral uses both as they are.
    setBoxes({{"LARGO", "5"}, {"ANCHO", "3"}});
    // LARGO keeps "5" after ANCHO was typed as "3": the copy goes one way only.
    QCOMPARE(TextOf(largo), QString("5"));
    trigger("click:CUADRILATERO");
    QCOMPARE(result(), kSquare5x3);
    // End then 0 makes LARGO "50", and that change overwrites the edited ANCHO "3" with "50".
    QTest::mouseClick(largo, Qt::LeftButton);
    QTest::keyClick(largo, Qt::Key_End);
    QTest::keyClick(largo, Qt::Key_0);
    QCOMPARE(TextOf(ancho), QString("50"));
    // Changing ANCHO runs nothing of ours.
    QTest::keyClick(ancho, Qt::Key_1);
    QCOMPARE(TextOf(largo), QString("50"));
}

void TstCommands::surface()
{
    rt::qt::Surface *s = w->surface();
    trigger("invoke:MSG");
    trigger("invoke:MSG");
    // Each MSG prints an empty line and then " xx M2 yy ML", and the second call adds below the
    // first: four lines in all.
    QCOMPARE(PrintedLines(*w), QStringList({"", " xx M2 yy ML", "", " xx M2 yy ML"}));
    QCOMPARE(result(), kSample);
    // The length is compared apart from the text itself, so a change in any single character of
    // the sample also shows as a count.
    QCOMPARE(result().size(), 132);

    // What is drawn shows on the surface, and is drawn again after the window was covered.
    auto inked = [&] {
        // Only a 70×24 region at the top-left is grabbed; any pixel differing from the window's
        // background colour counts as ink.
        const QImage shot = s->grab(QRect(0, 0, 70, 24)).toImage(); // left of the heading
        const QColor ground = s->palette().color(QPalette::Window);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) != ground)
                    return true;
        return false;
    };
    QVERIFY(inked());
    // Each line where the plan puts it: the second's ink within the second line step, the
    // fourth's within the fourth.
    const int step = w->torvalen().plan().surfaceLineStep;
    QList<int> rows;
    // Five line steps high, so the region covers the four printed lines and some margin below
    // them.
    const QImage shot = s->grab(QRect(0, 0, 70, 5 * step)).toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 128) {
                rows << y;
                break;
            }
    QVERIFY(!rows.isEmpty());
    // For example with a step of 15 the second line's ink must start in rows 15 to 29; the first
    // line is empty, so no ink is allowed above the step.
    QVERIFY2(rows.first() >= step && rows.first() < 2 * step, QByteArray::number(rows.first()));
    QVERIFY2(rows.last() >= 3 * step && rows.last() < 4 * step, QByteArray::number(rows.last()));
    // The third printed line is empty, so no dark row may fall between two and three steps.
    QVERIFY(std::none_of(rows.begin(), rows.end(), [&](int y) { return y >= 2 * step && y < 3 * step; }));
    // Hiding and showing the window makes it paint again; ink afterwards shows the printed lines
    // are drawn from what was kept, not only once.
    w->hide();
    w->show();
    QVERIFY(inked());

    // LARGO holds "7" so the test can show that RESETEA does not touch the measure boxes.
    setBoxes({{"LARGO", "7"}});
    trigger("invoke:RESETEA");
    // RESETEA clears the printed lines, the ink and the result together.
    QVERIFY(PrintedLines(*w).isEmpty());
    QVERIFY(!inked());
    QCOMPARE(result(), QString());
    QCOMPARE(TextOf(w->control("LARGO")), QString("7"));
    trigger("invoke:MSG");
    // After the reset printing starts again from the top: one pair of lines, not three.
    QCOMPARE(PrintedLines(*w), QStringList({"", " xx M2 yy ML"}));
}

void TstCommands::overflow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("circle") << "click:CIRCULO" << "DIAMETRO" << "2E+154";
    QTest::newRow("circle by its Figuras item") << "menu:Figuras/Circulo2" << "DIAMETRO" << "2E+154";
    // Typing 1E+200 into LARGO also puts it into ANCHO, so the quadrilateral has both measures at
    // that size.
    QTest::newRow("quadrilateral") << "alt:D" << "LARGO" << "1E+200";
    QTest::newRow("quadrilateral by its Figuras item") << "menu:Figuras/Cuadrilatero2" << "LARGO" << "1E+200";
    // 1E+309 is beyond the largest double (about 1.8E+308), so the measure itself is out of range.
    QTest::newRow("triangle, measure out of range") << "click:TRIANGULO" << "BASE" << "1E+309";
    QTest::newRow("triangle by its Figuras item") << "menu:Figuras/Triangulo2" << "BASE" << "1E+309";
}

void TstCommands::overflow()
{
    QFETCH(QString, how);
    QFETCH(QString, box);
    QFETCH(QString, text);
    setBoxes({{box, text}});
    w->SetText("RESULTADO", "antes");
    // Each errorReported emission carries the error number as its first argument and the
    // description as its second.
    QSignalSpy errors(w.get(), &rt::qt::Window::errorReported);
    ModalWatcher watcher;
    // The watcher is armed before the trigger so the error box that appears is recorded with its
    // title, buttons and text.
    watcher.arm();
    trigger(how);
    QCOMPARE(errors.size(), 1); // reported once, also through a forwarding item
    QCOMPARE(errors.at(0).at(1).toString(), QString("Desbordamiento"));
    QCOMPARE(watcher.seen, 1);
    QCOMPARE(watcher.title, QString("TORVALEN"));
    QCOMPARE(watcher.buttons, QStringList{"Aceptar"});
    QVERIFY2(watcher.text.contains("Desbordamiento") && watcher.text.contains(QString::number(errors.at(0).at(0).toInt())),
             qPrintable(watcher.text));
    // A failed command leaves the result as it was and the offending measure as typed.
    QCOMPARE(result(), QString("antes"));
    QCOMPARE(TextOf(w->control(box.toStdString())), text);

    // The program goes on.
    setBoxes({{"DIAMETRO", "10"}});
    trigger("click:CIRCULO");
    QCOMPARE(result(), kCircle10);
}

void TstCommands::exitEndsAtOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("SALIR") << "click:SALIR";
    QTest::newRow("E&xit by mouse") << "menu:Archivos/Salir2";
}

void TstCommands::exitEndsAtOnce()
{
    QFETCH(QString, how);
    // A measure is filled in so exit is shown to end the window even when the form holds typed
    // input.
    setBoxes({{"LARGO", "5"}});
    QSignalSpy errors(w.get(), &rt::qt::Window::errorReported);
    trigger(how);
    QVERIFY(!w->isVisible());
    QCOMPARE(errors.size(), 0);
    QVERIFY(!QApplication::activeModalWidget()); // no question asked
}

void TstCommands::openingMenuRunsNothing()
{
    w->SetText("RESULTADO", "igual");
    // Each top menu is opened with the mouse and closed with Escape, without choosing an item.
    for (QAction *top : w->menuBar()->actions()) {
        QTest::mouseClick(w->menuBar(), Qt::LeftButton, {}, w->menuBar()->actionGeometry(top).center());
        QVERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }
    // Opening a menu from the keyboard must not run anything either.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QCOMPARE(result(), QString("igual"));
    QVERIFY(w->isVisible());
}

// Qt's menus keep the plan's menu rules for Linux: arrows wrap round the bar and the items,
// Return chooses, and Escape leaves the menus altogether, the keyboard back in the form.
void TstCommands::menusByKeys()
{
    const auto popup = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); };
    const auto press = [&](Qt::Key key) {
        QVERIFY(popup());
        QTest::keyClick(popup(), key);
    };
    const auto at = [&](const char *menu, const char *item) {
        QMenu *open = popup();
        QVERIFY(open);
        QCOMPARE(open->objectName(), QString(menu));
        QVERIFY(open->activeAction());
        QCOMPARE(open->activeAction()->objectName(), QString(item));
    };
    QWidget *result = w->control("RESULTADO");
    // After OpenWindow the keyboard is in the result box, which the check at the end relies on.
    QCOMPARE(QApplication::focusWidget(), result);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
    at("Ayudas", "Manual");
    // Ayudas holds Manual then About: two Downs go round back to Manual.
    press(Qt::Key_Down);
    at("Ayudas", "About");
    press(Qt::Key_Down);
    at("Ayudas", "Manual");
    press(Qt::Key_Right); // from the last menu round to the first
    at("Archivos", "Salir2");
    press(Qt::Key_Left);
    at("Ayudas", "Manual");
    // Left twice from Ayudas lands on Graficos, and Up from its first item wraps round to
    // Circulo3.
    press(Qt::Key_Left);
    at("Graficos", "Cuadrilatero3");
    press(Qt::Key_Up);
    at("Graficos", "Circulo3");
    // Return chooses Circulo3, which writes the "not yet" message and hands the focus back to the
    // result box.
    press(Qt::Key_Return);
    QVERIFY(!popup());
    QCOMPARE(this->result(), kNotYet);
    QCOMPARE(QApplication::focusWidget(), result);

    // Escape leaves the bar too: the next key is typed where the focus was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
    press(Qt::Key_Escape);
    QVERIFY(!popup());
    QVERIFY(!w->menuBar()->hasFocus());
    QVERIFY(!w->menuBar()->activeAction());
    QCOMPARE(QApplication::focusWidget(), result);
    // The "5" lands before the message: the key goes into the result box ahead of its existing
    // text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    QCOMPARE(this->result(), "5" + kNotYet);
}

// A click outside an open menu closes it and reaches nothing under it.
void TstCommands::clickClosingMenuRunsNothing()
{
    // DIAMETRO is 10 so that if the click reached CIRCULO, the result would change to the circle
    // sentence.
    setBoxes({{"DIAMETRO", "10"}});
    w->SetText("RESULTADO", "igual");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
    QVERIFY(QApplication::activePopupWidget());
    // Through the window system, as a real click comes, so that the open menu sees it first.
    QWidget *circle = w->control("CIRCULO");
    // The button's centre in window coordinates, because the click is sent to the window and not
    // to the button.
    const QPoint at = circle->mapTo(w.get(), circle->rect().center());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
    // Waits, since the popup may close only once the event has gone round the event loop.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(result(), QString("igual"));
}

// Alt alone leaves the keyboard where it was; F10 opens the first menu on its first item, and
// Escape leaves the menus: the keyboard is never in a state the screen does not show.
void TstCommands::altAloneAndF10()
{
    QWidget *result = w->control("RESULTADO");
    // Alt pressed and released with no other key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), result);
    QVERIFY(!w->menuBar()->activeAction());
    // Typing into the empty box gives "5" only if the keyboard is still in it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    QCOMPARE(this->result(), QString("5"));

    // F10 opens Archivos on Salir2 without choosing it, so the window stays open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(popup);
    QCOMPARE(popup->objectName(), QString("Archivos"));
    QVERIFY(popup->activeAction());
    QCOMPARE(popup->activeAction()->objectName(), QString("Salir2"));
    QTest::keyClick(popup, Qt::Key_Right);
    popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(popup);
    QCOMPARE(popup->objectName(), QString("Figuras"));
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(QApplication::focusWidget(), result);
    // "6" joining the earlier "5" as "56" shows the keyboard is back in the result box after
    // Escape.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_6);
    QCOMPARE(this->result(), QString("56"));
}

void TstCommands::closingRunsNoHandler()
{
    w->SetText("RESULTADO", "igual");
    QSignalSpy errors(w.get(), &rt::qt::Window::errorReported);
    // close() returning true means the close was accepted.
    QVERIFY(w->close());
    QVERIFY(!w->isVisible());
    QVERIFY(QGuiApplication::quitOnLastWindowClosed()); // the only window: its closing ends the loop
    QCOMPARE(errors.size(), 0);
    // The widget still exists until cleanup resets it, so its text can be read; closing did not
    // write to it.
    QCOMPARE(result(), QString("igual"));
}

// No text box limits the length of its text: a 100,000-character paste is copied whole.
void TstCommands::longTextsKeptWhole()
{
    // "7" followed by 99,999 zeros: 100,000 characters, the number 7E+99999.
    const QString longText = "7" + QString(99999, QChar('0'));
    QApplication::clipboard()->setText(longText);
    QWidget *largo = w->control("LARGO");
    QTest::mouseClick(largo, Qt::LeftButton);
    // Ctrl+V pastes the clipboard text into LARGO.
    QTest::keyClick(largo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(TextOf(largo).size(), longText.size());
    // The copy into ANCHO is whole as well.
    QCOMPARE(TextOf(w->control("ANCHO")), longText);
    ModalWatcher watcher;
    watcher.arm();
    trigger("click:CUADRILATERO"); // 7E+99999: beyond the doubles
    // The quadrilateral on such measures ends in one error box.
    QCOMPARE(watcher.seen, 1);
}

// Lets a std::function serve as a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(std::function<void(rt::Form &)>)

// Whatever a handler throws becomes a reported run-time error, and the program goes on.
void TstCommands::errorsAtTheBoundary_data()
{
    using Thrower = std::function<void(rt::Form &)>;
    QTest::addColumn<Thrower>("thrower");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    // Each kind of failure maps to its own number: run-time errors keep theirs, control misuse
    // gives 10, out of memory 4, and any other exception 99 with its message after "Error interno:
    // ".
    QTest::newRow("run-time error") << Thrower([](rt::Form &) { rt::Raise(rt::ErrorNumber::Overflow); }) << 1
                                    << "Desbordamiento";
    QTest::newRow("unknown control") << Thrower([](rt::Form &f) { f.GetText("NADA"); }) << 10
                                     << "No existe el control «NADA»";
    QTest::newRow("text of a button") << Thrower([](rt::Form &f) { f.SetText("SALIR", "x"); }) << 10
                                      << "No es un cuadro de texto: «SALIR»";
    QTest::newRow("out of memory") << Thrower([](rt::Form &) { throw std::bad_alloc(); }) << 4
                                   << "Memoria insuficiente";
    QTest::newRow("any other exception") << Thrower([](rt::Form &) { throw std::logic_error("roto"); }) << 99
                                         << "Error interno: roto";
}

void TstCommands::errorsAtTheBoundary()
{
    QFETCH(std::function<void(rt::Form &)>, thrower);
    QFETCH(int, number);
    QFETCH(QString, description);
    w->SetText("RESULTADO", "antes");
    QSignalSpy errors(w.get(), &rt::qt::Window::errorReported);
    ModalWatcher watcher;
    watcher.arm();
    // The thrower gets the window's form, and RunHandler runs it as a command handler would run,
    // so the throw meets the window's error handling.
    w->RunHandler([&] { thrower(w->torvalen()); });
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), number);
    QCOMPARE(errors.at(0).at(1).toString(), description);
    QCOMPARE(watcher.seen, 1);
    // The failed handler leaves the result box as it was.
    QCOMPARE(result(), QString("antes"));
    // The window keeps working after the error.
    trigger("click:CIRCULO");
    QVERIFY(result().startsWith("Para el CIRCULO"));
}

// No button is the window's default: Return where a box has the focus presses none.
void TstCommands::returnInABoxPressesNothing_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("a measure box") << "DIAMETRO";
    QTest::newRow("the result box") << "RESULTADO";
}

void TstCommands::returnInABoxPressesNothing()
{
    QFETCH(QString, box);
    // DIAMETRO is 10 so that a pressed CIRCULO would change the result.
    setBoxes({{"DIAMETRO", "10"}});
    w->SetText("RESULTADO", "igual");
    QSignalSpy errors(w.get(), &rt::qt::Window::errorReported);
    QWidget *target = w->control(box.toStdString());
    target->setFocus(Qt::TabFocusReason);
    // Return and then keypad Enter, each with the modifier a real keyboard sends.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(target, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    if (box == "RESULTADO") { // two line breaks typed, nothing pressed
        // The result box takes line breaks: both keys go in as text, and removing them leaves
        // "igual".
        QCOMPARE(result().count('\n'), 2);
        QCOMPARE(result().remove('\n'), QString("igual"));
    } else {
        // A measure box takes no line break and passes neither key on to a button.
        QCOMPARE(result(), QString("igual"));
    }
    QCOMPARE(errors.size(), 0);
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TstCommands)
#include "tst_commands.moc"
