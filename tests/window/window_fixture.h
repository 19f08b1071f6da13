// Builds the real TORVALEN window from the real description block, shown and active, for
// widget tests on the offscreen platform.
#pragma once

#include "accessible_texts.h"
#include "description_block.h"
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

inline std::unique_ptr<TORVALEN> OpenWindow()
{
    auto window = std::make_unique<TORVALEN>();
    rt::BuildForm(*window, torvalen::DescriptionBlock(), torvalen::kAccessibleTexts);
    window->ShowAtStart();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("window did not become active");
    return window;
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
            QTest::keyClick(modal, Qt::Key_Return);
            return;
        }
        QTimer::singleShot(10, this, [this] { poll(); });
    }
};
