// Builds the real TORVALEN window from the real description block, shown and active, for
// widget tests on the offscreen platform.
#pragma once

#include <cmath>

#include "program.h"
#include "qt/surface.h"
#include "qt/window.h"
#include "torvalen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>

// The form with its table bound, made before the Qt window that is built from its plan.
struct PreparedForm {
    TORVALEN form;
    PreparedForm()
    {
        rt::Prepare(form, torvalen::Program());
        rt::qt::UseInterfaceFont(form.plan());
    }
};

// The real window over the Qt host, with the form's text access by name at hand.
class TestWindow : private PreparedForm, public rt::qt::Window {
public:
    TestWindow() : rt::qt::Window(PreparedForm::form) {}
    TORVALEN &torvalen() { return PreparedForm::form; }
    using rt::qt::Window::SetText;
    void SetText(std::string_view control, std::string_view text) { torvalen().SetText(control, text); }
    void RunHandler(const std::function<void()> &handler) { torvalen().RunHandler(handler); }
    // Presses a button: a shown one by its widget, a hidden one, which has none, by delivering
    // its click to the form, the only way left to press it.
    void Invoke(std::string_view button)
    {
        if (auto *widget = qobject_cast<QAbstractButton *>(control(button))) {
            widget->click();
            return;
        }
        const rt::WindowPlan &plan = torvalen().plan();
        torvalen().Deliver(plan.find(button)->number, rt::Event::Click);
    }
};

// The application set up as the program sets it up.
inline void PrepareTestApplication()
{
    rt::qt::PrepareApplication(*qApp, torvalen::Program().identity);
}

inline std::unique_ptr<TestWindow> OpenWindow()
{
    auto window = std::make_unique<TestWindow>();
    window->ShowAtStart();
    // Keys sent to a window that is not active go nowhere: the test has failed already.
    if (!QTest::qWaitForWindowActive(window.get()))
        QTest::qFail("the window did not become active", __FILE__, __LINE__);
    return window;
}

// The lines printed on the window surface, top first.
inline QStringList PrintedLines(TestWindow &w)
{
    QStringList lines;
    for (const std::string &line : w.torvalen().surfaceLines())
        lines << QString::fromStdString(line);
    return lines;
}

// The first row, in device pixels of `shot` (the surface grabbed at `ratio`), of ink darker
// than mid-grey inside `control`'s logical rect less `inset` on each side; -1 for none.
inline int InkTop(const QImage &shot, double ratio, const QWidget *control, int inset)
{
    const QRect r = control->geometry().adjusted(inset, inset, -inset, -inset);
    const int x0 = int(std::ceil(r.left() * ratio)), x1 = int(std::floor((r.right() + 1) * ratio));
    const int y0 = int(std::ceil(r.top() * ratio)), y1 = int(std::floor((r.bottom() + 1) * ratio));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                return y;
    return -1;
}

// Puts each box's label's caption into the box, with the focus away from every box so that no
// caret shows, and checks that the box's first line of text stands where the plan says: its
// ink as far below the plan's text top as the label's ink below the label's top, within one
// device pixel. The result box is compared with Label7, which has its font.
inline void CheckTextLinesLevel(TestWindow &w, double ratio)
{
    const rt::WindowPlan &plan = w.torvalen().plan();
    const std::pair<const char *, const char *> pairs[] = {
        {"LARGO", "Label2"}, {"ANCHO", "Label3"}, {"BASE", "Label4"},
        {"ALTURA", "Label5"}, {"DIAMETRO", "Label6"}, {"RESULTADO", "Label7"}};
    for (const auto &[box, label] : pairs)
        w.SetText(*plan.find(box), plan.find(label)->caption.shown);
    w.control("SALIR")->setFocus();
    QApplication::processEvents();
    const QImage shot = w.surface()->grab().toImage();
    for (const auto &[box, label] : pairs) {
        const QByteArray what = QByteArray(box) + " beside " + label;
        const rt::ControlPlan &b = *plan.find(box);
        const int boxInk = InkTop(shot, ratio, w.control(box), 3);
        const int labelInk = InkTop(shot, ratio, w.control(label), 0);
        QVERIFY2(boxInk >= 0 && labelInk >= 0, what);
        const double boxBelow = boxInk - (b.rect.y + b.textTop) * ratio;
        const double labelBelow = labelInk - plan.find(label)->rect.y * ratio;
        QVERIFY2(std::abs(boxBelow - labelBelow) <= 1.0,
                 what + ": " + QByteArray::number(boxBelow) + " against " + QByteArray::number(labelBelow));
    }
}

inline QString TextOf(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *box = qobject_cast<QPlainTextEdit *>(w))
        return box->toPlainText();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    return {};
}

// Closes the next modal dialog once it appears and hands back its text.
class ModalWatcher : public QObject {
public:
    QString text;
    QString title;
    QStringList buttons;
    int seen = 0;
    void arm()
    {
        QTimer::singleShot(0, this, [this] { poll(); });
    }

private:
    void poll()
    {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++seen;
            title = modal->windowTitle();
            text = modal->property("text").toString();
            buttons.clear();
            for (const QAbstractButton *b : modal->findChildren<QAbstractButton *>())
                buttons << b->text();
            QTest::keyClick(modal, Qt::Key_Return);
            return;
        }
        QTimer::singleShot(10, this, [this] { poll(); });
    }
};
