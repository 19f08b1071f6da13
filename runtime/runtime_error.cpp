/*
 * Maps each error number and each kind of missing name to its Spanish text and throws it as a
 * RuntimeError; CheckFloat and RaiseFloatError turn a non-finite double into Overflow or
 * InvalidOperation.
 */
#include "runtime_error.h"

#include "bytes.h"

#include <cmath>

namespace rt {

const char *DescriptionOf(ErrorNumber number) noexcept
{
    switch (number) {
    case ErrorNumber::Overflow: return "Desbordamiento";
    case ErrorNumber::DivisionByZero: return "División por cero";
    case ErrorNumber::InvalidOperation: return "Operación no válida";
    case ErrorNumber::OutOfMemory: return "Memoria insuficiente";
    case ErrorNumber::UnknownControl: return "No existe el control";
    case ErrorNumber::BadDescription: return "Descripción de ventana dañada";
    case ErrorNumber::Internal: return "Error interno";
    }
    // Reached only for a value outside the listed enumerators, such as an int cast to ErrorNumber.
    return "Error desconocido";
}

std::string MissingText(Missing what, std::string_view name)
{
    const char *text = "";
    switch (what) {
    case Missing::Control: text = "No existe el control "; break;
    case Missing::MenuItem: text = "No existe el elemento de men\u00fa "; break;
    case Missing::TextBox: text = "No es un cuadro de texto: "; break;
    case Missing::Event: text = "No hay evento que enlazar en "; break;
    }
    return text + Quoted(name);
}

void RaiseMissing(Missing what, std::string_view name)
{
    // Every kind of missing name raises number 10; only the text differs.
    throw RuntimeError(ErrorNumber::UnknownControl, MissingText(what, name));
}

void Raise(ErrorNumber number)
{
    throw RuntimeError(number, DescriptionOf(number));
}

void RaiseFloatError(double faulty)
{
    // NaN gives InvalidOperation (3); either infinity gives Overflow (1), as does a finite value
    // passed here.
    Raise(std::isnan(faulty) ? ErrorNumber::InvalidOperation : ErrorNumber::Overflow);
}

void CheckFloat(double value)
{
    // Every input is finite, so a non-finite result means the step overflowed or was invalid.
    if (!std::isfinite(value))
        RaiseFloatError(value);
}

} // namespace rt
