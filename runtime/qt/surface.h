// The window surface: the client area's own background, on which the form's printed lines are
// drawn. The lines live in the form, so they come back whenever the window is repainted.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

namespace rt::qt {

class Surface : public QWidget {
    Q_OBJECT

public:
    // `lineStep`: logical pixels from one line's top to the next one's.
    Surface(const std::vector<std::string> &lines, int lineStep, QWidget *parent = nullptr);
    const std::vector<std::string> &lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const std::vector<std::string> &lines_;
    int lineStep_;
};

} // namespace rt::qt
