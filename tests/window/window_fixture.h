// Builds the real TORVALEN window from the real description block, shown and active, for
// widget tests on the offscreen platform.
#pragma once

#include "program.h"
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
