// The three figure commands on any box texts: the whole sentence, or the overflow error and
// nothing else. The input is the five texts LARGO, ANCHO, BASE, ALTURA and DIAMETRO, one per
// line; missing lines are empty boxes.
#include "conversions.h"
#include "figures.h"
#include "require.h"
#include "runtime_error.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 5> kBoxes{"LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO"};
constexpr std::string_view kClosing = " en base a las medidas indicadas en sus respectivos recuadros";

// A number as TextFromNumber writes it: reads back and writes again the same. Only values
// within a rounding of the largest double read back as overflow: 15 digits round them above it.
void RequireNumber(std::string_view number, const std::string &sentence)
{
    FUZZ_REQUIRE(!number.empty() && number.find(' ') == std::string_view::npos, "no number in \"%s\"",
                 sentence.c_str());
    double v;
    try {
        v = rt::MeasureFromText(number);
    } catch (const rt::RuntimeError &) {
        FUZZ_REQUIRE(number == "1.79769313486232E+308" || number == "-1.79769313486232E+308",
                     "\"%s\" reads as overflow in \"%s\"", std::string(number).c_str(), sentence.c_str());
        return;
    }
    FUZZ_REQUIRE(std::isfinite(v) && rt::TextFromNumber(v) == number, "\"%s\" is not a written number in \"%s\"",
                 std::string(number).c_str(), sentence.c_str());
}

// "Para el FIGURA la superficie es: A m2,[ y el perímetro es: P ml,] en base a ..."
void RequireSentence(const std::string &s, std::string_view figure, bool withPerimeter)
{
    const std::string head = "Para el " + std::string(figure) + " la superficie es: ";
    FUZZ_REQUIRE(s.starts_with(head), "bad start: \"%s\"", s.c_str());
    FUZZ_REQUIRE(s.ends_with(kClosing), "bad end: \"%s\"", s.c_str());
    std::string_view rest = std::string_view(s).substr(head.size(), s.size() - head.size() - kClosing.size());
    const std::size_t areaEnd = rest.find(" m2,");
    FUZZ_REQUIRE(areaEnd != std::string_view::npos, "no area unit: \"%s\"", s.c_str());
    RequireNumber(rest.substr(0, areaEnd), s);
    rest.remove_prefix(areaEnd + 4);
    if (!withPerimeter) {
        FUZZ_REQUIRE(rest.empty(), "more than the area: \"%s\"", s.c_str());
        return;
    }
    constexpr std::string_view kPerimeter = " y el per\u00edmetro es: ";
    FUZZ_REQUIRE(rest.starts_with(kPerimeter) && rest.ends_with(" ml,"), "bad perimeter: \"%s\"", s.c_str());
    RequireNumber(rest.substr(kPerimeter.size(), rest.size() - kPerimeter.size() - 4), s);
}

template <class Sentence>
void Run(Sentence sentence, std::string_view figure, bool withPerimeter)
{
    std::string s;
    try {
        s = sentence();
    } catch (const rt::RuntimeError &e) {
        FUZZ_REQUIRE(e.number() == rt::ErrorNumber::Overflow, "%s: error %d: %s", std::string(figure).c_str(),
                     e.code(), e.what());
        return;
    }
    RequireSentence(s, figure, withPerimeter);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::array<std::string, 5> texts;
    std::string_view input(reinterpret_cast<const char *>(data), size);
    for (std::string &t : texts) {
        const std::size_t end = input.find('\n');
        t = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    const auto box = [&texts](std::string_view name) -> const std::string & {
        for (std::size_t i = 0; i < kBoxes.size(); ++i)
            if (kBoxes[i] == name)
                return texts[i];
        FUZZ_REQUIRE(false, "unknown box %s", std::string(name).c_str());
        return texts[0];
    };
    Run([&] { return calc::QuadrilateralSentence(box("LARGO"), box("ANCHO")); }, "CUADRILATERO", true);
    Run([&] { return calc::TriangleSentence(box("BASE"), box("ALTURA")); }, "TRIANGULO", false);
    Run([&] { return calc::CircleSentence(box("DIAMETRO")); }, "CIRCULO", true);
    return 0;
}
