// The Qt widgets behind the control kinds that need more than Qt gives by default.
#pragma once

#include "plan.h"

#include <QAccessible>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace rt::qt {

// A command button that takes its keys as the plan's rules say: its access key presses it at
// once, as a click does, instead of animating the press and clicking a tenth of a second later;
// Return and keypad Enter press it as Space does.
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    // `bareLetter` is offered each letter typed alone while the button has the focus, as
    // AccessKeyOf folds it, and answers whether that pressed a button.
    using BareLetter = std::function<bool(char32_t)>;
    explicit CommandButton(const QString &caption, BareLetter bareLetter = {}, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    BareLetter bareLetter_;
};

// A bordered box that shows a picture at its own size from the inside top-left, cut at
// the edges, and can take the focus.
// What assistive technology is told it is comes from the plan.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QAccessible::Role role, QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return picture_; }
    QAccessible::Role role() const { return role_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
    QAccessible::Role role_;
};

// A single-line text box whose undo history stays bounded. Qt's line edit records one undo
// step per character typed, deleted or pasted and never forgets any until its text is set
// from code, so a box typed into all day would grow without end. Past kUndoSteps steps the
// history is dropped, text, cursor and selection kept, before the next edit.
class TextBox : public QLineEdit {
    Q_OBJECT

public:
    static constexpr qsizetype kUndoSteps = 4096;
    // As the plan says: Tab entering it selects its whole text or leaves none; its line of text
    // stands plan.textTop below its top.
    explicit TextBox(const ControlPlan &plan, QWidget *parent = nullptr);
    // Puts the line of text where the plan says, in the style and font the box has now.
    void placeTextLine();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void count(const QString &text);
    void trimHistory();
    QString last_;         // the text after the last edit
    qsizetype steps_ = 0;  // characters removed and inserted since the history was last dropped
    bool selectOnTab_;
    int textTop_;
};

// A multi-line box, set up from its plan's fields: lines broken between words or not, scroll
// bars or none, Tab typed or leaving, Return typed or not, read-only or not; Tab entering it
// selects its whole text or leaves none; its first line stands plan.textTop below its top.
class ResultBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ResultBox(const ControlPlan &plan, QWidget *parent = nullptr);
    // Puts the first line where the plan says, in the style the box has now.
    void placeTextLine();
    // The program's write of the whole text, as setPlainText makes it: the caret back at the
    // start, the view at the top, the undo history dropped. Unless `reportCaret`, assistive
    // technology hears of the new text but not of the caret's move.
    void write(const QString &text, bool reportCaret);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool selectOnTab_;
    bool returnTyped_;
    int textTop_;
};

// Where the window's announcements come from: a widget never shown, which assistive technology
// is told is a notification. Qt 6.4 has no call that makes a screen reader speak; a reader
// does say a notification's name when it shows, whichever control holds the focus, after what
// it is saying. So each announcement names it with the whole text and says it has shown.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent);
    void announce(const QString &text);
};

// Drops an Alt+letter that no access key took, which Qt would otherwise type as the bare
// letter into the focused text box.
class AltLetterFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Keeps Qt's menus to the plan's menu rules where Qt's own habits differ: Escape in a menu
// opened from the bar leaves the bar too, and so does Alt alone, where the rules say so (Qt
// would keep the keyboard in the bar, nothing shown); a click that closes a menu reaches
// nothing under it; F10 opens the bar as the rules say.
class MenuKeys : public QObject {
    Q_OBJECT

public:
    MenuKeys(const WindowPlan &plan, const MenuRules &rules, QMenuBar *menuBar, QObject *parent = nullptr);
    void watch(QWidget *menu);
    // F10, from anywhere in the window.
    void pressF10();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leaveBar();
    const WindowPlan &plan_;
    MenuRules rules_;
    QMenuBar *menuBar_;
};

} // namespace rt::qt
