/*
 * Picks a port by what the user wrote: a whole number counts from 1, an exact name gives that one,
 * and otherwise every name that holds it, case aside, is a match.
 */
#include "midi/port_choice.h"

#include <algorithm>

#include "bank/whole_number.h"
#include "bank/words.h"

namespace orvanel {

PortChoice ChoosePort(std::span<const std::string> names, std::string_view wanted) {
  if (const std::optional<std::uint64_t> number = ParseWholeNumber(wanted)) {
    // A number out of 1..size matches nothing and is never tried as a name: "3" with two ports
    // gives no match.
    if (*number >= 1 && *number <= names.size()) return {{static_cast<std::size_t>(*number - 1)}};
    return {};
  }
  const auto whole = std::find(names.begin(), names.end(), wanted);
  if (whole != names.end()) return {{static_cast<std::size_t>(whole - names.begin())}};
  PortChoice choice;
  const std::string part = LowerAscii(wanted);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // An empty `wanted` matches no name this way, though it lies within every one.
    if (!part.empty() && LowerAscii(names[i]).find(part) != std::string::npos) choice.matches.push_back(i);
  }
  return choice;
}

}  // namespace orvanel
