// The page writer: a tool of the native build, run at build time, that writes a program's page
// parts into a folder: title.txt, style.css and body.html, which page.cmake puts into
// index.html, so that the browser paints the form from the HTML before the program has loaded.
// A program's writer is one main that names its window class and what it hands the run time.
#pragma once

#include "form.h"

#include <exception>
#include <string>
#include <string_view>

namespace rt::web {

// Writes the parts of the page for a planned window into dir; main's status.
int WritePageParts(const std::string &dir, const WindowPlan &plan, std::string_view programName);
// main's status when the arguments are not one folder, or when planning failed, said on stderr.
int PageGenUsage();
int PageGenFailed(const std::exception &e);

// main of a page writer: plans the program's window in a form of class W and writes its parts
// into the one folder the command line names.
template <class W>
int PageGenMain(int argc, char **argv, const Program &program)
{
    if (argc != 2)
        return PageGenUsage();
    try {
        W form;
        Prepare(form, program);
        return WritePageParts(argv[1], form.plan(), program.identity.name);
    } catch (const std::exception &e) {
        return PageGenFailed(e);
    }
}

} // namespace rt::web
