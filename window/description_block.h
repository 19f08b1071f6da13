// The window description, compiled at build time from torvalen.layout by torvalen_layoutc.
#pragma once

#include <cstddef>
#include <span>

namespace torvalen {

extern const unsigned char kTorvalenDescription[];
extern const std::size_t kTorvalenDescriptionSize;

inline std::span<const unsigned char> DescriptionBlock()
{
    return {kTorvalenDescription, kTorvalenDescriptionSize};
}

} // namespace torvalen
