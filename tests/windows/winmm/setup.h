// The stand-in's ports as the test's setup file names them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "support/virtual_interface.h"
#include "support/virtual_jd800.h"

namespace orvanel::stand_in {

struct PortSetup {
  std::wstring name;
  bool busy = false;                        // another program holds it
  std::optional<std::size_t> unplug_after;  // messages
};

// The JD-800 behind a pair of ports, numbered from 1: what leaves the output
// reaches its MIDI IN, and its MIDI OUT plays into the input.
struct Jd800Setup {
  std::size_t output = 0;
  std::size_t input = 0;
  testing::VirtualJd800::Setup instrument;
  testing::VirtualInterface::Faults faults;  // of the interface between the ports and the instrument
};

struct Setup {
  std::vector<PortSetup> outputs;
  std::vector<PortSetup> inputs;
  std::optional<Jd800Setup> jd800;
};

// Read once, from the folder the environment names; no ports without one.
const Setup& TheSetup();

// The file `name` in that folder; empty without one.
std::wstring FolderFile(const wchar_t* name);

}  // namespace orvanel::stand_in
