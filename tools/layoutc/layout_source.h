// The layout source (.layout): the window description as readable sections, compiled into
// the binary block at build time. The syntax is described at the top of window/torvalen.layout.
// Plain C++, no Qt.
#pragma once

#include "description_format.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace layout {

// A fault in a layout source; what() is "file:line: message".
class LayoutError : public std::runtime_error {
public:
    LayoutError(const std::string &file, int line, const std::string &message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), line_(line), message_(message) {}
    int line() const noexcept { return line_; }
    const std::string &message() const noexcept { return message_; }

private:
    int line_;
    std::string message_;
};

// Gives the bytes of the picture an `image:` line names; throws std::runtime_error saying why not.
using PictureLoader = std::function<std::vector<std::uint8_t>(const std::string &name)>;

struct Layout {
    rt::Description description;
    std::vector<int> lines; // the heading line of each object, by object number
};

Layout ParseLayout(std::string_view text, const std::string &file, const PictureLoader &loadPicture);

// Parses, encodes, and reads the block back as a check. Every fault comes out as LayoutError.
std::vector<std::uint8_t> CompileLayout(std::string_view text, const std::string &file,
                                        const PictureLoader &loadPicture);

// The words of the source, shared with the dump so that the two cannot drift apart.
// A section's heading word: "window", "button", ...; a menu that does not open a list is an "item".
const char *KindWord(rt::Kind kind, bool menuItem = false);
// A property's key: "caption", "place", ..., or "raw 19" for a value the program leaves alone.
// Empty for a menu's opens-a-list flag, which the source says by nesting items.
std::string PropertyKey(const rt::PropertySchema &schema);

} // namespace layout
