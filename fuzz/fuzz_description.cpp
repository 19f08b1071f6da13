// The window-description reader on any bytes: a Description, or the BadDescription error and
// nothing else; and what it decodes, the writer encodes back to the very same bytes.
#include "description_format.h"
#include "require.h"
#include "runtime_error.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> block(data, size);
    rt::Description d;
    try {
        d = rt::DecodeDescription(block);
    } catch (const rt::RuntimeError &e) {
        FUZZ_REQUIRE(e.number() == rt::ErrorNumber::BadDescription, "error %d: %s", e.code(), e.what());
        FUZZ_REQUIRE(e.description().size() > 0, "an error without words");
        return 0;
    }
    std::vector<std::uint8_t> again;
    try {
        again = rt::EncodeDescription(d);
    } catch (const rt::EncodeError &e) {
        FUZZ_REQUIRE(false, "decoded but cannot be written back (object %d): %s", e.object(), e.what());
    }
    FUZZ_REQUIRE(again.size() == size && std::equal(again.begin(), again.end(), data),
                 "written back as %zu different bytes from %zu", again.size(), size);
    return 0;
}
