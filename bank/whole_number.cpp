/*
 * Parses decimal text with std::from_chars, which refuses empty text, signs, spaces, trailing
 * characters, overflow and values above max alike.
 */
#include "bank/whole_number.h"

#include <charconv>

namespace orvanel {

std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t max) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number > max) return std::nullopt;
  return number;
}

}  // namespace orvanel
