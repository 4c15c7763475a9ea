// One line on standard error that rewrites itself, for a person at a
// terminal; without one it shows nothing.
#pragma once

#include <iostream>
#include <string>

namespace orvanel {

class ProgressLine {
 public:
  explicit ProgressLine(bool shown) : shown_(shown) {}
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Blanks over what a longer line left, rather than an escape sequence that
  // a console of Windows before 10 prints as it is.
  void Show(const std::string& text) {
    if (!shown_) return;
    std::cerr << '\r' << text << std::string(drawn_ > text.size() ? drawn_ - text.size() : 0, ' ') << std::flush;
    drawn_ = text.size();
  }
  void Clear() {
    if (drawn_ != 0) std::cerr << '\r' << std::string(drawn_, ' ') << '\r' << std::flush;
    drawn_ = 0;
  }

 private:
  bool shown_;
  std::size_t drawn_ = 0;  // characters of the line on the screen
};

}  // namespace orvanel
