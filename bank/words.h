// The small turns of phrase that every program's messages share: a count
// with its noun, a list in words, names compared as a person reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orvanel {

// "1 patch", "64 patches"; `many` where the plural is not `one` and "s".
std::string Plural(std::uint64_t count, std::string_view one, std::string_view many = {});

// "a, b, c"; with `last` between the last two, "a, b and c".
std::string Joined(std::span<const std::string> items, std::string_view separator = ", ");
std::string Listed(std::span<const std::string> items, std::string_view last = " and ");

// "'text'", as a message quotes what it was given.
std::string Quoted(std::string_view text);
// Quoted, but past `count` characters (each of however many UTF-8 bytes) cut
// with "...": a message never repeats a megabyte it was given.
std::string QuotedStartOf(std::string_view text, std::size_t count);

// ASCII letters in lower case, everything else as it is.
char LowerAscii(char c);
std::string LowerAscii(std::string_view text);
// Equal but for the case of ASCII letters: "I23" and "i23".
bool SameLetters(std::string_view a, std::string_view b);
// `text` begins with `prefix`, but for the case of ASCII letters.
bool StartsWithLetters(std::string_view text, std::string_view prefix);

}  // namespace orvanel
