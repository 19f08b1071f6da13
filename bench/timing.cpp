// The figures and the conversions timed without Google Benchmark, so that every build (the
// Windows exe under Wine, the web build under node) times the same cases as the Linux one.
// Prints one line a case: its name and the nanoseconds of one figure or one conversion, from the
// fastest of its samples, the one least disturbed by whatever else the machine runs.
#include "cases.h"
#include "conversions.h"
#include "runtime_error.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace torvalen::bench;
using Clock = std::chrono::steady_clock;

// Results land here, so that the optimiser keeps the work.
volatile std::size_t g_sink;
volatile double g_sinkValue;

// `body` does `perCall` operations; each sample runs it for about `sampleMs`, short enough to
// fall between two of the scheduler's turns on a busy machine.
double FastestNanoseconds(const std::function<void()> &body, int perCall, double sampleMs, int samples)
{
    std::size_t calls = 1;
    for (;;) { // how many calls fill a sample
        const auto start = Clock::now();
        for (std::size_t i = 0; i < calls; ++i)
            body();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (ms >= sampleMs / 4)
            break;
        calls *= 2;
    }
    calls *= 4;
    std::vector<double> ns;
    for (int s = 0; s < samples; ++s) {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < calls; ++i)
            body();
        ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(calls) /
                     perCall);
    }
    return *std::min_element(ns.begin(), ns.end());
}

struct Case {
    const char *name;
    int perCall;
    std::function<void()> body;
};

std::function<void()> Figure(std::string (*sentence)(const Boxes &), const Boxes &boxes)
{
    return [sentence, &boxes] { g_sink = g_sink + sentence(boxes).size(); };
}

std::function<void()> ReadBoxes(const Boxes &boxes)
{
    return [&boxes] {
        for (const auto &[name, text] : boxes)
            g_sinkValue = rt::MeasureFromText(text);
    };
}

std::function<void()> ReadText(std::string text)
{
    return [text = std::move(text)] { g_sinkValue = rt::MeasureFromText(text); };
}

} // namespace

int main(int argc, char **argv)
{
    // --quick: each case once, briefly, to check that it runs.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::vector<Case> cases = {
        {"figure quadrilateral, typical", 1, Figure(Quadrilateral, kTypical)},
        {"figure triangle, typical", 1, Figure(Triangle, kTypical)},
        {"figure circle, typical", 1, Figure(Circle, kTypical)},
        {"figure quadrilateral, long digits", 1, Figure(Quadrilateral, kLong)},
        {"figure triangle, long digits", 1, Figure(Triangle, kLong)},
        {"figure circle, long digits", 1, Figure(Circle, kLong)},
        {"figure circle, overflow", 1,
         [] {
             try {
                 g_sink = g_sink + Circle(kOverflow).size();
             } catch (const rt::RuntimeError &e) {
                 g_sink = g_sink + std::size_t(e.code());
             }
         }},
        {"read a box, typical", int(kTypical.size()), ReadBoxes(kTypical)},
        {"read a box, long digits", int(kLong.size()), ReadBoxes(kLong)},
        {"read 1 KB of digits", 1, ReadText(Digits(1 << 10))},
        {"read 100 KB of digits", 1, ReadText(Digits(100 << 10))},
        {"read 100 KB of leading zeros", 1, ReadText(TinyFraction(100 << 10))},
        {"write a number", int(std::size(kWritten)),
         [] {
             for (double v : kWritten)
                 g_sink = g_sink + rt::TextFromNumber(v).size();
         }},
    };
    for (const Case &c : cases)
        std::printf("%-36s %12.1f ns\n", c.name,
                    FastestNanoseconds(c.body, c.perCall, quick ? 0.1 : 1.0, quick ? 1 : 300));
    return EXIT_SUCCESS;
}
