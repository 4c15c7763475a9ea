// Windows' own words for a system error code.
#pragma once

#include <string>

#include "runtime/in_out_error.h"

namespace orvanel {

// The system's message for `code` in UTF-8, without its closing full stop and
// line break; "error N" when the system has none.
std::string SystemMessage(unsigned long code);

// The I/O error for GetLastError(): Windows' own code, unmapped, with its
// words.
EInOutError LastSystemError();

}  // namespace orvanel
