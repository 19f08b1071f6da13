/*
 * Event handlers of the TORVALEN window: most read control texts by name with GetText and write a
 * sentence into RESULTADO with SetText, leaving the figures' arithmetic and wording to calc.
 * kBindings ties each control name and event to one handler. Controls whose names end in 2 call
 * the matching button's handler, those ending in 3 show the not-implemented notice, and no handler
 * keeps state between calls.
 */
#include "torvalen.h"

#include "figures.h"

using rt::Event;

// The count 17 is also written in the header's declaration, so adding or removing a binding means
// changing both.
const std::array<rt::Binding<TORVALEN>, 17> TORVALEN::kBindings{{
    {"CUADRILATERO", Event::Click, &TORVALEN::CUADRILATERO_Click},
    {"TRIANGULO", Event::Click, &TORVALEN::TRIANGULO_Click},
    {"CIRCULO", Event::Click, &TORVALEN::CIRCULO_Click},
    {"SALIR", Event::Click, &TORVALEN::SALIR_Click},
    {"NOAUN", Event::Click, &TORVALEN::NOAUN_Click},
    {"RESETEA", Event::Click, &TORVALEN::RESETEA_Click},
    {"MSG", Event::Click, &TORVALEN::MSG_Click},
    {"LARGO", Event::Change, &TORVALEN::LARGO_Change},
    {"Salir2", Event::Click, &TORVALEN::Salir2_Click},
    {"Cuadrilatero2", Event::Click, &TORVALEN::Cuadrilatero2_Click},
    {"Triangulo2", Event::Click, &TORVALEN::Triangulo2_Click},
    {"Circulo2", Event::Click, &TORVALEN::Circulo2_Click},
    {"Cuadrilatero3", Event::Click, &TORVALEN::Cuadrilatero3_Click},
    {"Triangulo3", Event::Click, &TORVALEN::Triangulo3_Click},
    {"Circulo3", Event::Click, &TORVALEN::Circulo3_Click},
    {"Manual", Event::Click, &TORVALEN::Manual_Click},
    {"About", Event::Click, &TORVALEN::About_Click},
}};

// Only empties RESULTADO; unlike RESETEA_Click it leaves the window surface as it is.
void TORVALEN::About_Click()
{
    SetText("RESULTADO", "");
}

void TORVALEN::CIRCULO_Click()
{
    const std::string diameter = GetText("DIAMETRO");
    SetText("RESULTADO", calc::CircleSentence(diameter));
}

void TORVALEN::Circulo2_Click()
{
    CIRCULO_Click();
}

void TORVALEN::Circulo3_Click()
{
    NOAUN_Click();
}

void TORVALEN::Cuadrilatero3_Click()
{
    NOAUN_Click();
}

void TORVALEN::Manual_Click()
{
    SetText("RESULTADO", "El uso de esta programa es muy simple: llenar los recuadros con las respectivas medidas "
                         "de la figura que se desea calcular, y luego pulsar el respectivo boton");
}

void TORVALEN::MSG_Click()
{
    // Every text here is a literal, not read from any control, so the printed lines and the
    // sentence are the same on every click.
    PrintItems({"", rt::Nothing, rt::Nothing, rt::Nothing, rt::Nothing});
    PrintItems({" xx M2", " yy ML"});
    SetText("RESULTADO", std::string("La superficie es: ") + " xx M2" + " y el per\u00edmetro es: " + " yy ML" +
                             " para la figura " + "" +
                             " requerida, con las medidas indicadas en sus respectivos recuadros");
}

void TORVALEN::CUADRILATERO_Click()
{
    const std::string width = GetText("ANCHO");
    const std::string length = GetText("LARGO");
    const double area = calc::QuadrilateralArea(width, length); // an overflow stops here, before the second reads
    // Both texts are read again after the area is computed, and only these second reads go into
    // the sentence, length first, then width.
    const std::string lengthAgain = GetText("LARGO");
    const std::string widthAgain = GetText("ANCHO");
    SetText("RESULTADO", calc::QuadrilateralSentence(area, lengthAgain, widthAgain));
}

void TORVALEN::Cuadrilatero2_Click()
{
    CUADRILATERO_Click();
}

void TORVALEN::LARGO_Change()
{
    // Runs on every change to LARGO, so ANCHO always ends up equal to LARGO; a later click on
    // CUADRILATERO then uses equal sides unless ANCHO was edited after LARGO.
    SetText("ANCHO", GetText("LARGO"));
}

void TORVALEN::NOAUN_Click()
{
    SetText("RESULTADO", "OPCION NO IMPLEMENTADA AUN");
}

void TORVALEN::RESETEA_Click()
{
    // Clears the drawn surface as well as the result text; the input boxes keep their values.
    ClearSurface();
    SetText("RESULTADO", "");
}

void TORVALEN::SALIR_Click()
{
    EndProgram();
}

void TORVALEN::Salir2_Click()
{
    SALIR_Click();
}

void TORVALEN::TRIANGULO_Click()
{
    // Height is read before base, but calc::TriangleSentence takes them as base, then height.
    const std::string height = GetText("ALTURA");
    const std::string base = GetText("BASE");
    SetText("RESULTADO", calc::TriangleSentence(base, height));
}

void TORVALEN::Triangulo2_Click()
{
    TRIANGULO_Click();
}

void TORVALEN::Triangulo3_Click()
{
    NOAUN_Click();
}
