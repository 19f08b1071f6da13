// Small helpers for stored bytes: little-endian numbers read (checked before they are read) and
// written, and bytes and texts written out for messages. Shared by the description reader, the
// image decoders, the build-time tools and the tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rt {

// Little-endian reads from a span. has() must be asked first; the reads themselves check nothing.
class LittleEndian {
public:
    explicit LittleEndian(std::span<const std::uint8_t> bytes) : b_(bytes) {}
    bool has(std::size_t at, std::size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    std::uint8_t operator[](std::size_t at) const { return b_[at]; }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(b_[at] | (b_[at + 1] << 8)); }
    std::uint32_t u32(std::size_t at) const { return u16(at) | (std::uint32_t{u16(at + 2)} << 16); }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    std::span<const std::uint8_t> span() const { return b_; }

private:
    std::span<const std::uint8_t> b_;
};

// Appends the low `count` bytes of `value`, least significant first, to any container of bytes
// (std::vector<std::uint8_t>, std::string, QByteArray).
template <class Bytes>
void AppendLittleEndian(Bytes &bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<typename Bytes::value_type>((value >> (8 * i)) & 0xFF));
}

// The same written over bytes already there, from `at` on (a size known only afterwards).
template <class Bytes>
void PutLittleEndian(Bytes &bytes, std::size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + std::size_t(i)] = static_cast<typename Bytes::value_type>((value >> (8 * i)) & 0xFF);
}

// "0A"
inline std::string Hex(std::uint8_t b)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[b >> 4], kDigits[b & 0xF]};
}

// "FF CC 31 00"
inline std::string HexBytes(std::span<const std::uint8_t> bytes)
{
    std::string s;
    for (std::uint8_t b : bytes) {
        if (!s.empty())
            s += ' ';
        s += Hex(b);
    }
    return s;
}

// «text», as messages quote a name or a text.
inline std::string Quoted(std::string_view utf8)
{
    return "«" + std::string(utf8) + "»";
}

} // namespace rt
