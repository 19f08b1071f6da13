// Text to measure and back: the prefix rules, the range edges, and independence from the
// process locale.
#include "conversions.h"
#include "runtime_error.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

// Test class whose private slots QtTest runs in declaration order, each _data slot feeding rows to
// the slot of the same name; spanishProcessLocale comes last, so every earlier test runs before
// the process locale is switched.
class TstConversions : public QObject {
    Q_OBJECT

private slots:
    void measure_data();
    void measure();
    void measureOverflow_data();
    void measureOverflow();
    void measureHugeText();
    void text_data();
    void text();
    void roundTrip();
    void spanishProcessLocale();
};

void TstConversions::measure_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");

    // Smallest positive subnormal; the row for its decimal spelling must read back exactly this
    // value.
    const double min_sub = std::numeric_limits<double>::denorm_min();
    QTest::newRow("empty") << QByteArray("") << 0.0;
    QTest::newRow("plain integer") << QByteArray("10") << 10.0;
    QTest::newRow("trailing letters") << QByteArray("12abc") << 12.0;
    QTest::newRow("decimal comma stops") << QByteArray("2,5") << 2.0;
    QTest::newRow("negative fraction") << QByteArray("-3.5") << -3.5;
    QTest::newRow("plus sign") << QByteArray("+7") << 7.0;
    QTest::newRow("leading blanks and tabs") << QByteArray(" \t 42") << 42.0;
    // Parsing takes at most one sign, directly followed by digits or a point; anything else yields
    // 0 rather than an error.
    QTest::newRow("blank after sign is no number") << QByteArray("- 5") << 0.0;
    QTest::newRow("two signs") << QByteArray("+-5") << 0.0;
    QTest::newRow("only letters") << QByteArray("abc") << 0.0;
    QTest::newRow("only a point") << QByteArray(".") << 0.0;
    QTest::newRow("fraction without integer") << QByteArray(".5") << 0.5;
    QTest::newRow("point without fraction") << QByteArray("5.") << 5.0;
    QTest::newRow("second point stops") << QByteArray("1.2.3") << 1.2;
    QTest::newRow("exponent") << QByteArray("1.5E3") << 1500.0;
    QTest::newRow("lower-case exponent, sign") << QByteArray("25e-1") << 2.5;
    QTest::newRow("exponent without digits") << QByteArray("3e") << 3.0;
    QTest::newRow("exponent sign without digits") << QByteArray("3e+x") << 3.0;
    QTest::newRow("inf is no number") << QByteArray("inf") << 0.0;
    QTest::newRow("nan is no number") << QByteArray("nan") << 0.0;
    QTest::newRow("hex stops at x") << QByteArray("0x10") << 0.0;
    QTest::newRow("largest double") << QByteArray("1.7976931348623157E+308") << std::numeric_limits<double>::max();
    QTest::newRow("subnormal") << QByteArray("1e-320") << 1e-320;
    QTest::newRow("smallest subnormal") << QByteArray("4.9406564584124654e-324") << min_sub;
    // Underflow is not an error: a value below the subnormal range reads as 0, unlike the overflow
    // rows, which throw.
    QTest::newRow("below subnormal rounds to zero") << QByteArray("1e-400") << 0.0;
    QTest::newRow("huge negative exponent") << QByteArray("1e-99999999999999999999") << 0.0;
    // A zero mantissa stays 0 whatever its exponent, so this must not raise the overflow that
    // 1e309 raises.
    QTest::newRow("zero with huge exponent") << QByteArray("0e99999") << 0.0;
    QTest::newRow("correctly rounded") << QByteArray("0.1") << 0.1;
    // 9007199254740993 is 2^53 + 1, exactly halfway between the doubles 2^53 and 2^53 + 2. The
    // trailing 1 far past the point breaks the tie upward, so all the digits must be taken into
    // account.
    QTest::newRow("many digits round correctly")
        << QByteArray("9007199254740993.000000000000000000000000000001") << 9007199254740994.0;
    QTest::newRow("non-ASCII after number") << QByteArray("3\xc3\xb1") << 3.0;
}

void TstConversions::measure()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    const double got = rt::MeasureFromText(text.toStdString());
    QCOMPARE(got, value);
    // The sign bit is compared separately so that a row expecting 0.0 fails if the parse returns
    // -0.0, and the reverse.
    QCOMPARE(std::signbit(got), std::signbit(value));
}

