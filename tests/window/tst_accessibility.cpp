// What a screen reader gets from the window: a name for every control that takes the focus,
// and word that the result box changed whenever a command writes it.
//
// Qt raises accessibility events only while a platform bridge is active, which the offscreen
// platform never is: resultChangeIsAnnounced and eachWriteShowsOneNotification run under
// a11y-session.sh (Xvfb, a D-Bus session and the AT-SPI bus), the other functions offscreen.
#include "window_fixture.h"

#include "qt/surface.h"

#include <QAccessible>
#include <QAccessibleEvent>

namespace {

// The update handler is a plain function: it keeps what it saw here.
struct Seen {
    QObject *object;
    QString inserted, removed;
    QAccessible::Event type = QAccessible::InvalidEvent;
    QAccessible::Role role = QAccessible::NoRole; // of the object, as the event went
    QString name;
};
QList<Seen> seen;

void Record(QAccessibleEvent *event)
{
    Seen s{event->object(), {}, {}, event->type(), QAccessible::NoRole, {}};
    if (QAccessibleInterface *iface = event->accessibleInterface()) {
        s.role = iface->role();
        s.name = iface->text(QAccessible::Name);
    }
    switch (event->type()) {
    case QAccessible::TextInserted:
        s.inserted = static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
        break;
    case QAccessible::TextRemoved:
        s.removed = static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
        break;
    case QAccessible::TextUpdated:
        s.inserted = static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
        s.removed = static_cast<QAccessibleTextUpdateEvent *>(event)->textRemoved();
        break;
    default:
        break;
    }
    seen.append(s);
}

QString SpokenText(QWidget *w, QAccessible::Text which)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(which) : QStringLiteral("<no interface>");
}

} // namespace

class TstAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void names_data();
    void names();
    void everyFocusStopIsNamed();
    void readingOrder();
    void hiddenControlsAreNowhere();
    void resultChangeIsAnnounced_data();
    void resultChangeIsAnnounced();
    void eachWriteShowsOneNotification();

private:
    std::unique_ptr<TestWindow> w;
};

void TstAccessibility::initTestCase()
{
    PrepareTestApplication();
    QAccessible::installUpdateHandler(Record);
}

void TstAccessibility::init()
{
    w = OpenWindow();
    seen.clear();
}

void TstAccessibility::cleanup()
{
    w.reset();
}

void TstAccessibility::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    // What the plan says each shown control is called and is: buttons by their captions without
    // the access key's "&", boxes and the picture by the names the program gives or their own.
    PreparedForm prepared;
    for (const rt::ControlPlan &c : prepared.form.plan().controls) {
        if (!c.visible)
            continue;
        const QAccessible::Role role = c.role == rt::Role::Button ? QAccessible::Button
                                       : c.role == rt::Role::Text ? QAccessible::EditableText
                                       : c.role == rt::Role::Label ? QAccessible::StaticText
                                                                   : QAccessible::Graphic;
        QTest::newRow(c.name.c_str()) << QString::fromStdString(c.name) << QString::fromStdString(c.spokenName)
                                      << int(role);
    }
}

void TstAccessibility::names()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QWidget *widget = w->control(control.toStdString());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
}

// Walks the focus cycle as Tab does: whatever can hold the focus has something to say.
void TstAccessibility::everyFocusStopIsNamed()
{
    QWidget *start = QApplication::focusWidget();
    QVERIFY(start);
    QWidget *at = start;
    int stops = 0;
    do {
        QVERIFY2(!SpokenText(at, QAccessible::Name).trimmed().isEmpty(), qPrintable(at->objectName()));
        QVERIFY2(!SpokenText(at, QAccessible::Name).contains('&'), qPrintable(at->objectName()));
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        QVERIFY(at);
    } while (at != start && ++stops < 50);
    QCOMPARE(at, start);
    QVERIFY(!SpokenText(w->control("Picture1"), QAccessible::Description).isEmpty());
}

// A screen reader walking the window meets its controls as a person reads them: the titles and
// the picture, the result box, each row's button, box and label, then SALIR.
void TstAccessibility::readingOrder()
{
    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(w->surface());
    QVERIFY(surface);
    QStringList met;
    for (int i = 0; i < surface->childCount(); ++i) {
        QAccessibleInterface *child = surface->child(i);
        if (!child->state().invisible)
            met << child->text(QAccessible::Name);
    }
    const QStringList expected{
        "Cálculo de Superficies y Perímetros", "Medición de Sitios en metros",
        "Dibujo de figuras planas", "Resultado",
        "CUADRILATERO", "LARGO", "LARGO", "ANCHO", "ANCHO",
        "TRIANGULO", "BASE", "BASE", "ALTURA", "ALTURA",
        "CIRCULO", "DIAMETRO", "DIAMETRO", "SALIR"};
    QCOMPARE(met, expected);
}

