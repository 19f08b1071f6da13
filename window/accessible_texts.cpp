/*
 * Fills the spoken-text table for the two controls RESULTADO and Picture1.
 */
#include "accessible_texts.h"

namespace torvalen {

// The array size must match the extern declaration in accessible_texts.h.
const std::array<rt::AccessibleText, 2> kAccessibleTexts{{
    {"RESULTADO", "Resultado", "La frase con el resultado del último cálculo"},
    {"Picture1", "Dibujo de figuras planas", "Un rectángulo, una elipse y dos trazos de colores"},
}};

} // namespace torvalen
