// Base64 (RFC 4648, with "=" padding), as data: addresses and digests write it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

inline std::string Base64(std::string_view bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // n is the bytes left in this group, at most 3, and missing bytes stay zero in v.
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (n > 1)
            v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        if (n > 2)
            v |= std::uint8_t(bytes[i + 2]);
        // Six bits per digit from the top of the 24-bit group; one last byte 0x4D gives v
        // 0x4D0000, digits 19 and 16, "TQ", then "==".
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += n > 1 ? kDigits[(v >> 6) & 63] : '=';
        out += n > 2 ? kDigits[v & 63] : '=';
    }
    return out;
}

} // namespace rt
