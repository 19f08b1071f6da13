// The one run-time error of the form run time: a number and a Spanish description.
// It does not report itself; the event boundary of the form catches and shows it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

enum class ErrorNumber : int {
    Overflow = 1,
    DivisionByZero = 2,
    InvalidOperation = 3,
    OutOfMemory = 4,
    UnknownControl = 10,
    BadDescription = 20,
    Internal = 99,
};

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(ErrorNumber number, const std::string &description)
        : std::runtime_error(description), number_(number) {}

    ErrorNumber number() const noexcept { return number_; }
    int code() const noexcept { return static_cast<int>(number_); }
    std::string description() const { return what(); }

private:
    ErrorNumber number_;
};

// The description that goes with each number, in Spanish.
const char *DescriptionOf(ErrorNumber number) noexcept;

// A name that a handler or the program asked for and that is not there, or not of the kind asked.
enum class Missing {
    Control,   // "No existe el control «NADA»"
    MenuItem,  // "No existe el elemento de menú «NADA»"
    TextBox,   // "No es un cuadro de texto: «Label1»"
    Event,     // "No hay evento que enlazar en «Label1»"
};
std::string MissingText(Missing what, std::string_view name);
// Raises UnknownControl with that text.
[[noreturn]] void RaiseMissing(Missing what, std::string_view name);

[[noreturn]] void Raise(ErrorNumber number);

// Raises the error for the fault that made `value` leave the finite doubles:
// overflow for an infinity, invalid operation for NaN. Does nothing for finite values.
void CheckFloat(double value);

// Raises the float error for a fault already known to have happened.
[[noreturn]] void RaiseFloatError(double faulty);

} // namespace rt
