#include "runtime_error.h"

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
    return "Error desconocido";
}

void Raise(ErrorNumber number)
{
    throw RuntimeError(number, DescriptionOf(number));
}

void RaiseFloatError(double faulty)
{
    Raise(std::isnan(faulty) ? ErrorNumber::InvalidOperation : ErrorNumber::Overflow);
}

void CheckFloat(double value)
{
    // Every input is finite, so a non-finite result means the step overflowed or was invalid.
    if (!std::isfinite(value))
        RaiseFloatError(value);
}

} // namespace rt
