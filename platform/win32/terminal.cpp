#include "runtime/terminal.h"

#include <iostream>
#include <windows.h>

#include "platform/win32/utf16.h"

namespace orvanel {
namespace {

// A console, not a file or a pipe, nor the NUL device, which the C
// runtime's isatty counts as a terminal.
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

bool StdinIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }
bool StderrIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

std::optional<std::string> Ask(std::string_view question, Interrupts& interrupts) {
  std::cerr << question << std::flush;
  // Ctrl-C ends a console read with nothing read; the handler has marked it.
  std::wstring line;
  for (;;) {
    wchar_t buffer[256];
    DWORD got = 0;
    if (!ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), buffer, 256, &got, nullptr) || interrupts.Interrupted()) {
      std::cerr << "\n";
      return std::nullopt;
    }
    if (got == 0) return std::nullopt;
    line.append(buffer, got);
    if (const std::size_t end = line.find(L'\n'); end != std::wstring::npos) {
      line.resize(end);
      if (!line.empty() && line.back() == L'\r') line.pop_back();
      return Utf8(line);
    }
  }
}

}  // namespace orvanel
