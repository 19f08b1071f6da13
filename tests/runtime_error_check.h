// Checks a run-time error by its number and its Spanish text together: the text is what the
// user reads in the report, so it is as much a part of the error as the number.
#pragma once

#include "runtime_error.h"

#include <doctest/doctest.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace torvalen::test {

// What running an expression gave: the run-time error it raised, or else its value as text,
// so that a missing error shows what came instead. Other exceptions pass through.
struct Outcome {
    std::optional<rt::RuntimeError> error;
    std::string value;
};

template <class Run>
Outcome OutcomeOf(Run &&run)
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Run>>) {
            run();
            return {};
        } else {
            return {std::nullopt, doctest::toString(run()).c_str()};
        }
    } catch (const rt::RuntimeError &e) {
        return {e, {}};
    }
}

inline bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

} // namespace torvalen::test

#define TORVALEN_CHECK_RUNTIME_ERROR_(expression, errorNumber, textCheck)                                          \
    do {                                                                                                           \
        const ::torvalen::test::Outcome outcome_ = ::torvalen::test::OutcomeOf([&] { return (expression); });      \
        INFO("expression: " #expression);                                                                          \
        if (!outcome_.error) {                                                                                     \
            FAIL_CHECK("no run-time error; it gave: " << outcome_.value);                                          \
        } else {                                                                                                   \
            const std::string description_ = outcome_.error->description();                                       \
            CHECK(outcome_.error->number() == (errorNumber));                                                      \
            textCheck;                                                                                             \
        }                                                                                                          \
    } while (false)

// CHECK_RUNTIME_ERROR(rt::MeasureFromText("1e309"), rt::ErrorNumber::Overflow, "Desbordamiento")
#define CHECK_RUNTIME_ERROR(expression, errorNumber, text)                                                         \
    TORVALEN_CHECK_RUNTIME_ERROR_(expression, errorNumber, CHECK(description_ == std::string(text)))

// The same where only the start of the text is fixed, for errors that go on to name a value.
#define CHECK_RUNTIME_ERROR_STARTING(expression, errorNumber, start)                                               \
    TORVALEN_CHECK_RUNTIME_ERROR_(expression, errorNumber,                                                         \
                                  CHECK_MESSAGE(::torvalen::test::StartsWith(description_, start), description_))
