// The I/O error that raw file input and output raise: a numeric code and its
// text, as the window shows them, and the system's own words for the failure.
#pragma once

#include <stdexcept>
#include <string>

namespace orvanel {

class EInOutError : public std::runtime_error {
 public:
  // `system_text`: what the system said, where it said something.
  explicit EInOutError(int code, std::string system_text = {});
  // A failure that none of the platform's I/O error codes describes: `code`
  // tells it apart, and the text shown is the system's own.
  static EInOutError InSystemWords(int code, std::string system_text);
  int ErrorCode() const { return code_; }
  // The system's words, or the code's text where the system gave none.
  std::string SystemText() const { return system_text_.empty() ? what() : system_text_; }

 private:
  EInOutError(int code, const std::string& shown, std::string system_text);

  int code_;
  std::string system_text_;
};

// The text shown for an I/O error code.
std::string InOutErrorText(int code);

}  // namespace orvanel
