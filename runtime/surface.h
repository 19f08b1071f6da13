// The window surface: the client area's own background, on which lines of text are printed.
// Printed lines are kept, so they come back whenever the window is repainted.
#pragma once

#include <QStringList>
#include <QWidget>

namespace rt {

class Surface : public QWidget {
    Q_OBJECT

public:
    explicit Surface(QWidget *parent = nullptr);

    void PrintLine(const QString &line);
    void Clear();
    const QStringList &lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList lines_;
};

} // namespace rt
