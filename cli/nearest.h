// The name nearest a mistyped one, for "did you mean".
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace orvanel {

// Optimal string alignment: the edits, swaps of two neighbours among them,
// that turn one text into the other.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The index of the name of `names` nearest `typed`, when one is near enough
// (two edits, and fewer than the name has letters).
std::optional<std::size_t> Nearest(std::string_view typed, std::span<const std::string_view> names);

}  // namespace orvanel
