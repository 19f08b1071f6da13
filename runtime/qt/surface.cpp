#include "qt/surface.h"

#include <QPainter>

namespace rt::qt {

Surface::Surface(const std::vector<std::string> &lines, int lineStep, QWidget *parent)
    : QWidget(parent), lines_(lines), lineStep_(lineStep)
{
    setAutoFillBackground(true);
}

void Surface::paintEvent(QPaintEvent *)
{
    if (lines_.empty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // Each line's top where the plan says, its baseline the font's ascent below.
    int top = 0;
    for (const std::string &line : lines_) {
        if (!line.empty())
            painter.drawText(0, top + metrics.ascent(), QString::fromStdString(line));
        top += lineStep_;
    }
}

} // namespace rt::qt
