// Build-time tool: splits an icon file into the raw resources that a Windows resource
// script lists one by one, so that the images get numbers of our choosing.
//
//   torvalen_rcicons IN.ico FIRST_ID GROUP_OUT IMAGE_OUT...
//
// Each IMAGE_OUT receives one image as it stands in the file (an RT_ICON resource), in
// file order, numbered FIRST_ID, FIRST_ID + 1, ...; GROUP_OUT receives the group
// directory (RT_GROUP_ICON) that names them by those numbers. There must be exactly as
// many IMAGE_OUTs as images in the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

unsigned U16(const Bytes &b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t U32(const Bytes &b, std::size_t at) { return U16(b, at) | std::uint32_t(U16(b, at + 2)) << 16; }

void Put16(Bytes &b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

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
    const Bytes ico = Read(argv[1]);
    char *end = nullptr;
    const long firstId = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || firstId < 1)
        Fail("bad FIRST_ID");
    const int outputs = argc - 4;

    if (ico.size() < 6 || U16(ico, 0) != 0 || U16(ico, 2) != 1)
        Fail("not an icon file");
    const unsigned count = U16(ico, 4);
    if (count != unsigned(outputs))
        Fail("the file holds " + std::to_string(count) + " images, " + std::to_string(outputs) + " outputs given");
    if (firstId + long(count) - 1 > 0xFFFF)
        Fail("resource numbers past 65535");
    if (ico.size() < 6 + 16 * std::size_t(count))
        Fail("truncated directory");

    // The group directory repeats each 16-byte file entry except that the last field,
    // the image's offset in the file (4 bytes), becomes its resource number (2 bytes).
    Bytes group(ico.begin(), ico.begin() + 6);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * std::size_t(i);
        const std::uint32_t size = U32(ico, entry + 8), offset = U32(ico, entry + 12);
        if (offset > ico.size() || size > ico.size() - offset)
            Fail("image " + std::to_string(i) + " runs past the end of the file");
        group.insert(group.end(), ico.begin() + std::ptrdiff_t(entry), ico.begin() + std::ptrdiff_t(entry + 12));
        Put16(group, unsigned(firstId + long(i)));
        Write(argv[4 + i], Bytes(ico.begin() + offset, ico.begin() + offset + size));
    }
    Write(argv[3], group);
    return 0;
}
