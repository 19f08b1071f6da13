// Micro-benchmarks of what a figure command computes, from the box texts to the sentence,
// and of MeasureFromText over long texts, which must stay linear in their length.
#include "conversions.h"
#include "figures.h"
#include "runtime_error.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

using Boxes = std::map<std::string, std::string, std::less<>>;

std::string Box(const Boxes &boxes, std::string_view name)
{
    const auto it = boxes.find(name);
    return it == boxes.end() ? std::string() : it->second;
}

// Each figure as its command runs it: the box texts in, the sentence out.
std::string Quadrilateral(const Boxes &b) { return calc::QuadrilateralSentence(Box(b, "LARGO"), Box(b, "ANCHO")); }
std::string Triangle(const Boxes &b) { return calc::TriangleSentence(Box(b, "BASE"), Box(b, "ALTURA")); }
std::string Circle(const Boxes &b) { return calc::CircleSentence(Box(b, "DIAMETRO")); }

const Boxes kTypical{{"LARGO", "12.5"}, {"ANCHO", "7.25"}, {"BASE", "4"}, {"ALTURA", "5"}, {"DIAMETRO", "10"}};
const Boxes kLong{{"LARGO", "123456.789012345678"}, {"ANCHO", "0.000123456789e+3"}, {"BASE", "  -98765.4321E-2"},
                  {"ALTURA", "3.14159265358979323846"}, {"DIAMETRO", "1.7976931348623157E+150"}};

using Sentence = std::string (*)(const Boxes &);

void BM_Figure(benchmark::State &state, Sentence sentence, const Boxes *boxes)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sentence(*boxes));
}

BENCHMARK_CAPTURE(BM_Figure, quadrilateral_typical, &Quadrilateral, &kTypical);
BENCHMARK_CAPTURE(BM_Figure, triangle_typical, &Triangle, &kTypical);
BENCHMARK_CAPTURE(BM_Figure, circle_typical, &Circle, &kTypical);
BENCHMARK_CAPTURE(BM_Figure, quadrilateral_long_digits, &Quadrilateral, &kLong);
BENCHMARK_CAPTURE(BM_Figure, triangle_long_digits, &Triangle, &kLong);
BENCHMARK_CAPTURE(BM_Figure, circle_long_digits, &Circle, &kLong);

// The overflow path: the error is raised before any text exists.
void BM_FigureOverflow(benchmark::State &state)
{
    const Boxes boxes{{"DIAMETRO", "2E+154"}};
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(Circle(boxes));
        } catch (const rt::RuntimeError &e) {
            benchmark::DoNotOptimize(e.code());
        }
    }
}
BENCHMARK(BM_FigureOverflow);

// Texts of n bytes that MeasureFromText must read to the end.
std::string Digits(std::size_t n) // "3.1415..." with n - 2 fraction digits
{
    std::string text = "3.";
    for (std::size_t i = 0; text.size() < n; ++i)
        text.push_back(static_cast<char>('0' + (i * 7 + 1) % 10));
    return text;
}
std::string Blanks(std::size_t n) // blanks and tabs before a short number
{
    std::string text;
    while (text.size() + 4 < n)
        text.push_back(text.size() % 3 ? ' ' : '\t');
    return text + "12.5";
}
std::string TinyFraction(std::size_t n) // "0.000...0001E+300": leading zeros all the way
{
    std::string text = "0.";
    while (text.size() + 6 < n)
        text.push_back('0');
    return text + "1E+30";
}
std::string Trailing(std::size_t n) // a number, then text it never reads
{
    return "12.5" + std::string(n - 4, 'x');
}

template <std::string (*Make)(std::size_t)>
void BM_MeasureFromText(benchmark::State &state)
{
    const std::string text = Make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::MeasureFromText(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

#define SIZES ->Arg(1 << 10)->Arg(100 << 10)->Arg(1 << 20)->Complexity(benchmark::oN)
BENCHMARK_TEMPLATE(BM_MeasureFromText, Digits) SIZES;
BENCHMARK_TEMPLATE(BM_MeasureFromText, Blanks) SIZES;
BENCHMARK_TEMPLATE(BM_MeasureFromText, TinyFraction) SIZES;
// Reads only the number at the start, whatever follows: constant.
BENCHMARK_TEMPLATE(BM_MeasureFromText, Trailing)->Arg(1 << 10)->Arg(100 << 10)->Arg(1 << 20)->Complexity(benchmark::o1);

void BM_TextFromNumber(benchmark::State &state)
{
    const double values[] = {79, 15.75, -0.1, 1.7976931348623157E+308, 4.9406564584124654E-324, 123456789012345678.0};
    for (auto _ : state)
        for (double v : values)
            benchmark::DoNotOptimize(rt::TextFromNumber(v));
}
BENCHMARK(BM_TextFromNumber);

} // namespace

BENCHMARK_MAIN();
