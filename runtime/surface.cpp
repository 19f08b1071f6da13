/*
 * Keeps every printed line and paints them all from the top, one font height apart, on each
 * repaint.
 */
#include "surface.h"

#include <QPainter>

namespace rt {

Surface::Surface(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void Surface::PrintLine(const QString &line)
{
    lines_ << line;
    // An empty line paints nothing, so no repaint is asked for, yet it still pushes later lines
    // down.
    if (!line.isEmpty())
        update();
}

void Surface::Clear()
{
    lines_.clear();
    update();
}

void Surface::paintEvent(QPaintEvent *)
{
    if (lines_.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // The first baseline sits one ascent down, so the top line starts at y 0.
    int baseline = metrics.ascent();
    for (const QString &line : lines_) {
        if (!line.isEmpty())
            painter.drawText(0, baseline, line);
        baseline += metrics.height();
    }
}

} // namespace rt
