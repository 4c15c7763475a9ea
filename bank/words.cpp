/*
 * Builds message text from counts, lists and quoted input, and compares names with only ASCII
 * letters folded; each function returns a fresh string.
 */
#include "bank/words.h"

#include <algorithm>

namespace orvanel {

// Only 1 is singular: Plural(0, "bank") gives "0 banks".
std::string Plural(std::uint64_t count, std::string_view one, std::string_view many) {
  std::string text = std::to_string(count) + " ";
  if (count == 1) return text.append(one);
  return many.empty() ? text.append(one).append("s") : text.append(many);
}

std::string Quoted(std::string_view text) { return std::string("'").append(text).append("'"); }

std::string QuotedStartOf(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size(); ++end) {
    // Continuation bytes (10xxxxxx) are not counted, so with count 2, "héllo" stops at byte 3 and
    // gives 'hé...'.
    const bool starts_character = (text[end] & 0xC0) != 0x80;
    if (starts_character && seen++ == count) break;
  }
  return end == text.size() ? Quoted(text) : Quoted(std::string(text.substr(0, end)) + "...");
}

std::string Joined(std::span<const std::string> items, std::string_view separator) {
  std::string text;
  for (const std::string& item : items) {
    // Comparing addresses, not values, puts the separator before each item but the first, even
    // among repeats.
    if (&item != items.data()) text.append(separator);
    text += item;
  }
  return text;
}

std::string Listed(std::span<const std::string> items, std::string_view last) {
  // Zero or one item has no last pair, so this gives "" or that one item.
  if (items.size() < 2) return Joined(items);
  return Joined(items.first(items.size() - 1)).append(last).append(items.back());
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// Only A to Z are folded; any other byte must match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool StartsWithLetters(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameLetters(text.substr(0, prefix.size()), prefix);
}

}  // namespace orvanel
