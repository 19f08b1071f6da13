// Micro-benchmarks of what a figure command computes, from the box texts to the sentence,
// and of MeasureFromText over long texts, which must stay linear in their length.
#include "cases.h"
#include "conversions.h"
#include "runtime_error.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace torvalen::bench;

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
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(Circle(kOverflow));
        } catch (const rt::RuntimeError &e) {
            benchmark::DoNotOptimize(e.code());
        }
    }
}
BENCHMARK(BM_FigureOverflow);

// One box's text read, as a figure reads each of its boxes.
void BM_MeasureFromBox(benchmark::State &state, const Boxes *boxes)
{
    for (auto _ : state)
        for (const auto &[name, text] : *boxes)
            benchmark::DoNotOptimize(rt::MeasureFromText(text));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * boxes->size()));
}
BENCHMARK_CAPTURE(BM_MeasureFromBox, typical, &kTypical);
BENCHMARK_CAPTURE(BM_MeasureFromBox, long_digits, &kLong);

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
    for (auto _ : state)
        for (double v : kWritten)
            benchmark::DoNotOptimize(rt::TextFromNumber(v));
}
BENCHMARK(BM_TextFromNumber);

} // namespace

BENCHMARK_MAIN();
