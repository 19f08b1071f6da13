// Build-time tool: splits an icon file into the raw resources that a Windows resource
// script lists one by one, so that the images get numbers of our choosing.
//
//   torvalen_rcicons IN.ico FIRST_ID GROUP_OUT IMAGE_OUT...
//
// Each IMAGE_OUT receives one image as it stands in the file (an RT_ICON resource), in
// file order, numbered FIRST_ID, FIRST_ID + 1, ...; GROUP_OUT receives the group
// directory (RT_GROUP_ICON) that names them by those numbers. There must be exactly as
// many IMAGE_OUTs as images in the file.
#include "bytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void Fail(const std::string &why)
{
    std::fprintf(stderr, "torvalen_rcicons: %s\n", why.c_str());
    std::exit(1);
}

Bytes Read(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(std::string("cannot read ") + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Write(const char *path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        Fail(std::string("cannot write ") + path);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fputs("usage: torvalen_rcicons IN.ico FIRST_ID GROUP_OUT IMAGE_OUT...\n", stderr);
        return 2;
    }
    const Bytes file = Read(argv[1]);
    const rt::LittleEndian ico(file);
    char *end = nullptr;
    const long firstId = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || firstId < 1)
        Fail("bad FIRST_ID");
    const int outputs = argc - 4;

    if (!ico.has(0, 6) || ico.u16(0) != 0 || ico.u16(2) != 1)
        Fail("not an icon file");
    const unsigned count = ico.u16(4);
    if (count != unsigned(outputs))
        Fail("the file holds " + std::to_string(count) + " images, " + std::to_string(outputs) + " outputs given");
    if (firstId + long(count) - 1 > 0xFFFF)
        Fail("resource numbers past 65535");
    if (!ico.has(6, 16 * std::size_t(count)))
        Fail("truncated directory");

    // The group directory repeats each 16-byte file entry except that the last field,
    // the image's offset in the file (4 bytes), becomes its resource number (2 bytes).
    Bytes group(file.begin(), file.begin() + 6);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * std::size_t(i);
        const std::uint32_t size = ico.u32(entry + 8), offset = ico.u32(entry + 12);
        if (!ico.has(offset, size))
            Fail("image " + std::to_string(i) + " runs past the end of the file");
        group.insert(group.end(), file.begin() + std::ptrdiff_t(entry), file.begin() + std::ptrdiff_t(entry + 12));
        rt::AppendLittleEndian(group, std::uint32_t(firstId + long(i)), 2);
        Write(argv[4 + i], Bytes(file.begin() + offset, file.begin() + offset + size));
    }
    Write(argv[3], group);
    return 0;
}
