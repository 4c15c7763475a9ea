// A whole number as people write it for every program: a seed, an amount, a
// count of milliseconds, a port's or a backup's number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvanel {

// A whole number in decimal and nothing more, up to `max`; nothing otherwise.
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t max = UINT64_MAX);

}  // namespace orvanel
