/*
 * Turns option values into a percentage and a set of locks. ReadAmount takes a whole number
 * bounded by MaxAmount, with one optional trailing percent sign. ReadLocks combines by OR the
 * locks named across every value, each value split at commas.
 */
#include "cli/variation_options.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "bank/patch_variation.h"
#include "bank/whole_number.h"
#include "cli/options.h"

namespace orvanel {

unsigned ReadAmount(const Arguments& arguments, const Option& option) {
  // Value is dereferenced without a test, so the caller must make sure the option was given.
  const std::string value = *arguments.Value(option);
  std::string_view text = value;
  // Only one '%' is removed, so "30%%" is refused.
  if (text.ends_with('%')) text.remove_suffix(1);
  const std::optional<std::uint64_t> amount = ParseWholeNumber(text, MaxAmount);
  if (!amount) throw BadValue(option);
  return static_cast<unsigned>(*amount);
}

PatchLocks ReadLocks(const Arguments& arguments, const Option& option) {
  PatchLocks locks;
  for (const std::string& value : arguments.Values(option)) {
    const std::string_view text = value;
    // Because `start` may equal the size, an empty value or a trailing comma yields an empty name;
    // "a," gives "a" and "".
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t comma = std::min(text.find(',', start), text.size());
      const std::string_view name = text.substr(start, comma - start);
      const std::optional<PatchLocks> bytes = LockedBytes(name);
      if (!bytes) {
        std::string valid;
        // The error spells out every valid lock name, separated by commas.
        for (const std::string_view lock : LockNames()) valid += (valid.empty() ? "" : ", ") + std::string(lock);
        throw UsageError(std::string(option.name) + ": no lock is called '" + std::string(name) + "'; the locks are " +
                         valid);
      }
      locks |= *bytes;
      start = comma + 1;
    }
  }
  return locks;
}

}  // namespace orvanel
