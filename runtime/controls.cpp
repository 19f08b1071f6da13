/*
 * CommandButton clicks at once on its shortcut. PictureBox keeps one image, paints it clipped
 * inside its frame with a focus mark, and installs its accessibility factory when the first box is
 * built. AltLetterFilter swallows Alt key presses that carry text in whatever it watches.
 */
#include "controls.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace rt {

bool CommandButton::event(QEvent *e)
{
    // A disabled or hidden button leaves the shortcut to QPushButton's own handling.
    if (e->type() == QEvent::Shortcut && isEnabled() && isVisible()) {
        click();
        return true;
    }
    return QPushButton::event(e);
}

namespace {

// Qt would present the box as a plain frame; a screen reader should call it a picture.
QAccessibleInterface *PictureBoxAccessible(const QString &className, QObject *object)
{
    // Any other class gets nullptr, so Qt goes on to its default interface.
    if (className == QLatin1String("rt::PictureBox") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QFrame(parent)
{
    // The static initialiser runs once per process; the comma expression only gives it a bool to
    // hold.
    static const bool factoryInstalled = (QAccessible::installFactory(PictureBoxAccessible), true);
    Q_UNUSED(factoryInstalled);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void PictureBox::setPicture(const QImage &picture)
{
    picture_ = picture;
    // Schedules a repaint; drawing happens later in paintEvent.
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    if (!picture_.isNull())
        painter.drawImage(inside.topLeft(), picture_);
    if (hasFocus()) {
        // Without a mark nobody could tell that the picture holds the focus.
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = inside.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

bool AltLetterFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift and keypad are masked off, so Alt+Shift+letter is dropped too, while Ctrl+Alt
        // differs from Alt and passes.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods == Qt::AltModifier && !key->text().isEmpty())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rt
