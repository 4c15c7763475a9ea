// A seed as the page's Seed field holds it: a whole number from 0 to
// 18446744073709551615 in decimal, as `--seed` takes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvanel {

// Nothing for any other text.
std::optional<std::uint64_t> ParseSeed(std::string_view text);

}  // namespace orvanel