// A hidden control has no widget, so nothing in the accessibility tree stands for it and no
// client can press it; the shown buttons are all the buttons there are.
void TstAccessibility::hiddenControlsAreNowhere()
{
    const rt::WindowPlan &plan = w->torvalen().plan();
    QStringList hidden, shownButtons;
    for (const rt::ControlPlan &c : plan.controls) {
        if (!c.visible)
            hidden << QString::fromStdString(c.name) << QString::fromStdString(c.caption.shown);
        else if (c.kind == rt::ControlKind::Button)
            shownButtons << QString::fromStdString(c.spokenName);
    }
    QVERIFY(!hidden.isEmpty());
    QStringList buttons;
    QList<QAccessibleInterface *> left{QAccessible::queryAccessibleInterface(w.get())};
    while (!left.isEmpty()) {
        QAccessibleInterface *at = left.takeFirst();
        QVERIFY(at);
        const QString name = at->text(QAccessible::Name);
        const QString object = at->object() ? at->object()->objectName() : QString();
        QVERIFY2(!hidden.contains(name) && !hidden.contains(object), qPrintable(name + " / " + object));
        if (at->role() == QAccessible::Button)
            buttons << name;
        for (int i = 0; i < at->childCount(); ++i)
            left << at->child(i);
    }
    buttons.sort();
    shownButtons.sort();
    QCOMPARE(buttons, shownButtons);
    for (const rt::ControlPlan &c : plan.controls)
        if (!c.visible)
            QVERIFY(!w->findChild<QWidget *>(QString::fromStdString(c.name)));
}

void TstAccessibility::resultChangeIsAnnounced_data()
{
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("writes");
    QTest::newRow("circle") << "10" << "CIRCULO" << true;
    QTest::newRow("manual") << "" << "Manual" << true;
    QTest::newRow("about empties it") << "" << "About" << true;
    QTest::newRow("overflow leaves it") << "2E+154" << "CIRCULO" << false;
}

void TstAccessibility::resultChangeIsAnnounced()
{
    QFETCH(QString, diameter);
    QFETCH(QString, command);
    QFETCH(bool, writes);
    if (QGuiApplication::platformName() == "offscreen")
        QSKIP("needs an accessibility bus: run as tst_accessibility_announce");
    // The bridge comes up once the AT-SPI bus has answered.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "no accessibility bridge (run under a11y-session.sh)", 10000);

    auto *box = qobject_cast<QPlainTextEdit *>(w->control("RESULTADO"));
    w->SetText("RESULTADO", "antes");
    w->SetText("DIAMETRO", diameter.toStdString());
    seen.clear();
    ModalWatcher watcher;
    if (!writes)
        watcher.arm();
    if (command == "CIRCULO")
        QTest::mouseClick(w->control("CIRCULO"), Qt::LeftButton);
    else
        w->menuItem(command.toStdString())->trigger();
    QCOMPARE(watcher.seen, writes ? 0 : 1);

    QString inserted, removed;
    for (const Seen &e : seen) {
        if (e.object != box)
            continue;
        inserted += e.inserted;
        removed += e.removed;
    }
    const QString now = box->toPlainText();
    if (writes) {
        // Qt tells how much text went (as blanks), not what it was.
        QVERIFY2(removed.size() >= QString("antes").size(), qPrintable(removed));
        QCOMPARE(inserted, now);
    } else {
        QCOMPARE(now, QString("antes"));
        QCOMPARE(removed, QString());
        QCOMPARE(inserted, QString());
    }
    // What a reader asks for next is the text now shown.
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(box)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), now);
}

void TstAccessibility::eachWriteShowsOneNotification()
{
    if (QGuiApplication::platformName() == "offscreen")
        QSKIP("needs an accessibility bus: run as tst_accessibility_announce");
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "no accessibility bridge (run under a11y-session.sh)", 10000);
    seen.clear();
    const auto notifications = [] {
        QStringList names;
        for (const Seen &e : seen)
            if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
                names << e.name;
        return names;
    };
    auto *box = qobject_cast<QPlainTextEdit *>(w->control("RESULTADO"));
    QWidget *circle = w->control("CIRCULO");

    QTest::mouseClick(w->control("DIAMETRO"), Qt::LeftButton);
    QTest::keyClicks(w->control("DIAMETRO"), "10");
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, "typed"); // what the user types is no announcement
    QCOMPARE(notifications(), QStringList());

    QTest::mouseClick(circle, Qt::LeftButton);
    QWidget *focus = QApplication::focusWidget();
    const QString first = box->toPlainText();
    QTest::mouseClick(circle, Qt::LeftButton); // the same sentence again
    QTest::keyClick(w->control("DIAMETRO"), Qt::Key_Backspace);
    QTest::mouseClick(circle, Qt::LeftButton);
    const QString second = box->toPlainText();
    w->menuItem("About")->trigger(); // empties the box: nothing to say
    QVERIFY(first.startsWith("Para el CIRCULO") && second.startsWith("Para el CIRCULO") && first != second);
    QCOMPARE(notifications(), QStringList({first, first, second}));
    // Heard where the focus is, not taken there; nothing of it is on screen.
    QCOMPARE(QApplication::focusWidget(), focus);
    for (const Seen &e : seen)
        if (e.role == QAccessible::Notification)
            QVERIFY(!static_cast<QWidget *>(e.object)->isVisible());
}

QTEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