void TstConversions::measureOverflow_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("just above the range") << QByteArray("1.7976931348623159e308");
    QTest::newRow("1e309") << QByteArray("1e309");
    QTest::newRow("negative") << QByteArray("-1e309");
    QTest::newRow("huge exponent") << QByteArray("1e99999999999999999999999");
    // 0.000001e315 is 1e309, so the check must use the combined magnitude, not the exponent alone.
    QTest::newRow("small mantissa, big exponent") << QByteArray("0.000001e315");
    // Writing the largest double with 15 significant digits rounds it up past the range (see the
    // text rows), so reading that text back overflows.
    QTest::newRow("fuzzing: the largest double as TextFromNumber writes it") << QByteArray("1.79769313486232E+308");
}

void TstConversions::measureOverflow()
{
    QFETCH(QByteArray, text);
    try {
        rt::MeasureFromText(text.toStdString());
        QFAIL("no error raised");
    } catch (const rt::RuntimeError &e) {
        QCOMPARE(e.number(), rt::ErrorNumber::Overflow);
        QCOMPARE(e.description(), std::string("Desbordamiento"));
    }
}

void TstConversions::measureHugeText()
{
    // About a million '1' digits with a point at index 5 give "11111.111…", which must parse to
    // the nearest double without failing on length.
    std::string digits(1 << 20, '1');
    digits[5] = '.';
    QCOMPARE(rt::MeasureFromText(digits), 11111.111111111111);
    // A point, then about a million zeros, then a 1 underflows to 0.
    std::string zeros = "0." + std::string(1 << 20, '0') + "1";
    QCOMPARE(rt::MeasureFromText(zeros), 0.0);
    // About a million nines form a number near 10^1048576, which must raise the overflow error.
    QVERIFY_THROWS_EXCEPTION(rt::RuntimeError, rt::MeasureFromText(std::string(1 << 20, '9')));
}

void TstConversions::text_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 79.0 << "79";
    QTest::newRow("negative whole") << -31.0 << "-31";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero is written without a minus sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("half") << 7.5 << "7.5";
    // Output keeps 15 significant digits, so binary noise in the 17th digit disappears.
    QTest::newRow("fifteen digits cut") << 0.020000000000000004 << "0.02";
    QTest::newRow("sum keeps 15 digits") << 0.6000000000000001 << "0.6";
    QTest::newRow("largest without exponent") << 999999999999999.0 << "999999999999999";
    // Plain notation holds up to 999999999999999; from 1e15 upward, and below 0.0001, the form is
    // mantissa, E, sign, and at least two exponent digits.
    QTest::newRow("1E+15 takes exponent") << 1e15 << "1E+15";
    QTest::newRow("0.0001 stays plain") << 0.0001 << "0.0001";
    QTest::newRow("0.00001 takes exponent") << 0.00001 << "1E-05";
    QTest::newRow("near overflow") << 1.5e308 << "1.5E+308";
    QTest::newRow("fuzzing: largest double rounds up in 15 digits") << std::numeric_limits<double>::max()
                                                                     << "1.79769313486232E+308";
    // 123456789012345678 keeps 15 digits, 123456789012345, and the next digit 6 rounds the last
    // one up to 6.
    QTest::newRow("rounded to 15") << 123456789012345678.0 << "1.23456789012346E+17";
    QTest::newRow("subnormal") << 4.9406564584124654e-324 << "4.94065645841247E-324";
    QTest::newRow("negative fraction") << -2.25 << "-2.25";
}

void TstConversions::text()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(rt::TextFromNumber(value)), text);
}

void TstConversions::roundTrip()
{
    // Values with at most 15 significant digits come back exactly.
    for (double v : {1.0, -2.5, 79.0, 1e-5, 1.5e308, 123456.789, 2.2250738585072e-308})
        QCOMPARE(rt::MeasureFromText(rt::TextFromNumber(v)), v);
}

// Neither conversion may follow the process locale, which the window sets to Spanish.
void TstConversions::spanishProcessLocale()
{
    // setlocale returns null when the locale is not available, in which case the test is skipped.
    const char *set = std::setlocale(LC_ALL, "es_ES.UTF-8");
    if (!set)
        QSKIP("es_ES.UTF-8 is not installed here");
    // The comma still ends the number under the Spanish locale, so only 2 is read.
    QCOMPARE(rt::MeasureFromText("2,5"), 2.0);
    QCOMPARE(rt::MeasureFromText("2.5"), 2.5);
    QCOMPARE(QString::fromStdString(rt::TextFromNumber(7.5)), QString("7.5"));
    QCOMPARE(QString::fromStdString(rt::TextFromNumber(1.5e308)), QString("1.5E+308"));
    // The C locale is set again after the checks.
    std::setlocale(LC_ALL, "C");
}

// Supplies main with a non-GUI application object and runs every test slot.
QTEST_GUILESS_MAIN(TstConversions)
#include "tst_conversions.moc"
