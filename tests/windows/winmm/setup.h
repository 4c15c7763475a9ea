// The stand-in's ports as the test's setup file names them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvanel::stand_in {

struct PortSetup {
  std::wstring name;
  bool busy = false;                        // another program holds it
  std::optional<std::size_t> unplug_after;  // messages
};

struct Setup {
  std::vector<PortSetup> outputs;
  std::vector<PortSetup> inputs;
};

// Read once, from the folder the environment names; no ports without one.
const Setup& TheSetup();

}  // namespace orvanel::stand_in
