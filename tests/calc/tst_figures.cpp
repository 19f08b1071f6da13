// The three figures from box texts to the exact sentence, or the overflow error.
// Sentences are compared as text: every rounding is fixed, so no tolerance.
#include "figures.h"
#include "runtime_error.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <map>

namespace {

using Boxes = std::map<std::string, std::string, std::less<>>;

const QString kClosing = " en base a las medidas indicadas en sus respectivos recuadros";

QString Two(const char *figure, const char *area, const char *perimeter)
{
    return QString("Para el %1 la superficie es: %2 m2, y el per\u00edmetro es: %3 ml,").arg(figure, area, perimeter)
        + kClosing;
}

QString One(const char *area)
{
    return QString("Para el TRIANGULO la superficie es: %1 m2,").arg(area) + kClosing;
}

enum class Figure { Circle, Quadrilateral, Triangle };

std::string Box(const Boxes &boxes, std::string_view name)
{
    const auto it = boxes.find(name);
    return it == boxes.end() ? std::string() : it->second;
}

std::string Run(Figure figure, const Boxes &boxes)
{
    switch (figure) {
    case Figure::Circle: return calc::CircleSentence(Box(boxes, "DIAMETRO"));
    case Figure::Quadrilateral: return calc::QuadrilateralSentence(Box(boxes, "LARGO"), Box(boxes, "ANCHO"));
    case Figure::Triangle: return calc::TriangleSentence(Box(boxes, "BASE"), Box(boxes, "ALTURA"));
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Boxes)
Q_DECLARE_METATYPE(Figure)

class TstFigures : public QObject {
    Q_OBJECT

private slots:
    void sentence_data();
    void sentence();
    void overflow_data();
    void overflow();
    void circleConstant();
    void triangleRangeEdges_data();
    void triangleRangeEdges();
};

void TstFigures::sentence_data()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<QString>("expected");

    const auto C = Figure::Circle;
    const auto Q = Figure::Quadrilateral;
    const auto T = Figure::Triangle;
    QTest::newRow("circle 10") << C << Boxes{{"DIAMETRO", "10"}} << Two("CIRCULO", "79", "31");
    QTest::newRow("circle 298: single-precision 355/113, not pi") << C << Boxes{{"DIAMETRO", "298"}}
                                                                   << Two("CIRCULO", "69747", "936");
    QTest::newRow("circle 628: 355/113 in single, not double") << C << Boxes{{"DIAMETRO", "628"}}
                                                               << Two("CIRCULO", "309749", "1973");
    QTest::newRow("circle 1") << C << Boxes{{"DIAMETRO", "1"}} << Two("CIRCULO", "1", "3");
    QTest::newRow("circle 0.5") << C << Boxes{{"DIAMETRO", "0.5"}} << Two("CIRCULO", "0", "2");
    QTest::newRow("circle -10: halves round upwards") << C << Boxes{{"DIAMETRO", "-10"}}
                                                      << Two("CIRCULO", "79", "-31");
    QTest::newRow("circle empty") << C << Boxes{} << Two("CIRCULO", "0", "0");
    QTest::newRow("circle 1E+154 near the edge") << C << Boxes{{"DIAMETRO", "1E+154"}}
                                                 << Two("CIRCULO", "7.85398244857788E+307", "3.14159297943115E+154");
    QTest::newRow("circle with text after the number") << C << Boxes{{"DIAMETRO", "10 m"}}
                                                       << Two("CIRCULO", "79", "31");

    QTest::newRow("quadrilateral 5 x 3") << Q << Boxes{{"LARGO", "5"}, {"ANCHO", "3"}}
                                         << Two("CUADRILATERO", "15", "16");
    QTest::newRow("quadrilateral negative length") << Q << Boxes{{"LARGO", "-2"}, {"ANCHO", "3"}}
                                                   << Two("CUADRILATERO", "-6", "2");
    QTest::newRow("quadrilateral empty") << Q << Boxes{} << Two("CUADRILATERO", "0", "0");
    QTest::newRow("quadrilateral 0.1 x 0.2 unrounded values") << Q << Boxes{{"LARGO", "0.1"}, {"ANCHO", "0.2"}}
                                                              << Two("CUADRILATERO", "0.02", "0.6");
    QTest::newRow("quadrilateral decimal comma") << Q << Boxes{{"LARGO", "2,5"}, {"ANCHO", "3"}}
                                                 << Two("CUADRILATERO", "6", "10");
    QTest::newRow("quadrilateral 1E+154 square") << Q << Boxes{{"LARGO", "1E+154"}, {"ANCHO", "1E+154"}}
                                                 << Two("CUADRILATERO", "1E+308", "4E+154");
    QTest::newRow("quadrilateral -0 area written 0") << Q << Boxes{{"LARGO", "-0"}, {"ANCHO", "3"}}
                                                     << Two("CUADRILATERO", "0", "6");

    QTest::newRow("triangle 4 x 5") << T << Boxes{{"BASE", "4"}, {"ALTURA", "5"}} << One("10");
    QTest::newRow("triangle 3 x 5") << T << Boxes{{"BASE", "3"}, {"ALTURA", "5"}} << One("7.5");
    QTest::newRow("triangle negative base") << T << Boxes{{"BASE", "-4"}, {"ALTURA", "5"}} << One("-10");
    QTest::newRow("triangle empty") << T << Boxes{} << One("0");
    QTest::newRow("triangle one box empty") << T << Boxes{{"BASE", "4"}} << One("0");
    QTest::newRow("triangle product beyond the range, area within") << T
        << Boxes{{"BASE", "1E+308"}, {"ALTURA", "3"}} << One("1.5E+308");
    QTest::newRow("triangle tiny") << T << Boxes{{"BASE", "1E-200"}, {"ALTURA", "1E-200"}} << One("0");
    // Found by fuzzing: an area of exactly the largest double is a sentence, not an error,
    // though its 15-digit text lies just above the range.
    QTest::newRow("fuzzing: triangle area the largest double") << T
        << Boxes{{"BASE", "1.7976931348623157E+308"}, {"ALTURA", "2"}} << One("1.79769313486232E+308");
}

void TstFigures::sentence()
{
    QFETCH(Figure, figure);
    QFETCH(Boxes, boxes);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(Run(figure, boxes)), expected);
    // The same boxes give the same text again.
    QCOMPARE(QString::fromStdString(Run(figure, boxes)), expected);
}

