// The layout source (.frm): a readable text form of the window description, compiled into
// the binary block at build time. Plain C++, no Qt.
#pragma once

#include "description.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace frm {

// A fault in a layout source; what() is "file:line: message".
class SourceError : public std::runtime_error {
public:
    SourceError(const std::string &file, int line, const std::string &message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), line_(line), message_(message) {}
    int line() const noexcept { return line_; }
    const std::string &message() const noexcept { return message_; }

private:
    int line_;
    std::string message_;
};

// Gives the bytes of the picture a `Picture = name` names; throws std::runtime_error saying why not.
using PictureLoader = std::function<std::vector<std::uint8_t>(const std::string &name)>;

struct Form {
    rt::Description description;
    std::vector<int> lines; // the Begin line of each object, by object number
};

Form ParseForm(std::string_view text, const std::string &file, const PictureLoader &loadPicture);

// Parses, encodes, and reads the block back as a check. Every fault comes out as SourceError.
std::vector<std::uint8_t> CompileForm(std::string_view text, const std::string &file,
                                      const PictureLoader &loadPicture);

} // namespace frm
