// The names nearest a mistyped one, for "did you mean".
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace orvanel {

// Optimal string alignment: the edits, swaps of two neighbours among them,
// that turn one text into the other.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The indexes of the names of `names` that `typed` most likely means, in the
// order of `names`: those that begin with it, where at most `most` do; else
// those fewest edits away, when that is two at most and fewer than the name
// has letters, up to `most` of them. None when nothing is near.
std::vector<std::size_t> NearestNames(std::string_view typed, std::span<const std::string_view> names,
                                      std::size_t most = 3);

}  // namespace orvanel
