#include "runtime/data_folder.h"

#include <cstdlib>
#include <string_view>

namespace orvanel {

std::optional<std::string> UserDataFolder() {
  // The XDG base directories: a relative path is no path there, and is passed over.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && data_home[0] == '/') return std::string(data_home) + "/orvanel";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/orvanel";
  return std::nullopt;
}

}  // namespace orvanel
