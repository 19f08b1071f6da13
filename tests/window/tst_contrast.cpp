// The window under a desktop that sets its own colours and font after the window is built (a
// dark palette and a larger font, as qt6ct's "darker" scheme and fonts do): every control's
// letters stand out from its background on the screen, and no caption is cut.
#include "window_fixture.h"

#include "contrast.h"

#include <QLabel>
#include <QPalette>

#include <map>

namespace {

// Inside `r` of `shot`: the background and the contrast of the pixel that stands out most from it.
torvalen::test::Shown LettersAgainstBack(const QImage &shot, const QRect &r)
{
    std::map<std::uint32_t, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[shot.pixel(x, y) & 0xFFFFFFu];
    return torvalen::test::ShownBy(counts);
}

// Dark, as Debian's qt6ct "darker" scheme is: light text on dark backs.
QPalette DarkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x2e, 0x2e, 0x2e));
    p.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

} // namespace

class TstContrast : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void darkDesktop();

private:
    std::unique_ptr<TestWindow> w;
};

void TstContrast::initTestCase()
{
    PrepareTestApplication();
}

void TstContrast::cleanup()
{
    w.reset();
}

void TstContrast::darkDesktop()
{
    w = OpenWindow();
    const QFont planFont = QApplication::font();
    // What the desktop does once the window is up.
    QApplication::setPalette(DarkPalette());
    QFont desktop(QStringLiteral("DejaVu Sans"));
    desktop.setPointSizeF(11);
    QApplication::setFont(desktop);
    QTRY_COMPARE(QApplication::font(), planFont);

    const rt::WindowPlan &plan = w->torvalen().plan();
    // Every box shows a text, every caption its own.
    for (const int index : plan.makingOrder()) {
        const rt::ControlPlan &c = plan.controls[std::size_t(index)];
        if (c.kind == rt::ControlKind::TextBox || c.kind == rt::ControlKind::ResultBox)
            w->SetText(c.name, "8888");
    }
    w->control("SALIR")->setFocus();
    QApplication::processEvents();
    const QImage shot = w->surface()->grab().toImage();
    QCOMPARE(shot.devicePixelRatio(), 1.0);

    for (const int index : plan.makingOrder()) {
        const rt::ControlPlan &c = plan.controls[std::size_t(index)];
        if (c.kind == rt::ControlKind::PictureBox)
            continue; // the picture keeps its own colours
        QWidget *widget = w->control(c.name);
        const QByteArray name = QByteArray::fromStdString(c.name);
        const auto [back, letters, contrast] = LettersAgainstBack(shot, widget->geometry().adjusted(3, 3, -3, -3));
        QVERIFY2(contrast >= 4.5, name + ": letters " + QByteArray::number(contrast, 'f', 2) +
                                      " : 1 against " + QByteArray::number(back, 16));
        if (c.back) // the stored back colour stays, with the letters it was chosen for
            QCOMPARE(QColor(back), QColor(c.back->red(), c.back->green(), c.back->blue()));

        // No caption is cut: its text fits inside the control in the font it is drawn in.
        QString caption;
        if (auto *label = qobject_cast<QLabel *>(widget))
            caption = label->text();
        else if (qobject_cast<QAbstractButton *>(widget))
            caption = QString::fromStdString(c.caption.shown);
        if (caption.isEmpty())
            continue;
        const int width = widget->fontMetrics().horizontalAdvance(caption);
        QVERIFY2(width <= widget->contentsRect().width(),
                 name + ": " + QByteArray::number(width) + " px of text in " +
                     QByteArray::number(widget->contentsRect().width()));
    }
    shot.save(QStringLiteral("contrast-dark.png"));
}

QTEST_MAIN(TstContrast)
#include "tst_contrast.moc"
