// The page writer's files and its complaints (pagegen.h).
#include "web/pagegen.h"

#include "web/markup.h"

#include <fstream>
#include <iostream>

namespace rt::web {

namespace {

bool Write(const std::string &path, const std::string &text)
{
    // Binary mode writes the text byte for byte, with no newline translation; closing before the
    // check lets a failure while flushing the buffered text show in the stream's state.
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

int WritePageParts(const std::string &dir, const WindowPlan &plan, std::string_view programName)
{
    const PageMarkup page = MarkupOf(plan, programName);
    // The && stops at the first failed write, so later parts are not written; the status is 0 only
    // when all three files were written, and 1 otherwise.
    return Write(dir + "/title.txt", page.title) && Write(dir + "/style.css", page.style) &&
                   Write(dir + "/body.html", page.body)
               ? 0
               : 1;
}

int PageGenUsage()
{
    std::cerr << "usage: torvalen_pagegen DIR\n";
    return 2;
}

int PageGenFailed(const std::exception &e)
{
    std::cerr << "torvalen_pagegen: " << e.what() << "\n";
    return 1;
}

} // namespace rt::web
