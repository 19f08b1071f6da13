// The window TORVALEN: its event handlers and the table that binds them. It keeps no data;
// everything it reads and writes lives in the controls and on the window surface.
#pragma once

#include "form.h"

#include <array>

class TORVALEN : public rt::Form {
public:
    void About_Click();
    void CIRCULO_Click();
    void Circulo2_Click();
    void Circulo3_Click();
    void Cuadrilatero3_Click();
    void Manual_Click();
    void MSG_Click();
    void CUADRILATERO_Click();
    void Cuadrilatero2_Click();
    void LARGO_Change();
    void NOAUN_Click();
    void RESETEA_Click();
    void SALIR_Click();
    void Salir2_Click();
    void TRIANGULO_Click();
    void Triangulo2_Click();
    void Triangulo3_Click();

    static const std::array<rt::Binding<TORVALEN>, 17> kBindings;
};
