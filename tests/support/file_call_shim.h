// A run of orvanel-bank with the file-call shim loaded (file_call_shim.cpp):
// its variables say what the shim takes away or does.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "support/tool_process.h"

namespace orvanel::testing {

// `variables` for the shim, "ORVANEL_SHIM_NO_TMPFILE=1" and the like. The
// sanitizers, which want to come first of all libraries, are told that the
// shim comes before them.
inline RunSetup WithShim(std::vector<std::string> variables) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  variables.push_back("LD_PRELOAD=" ORVANEL_FILE_CALL_SHIM);
  variables.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                      "verify_asan_link_order=0");
  return {variables, {}};
}

// How a temporary file is made: unnamed where the file system offers it, as
// on ext4 and tmpfs, or hidden with a name where it does not.
struct TemporaryKind {
  const char* name;
  RunSetup setup;
};
inline std::vector<TemporaryKind> BothTemporaryKinds(const std::vector<std::string>& variables = {}) {
  std::vector<std::string> named = variables;
  named.push_back("ORVANEL_SHIM_NO_TMPFILE=1");
  return {{"unnamed", WithShim(variables)}, {"named", WithShim(named)}};
}

}  // namespace orvanel::testing