void TstFigures::overflow_data()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<Boxes>("boxes");

    const auto C = Figure::Circle;
    const auto Q = Figure::Quadrilateral;
    const auto T = Figure::Triangle;
    QTest::newRow("circle 2E+154 at the area") << C << Boxes{{"DIAMETRO", "2E+154"}};
    QTest::newRow("circle measure beyond doubles") << C << Boxes{{"DIAMETRO", "1E+309"}};
    QTest::newRow("circle largest negative") << C << Boxes{{"DIAMETRO", "-1.7E+308"}};
    QTest::newRow("quadrilateral 1E+200 fails at the area")
        << Q << Boxes{{"LARGO", "1E+200"}, {"ANCHO", "1E+200"}};
    QTest::newRow("quadrilateral perimeter only") << Q << Boxes{{"LARGO", "1E+308"}, {"ANCHO", "1"}};
    QTest::newRow("quadrilateral doubled width overflows")
        << Q << Boxes{{"LARGO", "-1"}, {"ANCHO", "1.7E+308"}};
    QTest::newRow("triangle 1E+308 x 4") << T << Boxes{{"BASE", "1E+308"}, {"ALTURA", "4"}};
    QTest::newRow("triangle measure beyond doubles") << T << Boxes{{"BASE", "2"}, {"ALTURA", "1E999"}};
}

void TstFigures::overflow()
{
    QFETCH(Figure, figure);
    QFETCH(Boxes, boxes);
    try {
        const std::string text = Run(figure, boxes);
        QFAIL(qPrintable("no error, got: " + QString::fromStdString(text)));
    } catch (const rt::RuntimeError &e) {
        QCOMPARE(e.number(), rt::ErrorNumber::Overflow);
        QCOMPARE(QString::fromStdString(e.description()), QString("Desbordamiento"));
    }
}

void TstFigures::circleConstant()
{
    // The unrounded values the circle of 10, 298 and 628 must pass through.
    struct Row { double d, areaRaw, perimeterRaw; };
    for (const Row &row : {Row{10, 78.53982448577881, 31.415929794311523},
                           Row{628, 309748.5013999939, 1972.9203910827637}}) {
        const double pi = double{355.0f / 113.0f};
        const double r = row.d / 2.0;
        QCOMPARE(pi * r * r, row.areaRaw);
        QCOMPARE(double{2 * (355.0f / 113.0f)} * r, row.perimeterRaw);
        const calc::CircleValues v = calc::Circle(row.d);
        QCOMPARE(v.area, std::floor(row.areaRaw + 0.5));
        QCOMPARE(v.perimeter, std::floor(row.perimeterRaw + 0.5));
    }
}

void TstFigures::triangleRangeEdges_data()
{
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("area");

    const double maxd = std::numeric_limits<double>::max();
    const double minSub = std::numeric_limits<double>::denorm_min();
    QTest::newRow("largest area from an out-of-range product") << maxd << 2.0 << maxd;
    QTest::newRow("both factors huge, small other way") << 1e300 << 1e-300 << 0.5;
    QTest::newRow("subnormal half, tie to even") << 3.0 * minSub << 1.0 << 2.0 * minSub;
    QTest::newRow("product below the range, area subnormal") << 3.0 * minSub << 0.5 << minSub;
    // B·A is just under 1.5 units of the last subnormal place: rounding the product first
    // gives 1 unit, whose half ties to 0; the area itself, 0.75 units, is 1 unit.
    QTest::newRow("regression: halving a rounded subnormal rounds twice")
        << 0x1.7ffffffffffffp-537 << 0x1p-537 << minSub;
    QTest::newRow("far below the range") << 1e-300 << 1e-300 << 0.0;
    QTest::newRow("negative far below keeps sign") << -1e-300 << 1e-300 << -0.0;
}

void TstFigures::triangleRangeEdges()
{
    QFETCH(double, base);
    QFETCH(double, height);
    QFETCH(double, area);
    const double got = calc::TriangleArea(base, height);
    QCOMPARE(got, area);
    QCOMPARE(std::signbit(got), std::signbit(area));
}

QTEST_GUILESS_MAIN(TstFigures)
#include "tst_figures.moc"
