// Measures parts of a screenshot for the real-window tests: reads "NAME X Y WIDTH HEIGHT" lines
// (screen pixels) and prints for each "NAME BACK LETTERS CONTRAST LEFT TOP RIGHT BOTTOM": the
// part's back (its commonest colour), the colour that stands out most from it with its contrast
// ratio, and the room left between the ink (every pixel standing out from the back by at least
// kInk) and each edge of the part, -1 where there is no ink. Ink touching an edge is cut there.
// Usage: torvalen_shot_measure SHOT.png < parts
#include "contrast.h"

#include <QImage>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

namespace {

// Stands out from the back as a letter's body does, not its blended rim nor a gradient's step.
constexpr double kInk = 2.0;

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: torvalen_shot_measure SHOT.png < parts\n", stderr);
        return 2;
    }
    const QImage shot = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
        std::fprintf(stderr, "torvalen_shot_measure: cannot read %s\n", argv[1]);
        return 2;
    }
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    while (std::cin >> name >> x >> y >> w >> h) {
        const QRect part = QRect(x, y, w, h).intersected(shot.rect());
        std::map<std::uint32_t, int> counts;
        for (int py = part.top(); py <= part.bottom(); ++py)
            for (int px = part.left(); px <= part.right(); ++px)
                ++counts[shot.pixel(px, py) & 0xFFFFFFu];
        const torvalen::test::Shown shown = torvalen::test::ShownBy(counts);
        QRect ink;
        for (int py = part.top(); py <= part.bottom(); ++py)
            for (int px = part.left(); px <= part.right(); ++px)
                if (torvalen::test::ContrastRatio(shot.pixel(px, py) & 0xFFFFFFu, shown.back) >= kInk)
                    ink |= QRect(px, py, 1, 1);
        std::printf("%s #%06X #%06X %.2f", name.c_str(), unsigned(shown.back), unsigned(shown.letters), shown.contrast);
        if (ink.isEmpty())
            std::printf(" -1 -1 -1 -1\n");
        else
            std::printf(" %d %d %d %d\n", ink.left() - part.left(), ink.top() - part.top(),
                        part.right() - ink.right(), part.bottom() - ink.bottom());
    }
    return 0;
}
