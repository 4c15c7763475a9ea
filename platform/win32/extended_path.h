// A path in the form that MAX_PATH does not limit, for files that the
// program makes beside one the user names.
#pragma once

#include <string>

namespace orvanel {

// `path` whole: "\\?\C:\folder\name", so that a name made longer than the
// user's (a temporary file's, a lock's) fits wherever the user's does. A
// device's name stays as it is.
std::wstring ExtendedPath(const std::wstring& path);

}  // namespace orvanel
