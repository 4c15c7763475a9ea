// The program's version, as the window's label and the command-line tool show it.
// The build takes the version's number from here too (CMakeLists.txt), so the
// text keeps its form: "vMAJOR.MINOR (date)".
#pragma once

#include <string_view>

namespace orvanel {

inline constexpr std::string_view VersionText = "v1.50 (08-Oct-03)";

}  // namespace orvanel
