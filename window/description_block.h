// The window description, encoded at build time from torvalen.frm by torvalen_frmc.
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
