// A long random session through real events: figure buttons, Alt+letters, menu items by
// trigger and by keyboard, typing any text into the measure boxes, the hidden buttons. Every
// figure command must give the sentence the figures give for the boxes as they stand, or the
// run-time error with the boxes and RESULTADO untouched; memory must not keep growing.
// TORVALEN_SOAK_COMMANDS sets the length (2,000 by default), TORVALEN_SOAK_SEED the seed.
#include "window_fixture.h"

#include "qt/controls.h"
#include "figures.h"
#include "runtime_error.h"
#include "../soak_inputs.h"

#include <QAction>
#include <QFile>
#include <QInputMethodEvent>
#include <QMessageBox>

#include <array>
#include <random>
#include <vector>

namespace {

namespace soak = torvalen::soak;

QString Q(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

QString Q(const std::u32string &text)
{
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

const QStringList kBoxes = [] {
    QStringList boxes;
    for (const std::string &box : soak::kBoxes)
        boxes << Q(box);
    return boxes;
}();
const QString kManual = Q(soak::kManual);
const QString kNotYet = Q(soak::kNotYet);
const QString kSample = Q(soak::kSample);

// A field of /proc/self/status in kB: VmRSS, and its parts RssAnon and RssFile.
long StatusKb(const QByteArray &field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

class TstSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void undoStaysBounded_data();
    void undoStaysBounded();
    void soak();

private:
    struct State {
        QStringList boxes;
        QString result;
        bool operator==(const State &) const = default;
    };
    State state() const;
    QString sentence(const QString &figure, const State &s) const;
    QString type(const QString &box, const QString &text);
    QWidget *keyTarget();
    std::unique_ptr<TestWindow> w;
};

void TstSoak::initTestCase()
{
    PrepareTestApplication();
}

TstSoak::State TstSoak::state() const
{
    State s;
    for (const QString &box : kBoxes)
        s.boxes << TextOf(w->control(box.toStdString()));
    s.result = TextOf(w->control("RESULTADO"));
    return s;
}

// What the figure gives for these boxes; empty for the run-time error.
QString TstSoak::sentence(const QString &figure, const State &s) const
{
    const auto box = [&s](const char *name) { return s.boxes.at(kBoxes.indexOf(QLatin1String(name))).toStdString(); };
    try {
        if (figure == "CUADRILATERO")
            return QString::fromStdString(calc::QuadrilateralSentence(box("LARGO"), box("ANCHO")));
        if (figure == "TRIANGULO")
            return QString::fromStdString(calc::TriangleSentence(box("BASE"), box("ALTURA")));
        return QString::fromStdString(calc::CircleSentence(box("DIAMETRO")));
    } catch (const rt::RuntimeError &) {
        return {};
    }
}

// What the soak found: a measure box kept one undo step per character typed, for ever. Now
// the history is dropped past rt::qt::TextBox::kUndoSteps, keeping the text, caret and selection.
void TstSoak::undoStaysBounded_data()
{
    QTest::addColumn<int>("typed"); // 'x' keys typed into the empty box
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("start");

    const int bound = int(rt::qt::TextBox::kUndoSteps);
    QTest::newRow("a short typing is undone whole") << 100 << QStringList{"Ctrl+Z"} << 0 << 0 << "";
    QTest::newRow("regression: a long typing is undone only back to the bound")
        << 3 * bound << QStringList{"Ctrl+Z"} << 2 * bound << 3 * bound - 1 << "x";
    QTest::newRow("regression: dropping the history keeps the caret")
        << bound + 10 << QStringList{"Home", "A"} << bound + 11 << bound + 11 << "ax";
    QTest::newRow("regression: dropping the history keeps the selection")
        << bound + 10 << QStringList{"Shift+Home", "B"} << 1 << 1 << "b";
}

void TstSoak::undoStaysBounded()
{
    QFETCH(int, typed);
    QFETCH(QStringList, keys);
    QFETCH(int, minLength);
    QFETCH(int, maxLength);
    QFETCH(QString, start);
    w = OpenWindow();
    auto *box = qobject_cast<QLineEdit *>(w->control("DIAMETRO"));
    QTest::mouseClick(box, Qt::LeftButton);
    for (int i = 0; i < typed; ++i)
        QTest::keyClick(box, Qt::Key_X);
    QCOMPARE(box->text().size(), typed);
    for (const QString &k : keys)
        QTest::keySequence(box, QKeySequence(k, QKeySequence::PortableText));
    QVERIFY2(box->text().size() >= minLength && box->text().size() <= maxLength,
             qPrintable(QString::number(box->text().size())));
    QVERIFY2(box->text().startsWith(start), qPrintable(box->text().left(5) + " cursor " + QString::number(box->cursorPosition())));
    w.reset();
}

// Keys go where a user's would: to the focus, once the window is active again after an
// error box has closed.
QWidget *TstSoak::keyTarget()
{
    if (!QApplication::focusWidget()) {
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            QTest::qFail("the window did not become active again", __FILE__, __LINE__);
    }
    return QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
}

// Click into the box, select all, delete, then type: printable ASCII as key presses, the rest as an
// input method commits it, and very long texts in one commit as a paste would.
QString TstSoak::type(const QString &name, const QString &text)
{
    auto *box = qobject_cast<QLineEdit *>(w->control(name.toStdString()));
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    bool keyable = text.size() < 64;
    for (QChar c : text)
        keyable = keyable && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (keyable) {
        QTest::keyClicks(box, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }
    return text;
}

void TstSoak::soak()
{
    const int commands = qEnvironmentVariableIsSet("TORVALEN_SOAK_COMMANDS")
                             ? qEnvironmentVariableIntValue("TORVALEN_SOAK_COMMANDS")
                             : 2000;
    const quint64 seed = qEnvironmentVariableIsSet("TORVALEN_SOAK_SEED")
                             ? qEnvironmentVariable("TORVALEN_SOAK_SEED").toULongLong()
                             : 20261213;
    qInfo("%d commands, seed %llu", commands, seed);
    soak::Inputs session(seed);
    w = OpenWindow();
    // Counted, not kept: a spy's growing list would be the soak's own leak.
    int reported = 0, lastNumber = 0;
    QString lastDescription;
    connect(w.get(), &rt::qt::Window::errorReported, this, [&](int number, const QString &description) {
        ++reported;
        lastNumber = number;
        lastDescription = description;
    });
    const auto lastError = [&] { return lastDescription; };

    // Closes each error box as a user would, with Return, from inside its own event loop.
    int closed = 0;
    QTimer closer;
    closer.setInterval(1);
    connect(&closer, &QTimer::timeout, this, [&closed] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            QTest::keyClick(box, Qt::Key_Return);
            ++closed;
        }
    });
    closer.start();

    const std::array<QString, 3> figures{"CUADRILATERO", "TRIANGULO", "CIRCULO"};
    const std::array<QChar, 3> figureKeys{'D', 'T', 'R'};
    const std::array<QString, 3> figureItems{"Cuadrilatero2", "Triangulo2", "Circulo2"};
    long kbAt1000 = -1;
    int figureCommands = 0, expectedErrors = 0;

    for (int i = 1; i <= commands; ++i) {
        const State before = state();
        const int errorsBefore = reported;
        QString figure;   // the figure command this step runs, if any
        QString expected; // RESULTADO afterwards, for the other commands
        bool changesBoxes = false;
        QString step;
        QString typedText;

        // The first ten commands type 100 KB twice into each box: a box's text layout and undo
        // history reach their largest there, within the first thousand commands.
        switch (i <= 10 ? 5 : session.pick(10)) {
        case 0:
        case 1: { // a figure button, clicked
            const int f = session.pick(3);
            figure = figures[f];
            step = "click " + figure;
            QTest::mouseClick(w->control(figure.toStdString()), Qt::LeftButton);
            break;
        }
        case 2: { // Alt+letter: a figure's access key, or one that nothing takes
            const int f = session.pick(4);
            if (f < 3) {
                figure = figures[f];
                step = QString("Alt+") + figureKeys[f];
                QTest::keyClick(keyTarget(), Qt::Key(figureKeys[f].unicode()), Qt::AltModifier);
            } else {
                const QChar letter("BCEFGHIJKLNOPQSUVWZ"[session.pick(19)]);
                step = QString("Alt+") + letter;
                expected = before.result;
                QTest::keyClick(keyTarget(), Qt::Key(letter.unicode()), Qt::AltModifier);
            }
            break;
        }
        case 3: { // a menu item, triggered
            const int f = session.pick(6);
            if (f < 3) {
                figure = figures[f];
                step = "trigger " + figureItems[f];
                w->menuItem(figureItems[f].toStdString())->trigger();
            } else {
                const std::array<QString, 3> others{"Cuadrilatero3", "Triangulo3", "Circulo3"};
                step = "trigger " + others[f - 3];
                expected = kNotYet;
                w->menuItem(others[f - 3].toStdString())->trigger();
            }
            break;
        }
        case 4: { // A&yudas by keyboard, then M or A
            const bool manual = session.pick(2);
            step = manual ? "Alt+Y M" : "Alt+Y A";
            expected = manual ? kManual : QString();
            QTest::keyClick(keyTarget(), Qt::Key_Y, Qt::AltModifier);
            QWidget *popup = QApplication::activePopupWidget();
            QVERIFY2(popup, qPrintable(QString("command %1: no menu after Alt+Y").arg(i)));
            QTest::keyClick(popup, manual ? Qt::Key_M : Qt::Key_A);
            break;
        }
        case 5:
        case 6:
        case 7:
        case 8: { // typing into a measure box
            const QString box = i <= 10 ? kBoxes.at((i - 1) % kBoxes.size()) : kBoxes.at(session.pick(kBoxes.size()));
            step = "type into " + box;
            changesBoxes = true;
            expected = before.result;
            typedText = type(box, i <= 10 ? Q(session.longText()) : Q(session.text()));
            break;
        }
        case 9: { // a hidden button, the only way left to press one
            const int b = session.pick(3);
            const std::array<QString, 3> hidden{"NOAUN", "RESETEA", "MSG"};
            const std::array<QString, 3> results{kNotYet, QString(), kSample};
            step = "click() " + hidden[b];
            expected = results[b];
            w->Invoke(hidden[b].toStdString());
            break;
        }
        }
        QVERIFY2(!QApplication::activePopupWidget(), qPrintable(QString("command %1 (%2) left a menu open").arg(i).arg(step)));
        const State after = state();
        const QString where = QString("command %1 (%2)").arg(i).arg(step);

        if (!figure.isEmpty()) {
            ++figureCommands;
            const QString want = sentence(figure, before);
            if (want.isEmpty()) {
                ++expectedErrors;
                QVERIFY2(reported == errorsBefore + 1, qPrintable(where + ": no run-time error reported"));
                QCOMPARE(lastNumber, int(rt::ErrorNumber::Overflow));
                QVERIFY2(after == before, qPrintable(where + ": the error changed a box"));
            } else {
                QVERIFY2(reported == errorsBefore, qPrintable(where + ": " + lastError()));
                QVERIFY2(after.boxes == before.boxes, qPrintable(where + ": a box changed"));
                QVERIFY2(after.result == want, qPrintable(where + ": " + after.result.left(200)));
            }
        } else {
            QVERIFY2(reported == errorsBefore, qPrintable(where + ": " + lastError()));
            QVERIFY2(after.result == expected, qPrintable(where + ": " + after.result.left(200)));
            // Typing changes its own box, and typing into LARGO copies it into ANCHO whenever
            // LARGO's text changed; nothing else.
            const qsizetype typed = changesBoxes ? kBoxes.indexOf(step.section(' ', -1)) : -1;
            const bool copied = typed == 0 && !(before.boxes[0].isEmpty() && after.boxes[0].isEmpty());
            for (qsizetype b = 0; b < kBoxes.size(); ++b) {
                if (b == typed) {
                    QVERIFY2(after.boxes[b] == typedText, qPrintable(where + ": the box holds " + after.boxes[b].left(80)));
                    continue;
                }
                const QString &want = b == 1 && copied ? after.boxes[0] : before.boxes[b];
                QVERIFY2(after.boxes[b] == want, qPrintable(where + ": " + kBoxes[b] + " holds " + after.boxes[b].left(80)));
            }
        }
        if (i % 1000 == 0) {
            const long kb = StatusKb("VmRSS");
            if (i == 1000)
                kbAt1000 = kb;
            qInfo("after %5d commands: VmRSS %ld kB (anonymous %ld kB, files %ld kB)", i, kb, StatusKb("RssAnon"),
                  StatusKb("RssFile"));
        }
    }
    closer.stop();
    QCOMPARE(closed, expectedErrors);
    const long kbAtEnd = StatusKb("VmRSS");
    qInfo("%d commands, %d figure commands, %d run-time errors reported and closed", commands, figureCommands,
          expectedErrors);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back on purpose: nothing to learn from VmRSS here.
    kbAt1000 = -1;
#endif
    if (kbAt1000 >= 0) {
        qInfo("VmRSS after 1,000 commands: %ld kB; at the end: %ld kB; growth %ld kB", kbAt1000, kbAtEnd,
              kbAtEnd - kbAt1000);
        QVERIFY2(kbAtEnd - kbAt1000 < 1024, "memory grew by 1 MB or more after the first 1,000 commands");
    }
    w.reset();
}

QTEST_MAIN(TstSoak)
#include "tst_soak.moc"
