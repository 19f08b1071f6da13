#include "program.h"
#include "torvalen.h"
#include "web/start.h"

int main()
{
    rt::web::Run<TORVALEN>(torvalen::Program());
    return 0; // the page runs on in the browser's event loop
}
