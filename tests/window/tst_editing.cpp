// The standard editing keys and the context menu, in a measure box and in the result box,
// as someone who copies a result out or pastes a measure in would use them.
#include "window_fixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeySequence>

class TstEditing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void contextMenu_data();
    void contextMenu();
    void tabSelectsAsPlanned();

private:
    std::unique_ptr<TestWindow> w;
};

void TstEditing::initTestCase()
{
    PrepareTestApplication();
}

void TstEditing::init()
{
    w = OpenWindow();
}

void TstEditing::cleanup()
{
    w.reset();
}

namespace {

// The selected text of a box, whichever kind of widget it is.
QString SelectedText(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->selectedText();
    if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        return text->textCursor().selectedText();
    return {};
}

} // namespace

// Tab and Shift+Tab entering a box select its whole text where the plan says so, and nothing
// where it does not, whatever the widget does by habit.
void TstEditing::tabSelectsAsPlanned()
{
    const rt::WindowPlan &plan = w->torvalen().plan();
    int boxes = 0;
    for (const int i : plan.tabOrder) {
        const rt::ControlPlan &c = plan.controls[std::size_t(i)];
        if (c.kind == rt::ControlKind::TextBox || c.kind == rt::ControlKind::ResultBox)
            w->SetText(c.name, "texto " + c.name);
    }
    for (const bool forward : {true, false}) {
        for (std::size_t step = 0; step < plan.tabOrder.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget *at = QApplication::focusWidget();
            QVERIFY(at);
            const rt::ControlPlan *c = plan.find(at->objectName().toStdString());
            QVERIFY(c);
            if (c->kind != rt::ControlKind::TextBox && c->kind != rt::ControlKind::ResultBox)
                continue;
            ++boxes;
            const QString whole = QString::fromStdString("texto " + c->name);
            QCOMPARE(SelectedText(at), c->selectOnTab ? whole : QString());
        }
    }
    QCOMPARE(boxes, 12); // five measure boxes and the result box, both ways
}

void TstEditing::keys_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");     // typed into the empty box first
    QTest::addColumn<QString>("clipboard"); // on the clipboard before the keys
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");      // the box's text after the keys
    QTest::addColumn<QString>("copied");    // the clipboard after the keys

    struct Row { const char *what, *typed, *clipboard; QStringList keys; const char *text, *copied; };
    const Row rows[] = {
        {"select all, copy", "12.5 m", "", {"Ctrl+A", "Ctrl+C"}, "12.5 m", "12.5 m"},
        {"select all, cut", "12.5 m", "", {"Ctrl+A", "Ctrl+X"}, "", "12.5 m"},
        {"paste at the caret", "3", "0.25", {"Ctrl+V"}, "30.25", "0.25"},
        {"paste over a selection", "99", "7", {"Ctrl+A", "Ctrl+V"}, "7", "7"},
        {"copy with nothing selected", "8", "x", {"Ctrl+C"}, "8", "x"},
        {"undo typing", "45", "", {"Ctrl+Z"}, "", ""},
        {"undo a cut", "45", "", {"Ctrl+A", "Ctrl+X", "Ctrl+Z"}, "45", "45"},
        {"undo a paste", "1", "23", {"Ctrl+V", "Ctrl+Z"}, "1", "23"},
    };
    for (const char *box : {"DIAMETRO", "RESULTADO"})
        for (const Row &r : rows)
            QTest::addRow("%s: %s", box, r.what) << box << r.typed << r.clipboard << r.keys << r.text << r.copied;
}

void TstEditing::keys()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(QString, copied);

    QWidget *target = w->control(box.toStdString());
    w->SetText(box.toStdString(), "");
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClicks(target, typed);
    QCOMPARE(TextOf(target), typed);
    QApplication::clipboard()->setText(clipboard);

    for (const QString &k : keys)
        QTest::keySequence(target, QKeySequence(k, QKeySequence::PortableText));

    QCOMPARE(TextOf(target), text);
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

void TstEditing::contextMenu_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("measure box") << "DIAMETRO";
    QTest::newRow("result box") << "RESULTADO";
}

// A right click opens the standard menu, in Spanish. Shortcuts, where shown, follow a tab.
void TstEditing::contextMenu()
{
    QFETCH(QString, box);
    QWidget *target = w->control(box.toStdString());
    w->SetText(box.toStdString(), "10");
    target->setFocus();
    // A scroll area takes its mouse events in its viewport.
    QWidget *receiver = target;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
        receiver = area->viewport();

    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, receiver->mapToGlobal(at));
    QApplication::sendEvent(receiver, &event);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts.append(a->text().section('\t', 0, 0));
    menu->close();

    const QStringList expected{"&Deshacer", "&Rehacer", "Cor&tar", "&Copiar", "&Pegar", "Borrar", "Seleccionar todo"};
    QCOMPARE(texts, expected);
}

QTEST_MAIN(TstEditing)
#include "tst_editing.moc"
