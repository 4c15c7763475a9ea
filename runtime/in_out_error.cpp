/*
 * Builds the I/O errors that file input and output raise, pairing a numeric code with its shown
 * text and keeping the system's own words beside it. InSystemWords shows those words in place of a
 * code's text.
 */
#include "runtime/in_out_error.h"

namespace orvanel {

EInOutError::EInOutError(int code, std::string system_text)
    : EInOutError(code, InOutErrorText(code), std::move(system_text)) {}

EInOutError::EInOutError(int code, const std::string& shown, std::string system_text)
    : std::runtime_error(shown), code_(code), system_text_(std::move(system_text)) {}

EInOutError EInOutError::InSystemWords(int code, std::string system_text) {
  // The system's words become both the shown text and the stored system text, so what() and
  // SystemText agree.
  const std::string shown = system_text;
  return {code, shown, std::move(system_text)};
}

std::string InOutErrorText(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

}  // namespace orvanel
