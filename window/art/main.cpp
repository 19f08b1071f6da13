// Build-time tool: writes the window's picture, the program icon and the desktop icons.
#include "art.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Prints the six accepted command forms to stderr and returns 2, which main passes on as the exit
// status, so a bad command line is told apart from a failed write, which returns 1.
int usage()
{
    std::fputs("usage: torvalen_art picture OUT.bmp\n"
               "       torvalen_art icon OUT.ico\n"
               "       torvalen_art shellicon OUT.ico\n"
               "       torvalen_art png SIZE OUT.png\n"
               "       torvalen_art svg OUT.svg\n"
               "       torvalen_art maskable SIZE RRGGBB OUT.png\n",
               stderr);
    return 2;
}

// Truncates any existing file; a short write counts as failure, and the path is reported on
// stderr.
bool writeFile(const char *path, const QByteArray &bytes)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "torvalen_art: cannot write %s\n", path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    using namespace torvalen::art;
    if (argc == 3 && std::strcmp(argv[1], "picture") == 0)
        return writeFile(argv[2], pictureBmp()) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "icon") == 0)
        return writeFile(argv[2], iconIco()) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "shellicon") == 0)
        return writeFile(argv[2], shellIconIco()) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "svg") == 0)
        return writeFile(argv[2], iconSvg()) ? 0 : 1;
    if (argc == 5 && std::strcmp(argv[1], "maskable") == 0) {
        char *end = nullptr;
        const long size = std::strtol(argv[2], &end, 10);
        // The empty check rejects an empty SIZE, and the end check rejects trailing text such as
        // "64px"; a maskable icon must be 48 to 1024 pixels.
        if (*argv[2] == '\0' || *end != '\0' || size < 48 || size > 1024)
            return usage();
        const unsigned long ground = std::strtoul(argv[3], &end, 16);
        // Exactly six hex digits keep the value within 24 bits, so the OR below only adds full
        // alpha: "1A2B3C" becomes 0xFF1A2B3C.
        if (std::strlen(argv[3]) != 6 || *end != '\0')
            return usage();
        if (!iconMaskable(int(size), 0xFF000000u | QRgb(ground)).save(QString::fromLocal8Bit(argv[4]), "PNG", kPngQuality)) {
            std::fprintf(stderr, "torvalen_art: cannot write %s\n", argv[4]);
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "png") == 0) {
        char *end = nullptr;
        const long size = std::strtol(argv[2], &end, 10);
        // Unlike the maskable form, any size from 1 pixel up is accepted.
        if (*argv[2] == '\0' || *end != '\0' || size < 1 || size > 1024)
            return usage();
        if (!iconPng(int(size)).save(QString::fromLocal8Bit(argv[3]), "PNG", kPngQuality)) {
            std::fprintf(stderr, "torvalen_art: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    // Any other command or argument count falls through to here.
    return usage();
}
