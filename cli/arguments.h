// A command's arguments as its command line gave them: the plain arguments in
// order, and the values of the options it takes, each option one row.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_error.h"

namespace orvanel {

struct Option {
  std::string_view name;   // "--seed"
  std::string_view value;  // what it takes, as help shows it: "N"; empty for a switch
  std::string_view takes;  // the values it takes, for the message when one is bad or missing
  std::string_view help;   // one line, with the default
  bool repeats = false;    // may be given more than once; every value is kept, in order
};

// "--seed takes a whole number from 0 to 18446744073709551615": a usage error.
CommandError BadValue(const Option& option);

class Arguments {
 public:
  std::vector<std::string> plain;

  void Give(const Option& option, std::vector<std::string> values);
  bool Has(const Option& option) const { return given_.contains(option.name); }
  // The option's value, when it is given.
  std::optional<std::string> Value(const Option& option) const;
  // Every value of an option that repeats, in the order given.
  std::vector<std::string> Values(const Option& option) const;

 private:
  std::map<std::string_view, std::vector<std::string>, std::less<>> given_;  // a switch's values are empty
};

}  // namespace orvanel
