/*
 * Stores each option's values under its name, a later Give replacing earlier ones, and reads them
 * back by the option's name.
 */
#include "cli/arguments.h"

namespace orvanel {

CommandError BadValue(const Option& option) {
  return UsageError(std::string(option.name) + " takes " + std::string(option.takes));
}

void Arguments::Give(const Option& option, std::vector<std::string> values) { given_[option.name] = std::move(values); }

std::optional<std::string> Arguments::Value(const Option& option) const {
  const auto found = given_.find(option.name);
  // A switch has no values, so only Has tells whether it was given; of several values, the last
  // one counts.
  if (found == given_.end() || found->second.empty()) return std::nullopt;
  return found->second.back();
}

std::vector<std::string> Arguments::Values(const Option& option) const {
  const auto found = given_.find(option.name);
  return found == given_.end() ? std::vector<std::string>{} : found->second;
}

}  // namespace orvanel
