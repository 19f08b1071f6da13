// torvalen_base64 HEX...: each hexadecimal text (a digest as CMake's string(SHA256) and
// file(SHA256) give it) written as base64, one a line, as the page's policy and the service
// worker name their files' digests. Run at build time.
#include "base64.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: torvalen_base64 HEX...\n";
        return 2;
    }
    for (int a = 1; a < argc; ++a) {
        const std::string_view hex = argv[a];
        std::string bytes;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            unsigned char byte = 0;
            const auto end = hex.data() + std::min(i + 2, hex.size());
            const auto [ptr, ec] = std::from_chars(hex.data() + i, end, byte, 16);
            if (ec != std::errc() || ptr != hex.data() + i + 2) {
                std::cerr << "torvalen_base64: not whole bytes in hexadecimal: " << hex << "\n";
                return 1;
            }
            bytes += static_cast<char>(byte);
        }
        std::cout << rt::Base64(bytes) << "\n";
    }
    return 0;
}
