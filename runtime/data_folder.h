// Where the user's own data of the program lives on this system: the
// backups that every send takes. Nothing is written there but by intent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvanel {

// The program's folder in the user's data folder, in UTF-8:
// $XDG_DATA_HOME/orvanel (~/.local/share/orvanel) on Linux,
// %LOCALAPPDATA%\Orvanel on Windows; nothing where the system names none.
// It need not exist yet.
std::optional<std::string> UserDataFolder();

// Where the folder `name` in it is, as the help tells it, for "backups":
// "$XDG_DATA_HOME/orvanel/backups (~/.local/share/orvanel/backups where
// XDG_DATA_HOME is not set)".
std::string DataFolderWhere(std::string_view name);
// The variable of the environment that moves it: "XDG_DATA_HOME".
std::string_view DataFolderVariable();

}  // namespace orvanel
