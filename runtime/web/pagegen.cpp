// torvalen_pagegen DIR: writes the web edition's page parts for TORVALEN's window into DIR:
// title.txt, style.css and body.html, which cmake/page.cmake puts into index.html. Run at build
// time, so that the browser paints the form from the HTML before the program has loaded.
#include "program.h"
#include "torvalen.h"
#include "web/markup.h"

#include <exception>
#include <fstream>
#include <iostream>

namespace {

bool Write(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "torvalen_pagegen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: torvalen_pagegen DIR\n";
        return 2;
    }
    try {
        const rt::Program program = torvalen::Program();
        TORVALEN form;
        rt::Prepare(form, program);
        const rt::web::PageMarkup page = rt::web::MarkupOf(form.plan(), program.identity.name);
        const std::string dir = argv[1];
        return Write(dir + "/title.txt", page.title) && Write(dir + "/style.css", page.style) &&
                       Write(dir + "/body.html", page.body)
                   ? 0
                   : 1;
    } catch (const std::exception &e) {
        std::cerr << "torvalen_pagegen: " << e.what() << "\n";
        return 1;
    }
}
