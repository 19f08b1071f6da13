// The window at a device-pixel ratio above 1 (QT_SCALE_FACTOR, set by the test's
// registration): every control keeps its place in logical pixels and lands on the scaled
// device pixels, the picture is enlarged by whole pixels without smoothing, text is drawn at
// the device resolution, and no caption runs past its control.
#include "window_fixture.h"

#include "qt/controls.h"

#include <QLabel>

#include <cmath>

namespace {

// Dark enough to be text, not a frame or a background.
bool Ink(QRgb c) { return qGray(c) < 96; }

// The box, in device pixels, of the text drawn on a grab; null when there is none.
QRect InkBox(const QImage &img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (Ink(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TstHighDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ratio();
    void colours_data();
    void colours();
    void pictureByWholePixels();
    void textAtDeviceResolution();
    void textLinesLevel();
    void captionsFit_data();
    void captionsFit();

private:
    std::unique_ptr<TestWindow> w;
    double ratio_ = 1;
    QImage shot; // the whole window, in device pixels
    // A device pixel well inside the logical pixel at `p` of the window.
    QPoint Device(QPoint p) const
    {
        return {int(std::floor((p.x() + 0.5) * ratio_)), int(std::floor((p.y() + 0.5) * ratio_))};
    }
};

void TstHighDpi::initTestCase()
{
    PrepareTestApplication();
    ratio_ = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
}

void TstHighDpi::init()
{
    w = OpenWindow();
    shot = w->grab().toImage();
}

void TstHighDpi::cleanup()
{
    w.reset();
}

void TstHighDpi::ratio()
{
    QVERIFY2(ratio_ > 1, "run with QT_SCALE_FACTOR above 1");
    QCOMPARE(w->devicePixelRatio(), ratio_);
    QCOMPARE(shot.size(), (w->size().toSizeF() * ratio_).toSize());
    // The client area keeps its size in logical pixels.
    QCOMPARE(w->centralWidget()->size(), QSize(461, 345));
}

void TstHighDpi::colours_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at"); // logical pixels inside the control
    QTest::addColumn<QColor>("colour");
    QTest::newRow("result box") << "RESULTADO" << QPoint(206, 44) << QColor("#FFFF80");
    QTest::newRow("measure box LARGO") << "LARGO" << QPoint(40, 18) << QColor("#FFFFC0");
    QTest::newRow("measure box DIAMETRO") << "DIAMETRO" << QPoint(6, 6) << QColor("#FFFFC0");
    // The picture starts inside the box's 2-pixel border.
    QTest::newRow("picture: teal rectangle's corner") << "Picture1" << QPoint(2 + 14, 2 + 8) << QColor("#008080");
    QTest::newRow("picture: white ground") << "Picture1" << QPoint(2 + 3, 2 + 3) << QColor("#FFFFFF");
}

void TstHighDpi::colours()
{
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    const QPoint logical = w->control(control.toStdString())->mapTo(w.get(), at);
    QCOMPARE(QColor(shot.pixel(Device(logical))), colour);
}

// Every device pixel inside the border shows one of the picture pixels it covers: enlarged by
// nearest neighbour, the picture keeps its six colours and no blend appears between them.
void TstHighDpi::pictureByWholePixels()
{
    auto *box = qobject_cast<rt::qt::PictureBox *>(w->control("Picture1"));
    QVERIFY(box);
    const QImage picture = box->picture();
    const QRect inside = box->contentsRect();
    const QPoint origin = box->mapTo(w.get(), inside.topLeft());
    // Whole device pixels only: at 1.5 the border's last one is shared with the picture.
    const int x0 = int(std::ceil(origin.x() * ratio_)), y0 = int(std::ceil(origin.y() * ratio_));
    const int x1 = int(std::floor((origin.x() + inside.width()) * ratio_));
    const int y1 = int(std::floor((origin.y() + inside.height()) * ratio_));
    int wrong = 0;
    QString first;
    // The picture pixels from the one under a device pixel's first edge to the one under its
    // last: one, or two where a device pixel straddles a picture pixel's edge.
    auto covered = [this](int device, int origin) {
        return std::pair{int(std::floor(device / ratio_)) - origin,
                         int(std::floor((device + 0.999) / ratio_)) - origin};
    };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const QRgb got = shot.pixel(x, y) | 0xFF000000;
            const auto [xa, xb] = covered(x, origin.x());
            const auto [ya, yb] = covered(y, origin.y());
            bool found = false;
            for (int py : {ya, yb})
                for (int px : {xa, xb})
                    found = found || (picture.pixel(px, py) | 0xFF000000) == got;
            if (!found && wrong++ == 0)
                first = QString("device %1,%2 shows %3, not a colour of picture %4-%5, %6-%7")
                            .arg(x).arg(y).arg(got, 6, 16).arg(xa).arg(xb).arg(ya).arg(yb);
        }
    QVERIFY2(wrong == 0, qPrintable(QString("%1 pixels differ; %2").arg(wrong).arg(first)));
}

// At ratio 2 a logical pixel is a 2 x 2 block. Text drawn at the device resolution has
// detail inside such blocks; text drawn at 1 and enlarged would not.
void TstHighDpi::textAtDeviceResolution()
{
    if (ratio_ != 2.0)
        QSKIP("block test needs a whole ratio; ratio 2 runs it");
    QWidget *heading = w->control("Label1");
    const QImage img = heading->grab().toImage();
    int split = 0;
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb c = img.pixel(x, y);
            if (img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c || img.pixel(x + 1, y + 1) != c)
                ++split;
        }
    QVERIFY2(split > 20, qPrintable(QString::number(split)));
}

void TstHighDpi::textLinesLevel()
{
    CheckTextLinesLevel(*w, ratio_);
}

void TstHighDpi::captionsFit_data()
{
    QTest::addColumn<QString>("control");
    PreparedForm prepared;
    for (const rt::ControlPlan &c : prepared.form.plan().controls)
        if (c.visible && (c.kind == rt::ControlKind::Label || c.kind == rt::ControlKind::Button))
            QTest::newRow(c.name.c_str()) << QString::fromStdString(c.name);
}

// A caption is drawn whole: its text covers as much as in a twin of the control with room to
// spare. Glyphs are measured at the device resolution here, which is where a caption sized
// from logical metrics could come out wider than its control.
void TstHighDpi::captionsFit()
{
    QFETCH(QString, control);
    QWidget *widget = w->control(control.toStdString());
    QVERIFY(widget->isVisible());
    std::unique_ptr<QWidget> twin;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        auto *t = new QLabel(label->text(), w->centralWidget());
        t->setAlignment(label->alignment());
        t->resize(label->width() + 200, label->height() + 20);
        twin.reset(t);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        twin.reset(new rt::qt::CommandButton(button->text(), {}, w->centralWidget()));
        twin->resize(button->width() + 200, button->height());
    }
    QVERIFY(twin);
    twin->setFont(widget->font());
    const QRect ink = InkBox(widget->grab().toImage());
    const QRect whole = InkBox(twin->grab().toImage());
    QVERIFY(!whole.isNull());
    QCOMPARE(ink.size(), whole.size());
}

QTEST_MAIN(TstHighDpi)
#include "tst_highdpi.moc"
