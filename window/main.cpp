/*
 * Qt entry point: runs the TORVALEN window and returns its exit status.
 */
#include "program.h"
#include "qt/start.h"
#include "torvalen.h"

int main(int argc, char **argv)
{
    return rt::qt::Run<TORVALEN>(argc, argv, torvalen::Program());
}
