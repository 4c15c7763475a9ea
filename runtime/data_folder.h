// Where the user's own data of the program lives on this system: the
// backups that every send takes. Nothing is written there but by intent.
#pragma once

#include <optional>
#include <string>

namespace orvanel {

// The program's folder in the user's data folder, in UTF-8:
// $XDG_DATA_HOME/orvanel (~/.local/share/orvanel) on Linux,
// %LOCALAPPDATA%\Orvanel on Windows; nothing where the system names none.
// It need not exist yet.
std::optional<std::string> UserDataFolder();

}  // namespace orvanel
