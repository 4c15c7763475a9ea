#include "runtime/command_line.h"

#include <windows.h>

#include "platform/win32/console_streams.h"
#include "platform/win32/utf16.h"

// The C runtime's own reading of the UTF-16 command line, by its usual rules
// for quotes and backslashes: the one a wmain gets. No shell32, whose loading
// would cost every start.
extern "C" int __wgetmainargs(int* count, wchar_t*** words, wchar_t*** environment, int expand_wildcards,
                              int* new_mode);

namespace orvanel {

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  WriteConsolesAsUnicode();
  int count = 0;
  wchar_t** words = nullptr;
  wchar_t** environment = nullptr;
  int new_mode = 0;
  if (__wgetmainargs(&count, &words, &environment, 0, &new_mode) != 0) return {};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(words[i]));
  return arguments;
}

}  // namespace orvanel
