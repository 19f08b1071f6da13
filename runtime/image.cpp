/*
 * Decodes BMP pictures and ICO icons from raw bytes into straight 0xAARRGGBB images, top row
 * first, and gives an empty result for anything it does not take. ReadDibHeader checks the info
 * header that both formats share. Pixel reads one colour from a row, through PaletteEntry where
 * the depth indexes a palette. DecodeBmp walks a whole file's rows. DecodeIco walks an ICO
 * directory, decodes each entry with DecodeIconDib (colour rows plus a 1-bit mask), and keeps one
 * image per size.
 */
#include "image.h"

#include "bytes.h"

#include <map>
#include <utility>

namespace rt {
namespace {

using Bytes = LittleEndian;

// Packs the channels into an opaque 0xAARRGGBB value; Rgb(0x12, 0x34, 0x56) gives 0xFF123456.
constexpr std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

constexpr std::uint32_t kInfoHeaderSize = 40; // BITMAPINFOHEADER; larger versions extend it
// ReadDibHeader lets heights reach twice this because an icon's stored height covers its colour
// rows and its mask together; DecodeBmp cuts plain pictures back to kMaxSide.
constexpr std::int32_t kMaxSide = 1 << 14;    // far beyond any picture or icon of a form

// Rows are padded to whole 32-bit words: 3 pixels of 24 bits take (72 + 31) / 32 * 4 = 12 bytes,
// and 5 pixels of 1 bit take 4.
std::size_t Stride(std::int64_t width, int bits)
{
    return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

// The BITMAPINFOHEADER fields the decoders need, checked.
struct DibHeader {
    std::int32_t width = 0, height = 0; // height as stored: negative means top row first
    int bits = 0;
    std::uint32_t colours = 0;
    std::int32_t dpmX = 0, dpmY = 0;
};

// A header larger than 40 bytes is accepted only if all of it lies inside the bytes. Just one
// plane (the u16 at 12) is taken, and only compression 0. The depth must be 1, 4, 8, 24 or 32, so
// 16 bits fails.
bool ReadDibHeader(const Bytes &b, std::size_t at, DibHeader &h)
{
    if (!b.has(at, kInfoHeaderSize))
        return false;
    const std::uint32_t size = b.u32(at);
    if (size < kInfoHeaderSize || !b.has(at, size))
        return false;
    h.width = b.i32(at + 4);
    h.height = b.i32(at + 8);
    h.bits = static_cast<int>(b.u16(at + 14));
    const std::uint32_t compression = b.u32(at + 16);
    h.dpmX = b.i32(at + 24);
    h.dpmY = b.i32(at + 28);
    h.colours = b.u32(at + 32);
    if (b.u16(at + 12) != 1 || compression != 0)
        return false;
    if (h.width <= 0 || h.width > kMaxSide || h.height == 0 || h.height < -kMaxSide || h.height > 2 * kMaxSide)
        return false;
    return h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 24 || h.bits == 32;
}

// Palette entries are stored blue, green, red and one unused byte, 4 bytes each.
std::uint32_t PaletteEntry(const Bytes &b, std::size_t palette, std::uint32_t index)
{
    const std::size_t at = palette + 4 * std::size_t{index};
    return Rgb(b[at + 2], b[at + 1], b[at]);
}

// One pixel of a bottom-up or top-down row of `bits` per pixel; colour bitmaps only.
std::uint32_t Pixel(const Bytes &b, std::size_t row, int x, int bits, std::size_t palette, std::uint32_t colours, bool &bad)
{
    // For 24 and 32 bits the bytes are blue, green, red; any fourth byte is ignored here, so the
    // result is always opaque.
    switch (bits) {
    case 24:
    case 32: {
        const std::size_t at = row + std::size_t(x) * (bits / 8);
        return Rgb(b[at + 2], b[at + 1], b[at]);
    }
    default: {
        const int perByte = 8 / bits;
        const std::uint8_t byte = b[row + std::size_t(x / perByte)];
        // Pixels fill a byte from its high bits down. At 4 bits, x = 3 reads byte 1 with a shift
        // of 8 - 4 * 2 = 0, the low nibble; x = 2 reads byte 1 with a shift of 4, the high nibble.
        const std::uint32_t index = (byte >> (8 - bits * (x % perByte + 1))) & ((1u << bits) - 1);
        // An index past the listed colours sets `bad` and yields 0. The caller finishes its loop
        // and then discards the whole image.
        if (index >= colours) {
            bad = true;
            return 0;
        }
        return PaletteEntry(b, palette, index);
    }
    }
}

// An icon image: header, palette, colour rows, then the 1-bit mask (1 = transparent).
Image DecodeIconDib(const Bytes &b, std::size_t at, int &depth)
{
    DibHeader h;
    // The stored height must be positive and even, since its two halves are the colour rows and
    // the mask rows.
    if (!ReadDibHeader(b, at, h) || h.height <= 0 || h.height % 2 != 0)
        return {};
    const int width = h.width, height = h.height / 2;
    const std::uint32_t colours = h.bits <= 8 ? (h.colours ? h.colours : 1u << h.bits) : 0;
    if (colours > 256)
        return {};
    // The palette follows the info header, whose size is its own first field.
    const std::size_t palette = at + b.u32(at);
    const std::size_t pixels = palette + 4 * std::size_t{colours};
    const std::size_t stride = Stride(width, h.bits), maskStride = Stride(width, 1);
    const std::size_t mask = pixels + stride * height;
    if (!b.has(palette, 4 * std::size_t{colours}) || !b.has(pixels, stride * height) ||
        !b.has(mask, maskStride * height))
        return {};

    // 32-bit images carry their own alpha; the mask only counts where all of it is zero.
    bool ownAlpha = false;
    // A single nonzero alpha byte anywhere switches the image to its own alpha channel; otherwise
    // the mask decides transparency.
    if (h.bits == 32)
        for (int y = 0; y < height && !ownAlpha; ++y)
            for (int x = 0; x < width && !ownAlpha; ++x)
                ownAlpha = b[pixels + stride * y + 4 * std::size_t(x) + 3] != 0;

    Image image{width, height, 0, 0, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    bool bad = false;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so output row y reads stored row height - 1 - y, both for
        // colours and for the mask.
        const std::size_t row = pixels + stride * (height - 1 - y);
        const std::size_t maskRow = mask + maskStride * (height - 1 - y);
        std::uint32_t *line = image.pixels.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t colour = Pixel(b, row, x, h.bits, palette, colours, bad);
            int alpha;
            if (ownAlpha)
                alpha = b[row + 4 * std::size_t(x) + 3];
            else
                alpha = (b[maskRow + std::size_t(x / 8)] & (0x80 >> (x % 8))) ? 0 : 255;
            line[x] = (colour & 0x00FFFFFFu) | (std::uint32_t(alpha) << 24);
        }
    }
    if (bad)
        return {};
    // `depth` is written only when the decode succeeds.
    depth = h.bits;
    return image;
}

} // namespace

Image DecodeBmp(std::span<const std::uint8_t> file)
{
    const Bytes b(file);
    constexpr std::size_t kFileHeaderSize = 14;
    if (!b.has(0, kFileHeaderSize) || b[0] != 'B' || b[1] != 'M')
        return {};
    DibHeader h;
    // Top-down files store a negative height, which ReadDibHeader already bounds at -kMaxSide.
    if (!ReadDibHeader(b, kFileHeaderSize, h) || h.height > kMaxSide)
        return {};
    const bool topDown = h.height < 0;
    const int width = h.width, height = topDown ? -h.height : h.height;
    // 1, 4 and 8 bits index a palette of 4-byte entries after the header; a file may list
    // fewer colours than the depth allows, and no pixel may point past them.
    const std::uint32_t colours = h.bits <= 8 ? (h.colours ? h.colours : 1u << h.bits) : 0;
    // For 24 and 32 bits, colours is 0 and the limit is 0, so this test passes.
    if (colours > (h.bits <= 8 ? 1u << h.bits : 0u))
        return {};
    const std::size_t palette = kFileHeaderSize + b.u32(kFileHeaderSize);
    // The pixel data's offset comes from the file header (byte 10), not from the palette's end.
    const std::size_t pixels = b.u32(10), stride = Stride(width, h.bits);
    if (!b.has(palette, 4 * std::size_t{colours}) || !b.has(pixels, stride * height))
        return {};

    Image image{width, height, 0, 0, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    bool bad = false;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = pixels + stride * (topDown ? y : height - 1 - y);
        std::uint32_t *line = image.pixels.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            line[x] = Pixel(b, row, x, h.bits, palette, colours, bad);
    }
    if (bad)
        return {};
    // A zero or negative resolution is stored as 0, meaning that the file gives none.
    image.dotsPerMetreX = h.dpmX > 0 ? h.dpmX : 0;
    image.dotsPerMetreY = h.dpmY > 0 ? h.dpmY : 0;
    return image;
}

std::vector<Image> DecodeIco(std::span<const std::uint8_t> file)
{
    const Bytes b(file);
    // The ICO header holds a reserved 0, type 1 (icon) and the entry count; 16-byte directory
    // entries follow it.
    if (!b.has(0, 6) || b.u16(0) != 0 || b.u16(2) != 1)
        return {};
    const std::uint32_t count = b.u16(4);
    if (count == 0 || !b.has(6, 16 * std::size_t{count}))
        return {};

    struct Kept {
        Image image;
        int depth;
    };
    std::map<std::pair<int, int>, Kept> bySize; // the deepest image of each size
    std::vector<std::pair<int, int>> order;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * std::size_t{i};
        // Each entry gives its image's byte length at +8 and its file offset at +12. The image is
        // decoded from its own slice, so header offsets count from that slice's start.
        const std::size_t length = b.u32(entry + 8), offset = b.u32(entry + 12);
        if (!b.has(offset, length))
            return {};
        int depth = 0;
        Image image = DecodeIconDib(Bytes(file.subspan(offset, length)), 0, depth);
        if (image.empty())
            return {}; // a PNG image or a damaged one: the whole file or nothing
        const std::pair<int, int> size{image.width, image.height};
        auto found = bySize.find(size);
        // A size met again takes the deeper image but keeps its first place in `order`. At equal
        // depth, the first image stays.
        if (found == bySize.end()) {
            bySize.emplace(size, Kept{std::move(image), depth});
            order.push_back(size);
        } else if (depth > found->second.depth) {
            found->second = Kept{std::move(image), depth};
        }
    }
    std::vector<Image> images;
    for (const auto &size : order)
        images.push_back(std::move(bySize.at(size).image));
    return images;
}

} // namespace rt
