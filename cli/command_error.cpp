#include "cli/command_error.h"

#include <iostream>

namespace orvanel {

void Note(std::string_view text) { std::cerr << "orvanel-bank: " << text << "\n"; }

}  // namespace orvanel
