// torvalen_pagegen DIR: the web page's parts for TORVALEN's window, written at build time.
#include "program.h"
#include "torvalen.h"
#include "web/pagegen.h"

int main(int argc, char **argv)
{
    return rt::web::PageGenMain<TORVALEN>(argc, argv, torvalen::Program());
}
