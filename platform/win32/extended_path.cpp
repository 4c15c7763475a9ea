/*
 * Turns a path into its whole extended-length form, unless it is already in that form or names a
 * device.
 */
#include "platform/win32/extended_path.h"

#include <windows.h>

namespace orvanel {

std::wstring ExtendedPath(const std::wstring& path) {
  if (path.starts_with(LR"(\\?\)")) return path;
  // The first call gives the length with the terminator, and the second the length written without
  // it, so the resize drops the NUL.
  std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  full.resize(GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  if (full.empty() || full.starts_with(LR"(\\.\)")) return path;           // a device's name: no file's
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);  // \\server\share
  return LR"(\\?\)" + full;
}

}  // namespace orvanel
