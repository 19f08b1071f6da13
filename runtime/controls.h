// The Qt widgets behind the control kinds that need more than Qt gives by default.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPushButton>

namespace rt {

// A command button whose access key presses it at once, as a click does, instead of
// animating the press and clicking a tenth of a second later.
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    bool event(QEvent *event) override;
};

// A bordered box that shows a picture at its own size from the inside top-left, cut at
// the edges, and can take the focus.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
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

} // namespace rt
