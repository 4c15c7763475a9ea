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

std::string DataFolderWhere(std::string_view name) {
  return std::string("$XDG_DATA_HOME/orvanel/")
      .append(name)
      .append(" (~/.local/share/orvanel/")
      .append(name)
      .append(" where XDG_DATA_HOME is not set)");
}

std::string_view DataFolderVariable() { return "XDG_DATA_HOME"; }

}  // namespace orvanel
