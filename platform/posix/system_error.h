// POSIX errors in the words of the platform's I/O errors.
#pragma once

#include <optional>

#include "runtime/in_out_error.h"

namespace orvanel {

// The I/O error code under which a POSIX errno value is reported: Windows'
// number for the same failure, so that the texts describe what went wrong;
// none where Windows has no such failure.
std::optional<int> InOutCodeFromErrno(int errno_value);

// The I/O error for `errno_value`, with the system's words for it. One that
// has no code of Windows' is told in those words alone, under the negated
// errno value, which no Windows code is.
EInOutError SystemError(int errno_value);

}  // namespace orvanel
