/*
 * Parses the Seed field with std::from_chars in decimal.
 */
#include "web/seed_text.h"

#include <charconv>

namespace orvanel {

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  // Empty text, trailing characters such as "12a" and out-of-range numbers all give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

}  // namespace orvanel
