/*
 * The program's data folder: Orvanel under the folder that LOCALAPPDATA names, as a path and as
 * text for the user.
 */
#include "runtime/data_folder.h"

#include <windows.h>

#include "platform/win32/utf16.h"

namespace orvanel {

std::optional<std::string> UserDataFolder() {
  wchar_t folder[MAX_PATH];
  const DWORD size = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
  // Zero means the variable is unset; MAX_PATH or more is the length it needs, not what was
  // copied.
  if (size == 0 || size >= MAX_PATH) return std::nullopt;
  return Utf8(std::wstring_view(folder, size)) + "\\Orvanel";
}

std::string DataFolderWhere(std::string_view name) { return std::string("%LOCALAPPDATA%\\Orvanel\\").append(name); }

std::string_view DataFolderVariable() { return "LOCALAPPDATA"; }

}  // namespace orvanel
