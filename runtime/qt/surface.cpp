#include "qt/surface.h"

#include <QPainter>

namespace rt::qt {

Surface::Surface(const std::vector<std::string> &lines, QWidget *parent) : QWidget(parent), lines_(lines)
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
    int baseline = metrics.ascent();
    for (const std::string &line : lines_) {
        if (!line.empty())
            painter.drawText(0, baseline, QString::fromStdString(line));
        baseline += metrics.height();
    }
}

} // namespace rt::qt
