// The byte encodings written once for the whole program: UTF-8 read and written, little-endian
// numbers written, and base64.
#include "base64.h"
#include "bytes.h"
#include "utf8.h"

#include <doctest/doctest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Each row is read with Utf8At at offset 0 and then written back from its code point with
// AppendUtf8, so the row "\xC3\xB1x" checks that reading stops after the two bytes of the
// character and leaves the x alone.
TEST_CASE("UTF-8: each character read with its length, and written back to the same bytes")
{
    struct Row {
        const char *name;
        std::string_view text;
        char32_t c;
        std::size_t length;
    };
    // The "lowest of" rows hold the smallest code point each length can carry; anything smaller in
    // that length is an overlong form, which the next test case expects to be refused.
    const Row rows[] = {
        {"ASCII", "A", U'A', 1},
        {"two bytes", "\xC3\xB1", U'\u00F1', 2},
        {"lowest of two bytes", "\xC2\x80", U'\u0080', 2},
        {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3},
        {"lowest of three bytes", "\xE0\xA0\x80", U'\u0800', 3},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"highest character", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"only the first character", "\xC3\xB1x", U'\u00F1', 2},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        const rt::Utf8Char got = rt::Utf8At(row.text, 0);
        CHECK(got.c == row.c);
        CHECK(got.length == row.length);
        std::string written;
        rt::AppendUtf8(written, row.c);
        CHECK(written == row.text.substr(0, row.length));
    }
}

TEST_CASE("UTF-8: where there is no character, the length is 0")
{
    struct Row {
        const char *name;
        std::string_view text;
    };
    // Every row starts with a sequence that cannot be read as a whole character: a lone or missing
    // continuation byte, an overlong form, a surrogate, or a value past U+10FFFF.
    const Row rows[] = {
        {"end of the text", ""},
        {"continuation byte alone", "\x80x"},
        {"cut short", "\xE2\x82"},
        {"continuation byte missing", "\xC3x"},
        {"overlong two bytes", "\xC0\x80"},
        {"overlong three bytes", "\xE0\x9F\xBF"},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF"},
        {"surrogate", "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"},
        {"lead byte that never leads", "\xF8\x88\x80\x80\x80"},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        CHECK(rt::Utf8At(row.text, 0).length == 0);
    }
    SUBCASE("read from the middle of a text, and past its end")
    {
        // The offset counts bytes: 1 is the lead byte of the two-byte character, 2 is its
        // continuation byte, and 3 is the end of the text.
        const std::string_view text = "a\xC3\xB1";
        CHECK(rt::Utf8At(text, 1).c == U'\u00F1');
        CHECK(rt::Utf8At(text, 2).length == 0); // a continuation byte
        CHECK(rt::Utf8At(text, 3).length == 0);
    }
}

TEST_CASE("little-endian numbers: least significant byte first, appended or written over")
{
    std::vector<std::uint8_t> bytes;
    rt::AppendLittleEndian(bytes, 0x12345678, 4);
    rt::AppendLittleEndian(bytes, 0xABCD, 2);
    // With a width of 3, the bytes CC DD EE are written and the top byte FF is dropped.
    rt::AppendLittleEndian(bytes, 0xFFEEDDCC, 3); // only the low bytes
    CHECK(rt::HexBytes(bytes) == "78 56 34 12 CD AB CC DD EE");
    // This overwrites bytes 1 and 2 in place, turning 56 34 into 02 01, and the size stays the
    // same.
    rt::PutLittleEndian(bytes, 1, 0x0102, 2);
    CHECK(rt::HexBytes(bytes) == "78 02 01 12 CD AB CC DD EE");
    std::string text = "BM";
    rt::AppendLittleEndian(text, 0x80FF, 2); // into text, bytes above 0x7F too
    CHECK(text == std::string_view("BM\xFF\x80", 4));
    // The bytes 78 02 01 12 at offset 0 read back as 0x12010278.
    CHECK(rt::LittleEndian({bytes.data(), bytes.size()}).u32(0) == 0x12010278);
}

TEST_CASE("base64: three bytes make four letters, a short end is padded with =")
{
    struct Row {
        std::string_view bytes;
        std::string_view base64;
    };
    // For "fo" (0x66 0x6F), the 16 bits give the letters 25, 38 and 60, that is Z, m and 8, with
    // the last one padded out by zero bits, and a single = makes up the group of four.
    const Row rows[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE\xFD", "//79"},               // the last two letters, and bytes above 0x7F
        {std::string_view("\0\0", 2), "AAA="}, // zeros are bytes like any other
    };
    for (const Row &row : rows) {
        CAPTURE(row.bytes);
        CHECK(rt::Base64(row.bytes) == row.base64);
    }
}
