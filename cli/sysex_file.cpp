#include "cli/sysex_file.h"

#include <algorithm>
#include <array>

#include "cli/command_error.h"
#include "runtime/in_out_error.h"
#include "runtime/input_file.h"

namespace orvanel {

std::uint64_t ReadInto(const std::string& path, SysexCheck& check, std::vector<std::uint8_t>* kept) {
  try {
    InputFile file(path);
    const std::uint64_t size = file.Size();
    std::array<std::uint8_t, 65536> buffer;
    while (check.WantsMore()) {
      const std::size_t got = file.Read(buffer);
      if (got == 0) break;
      check.Feed({buffer.data(), got});
      if (kept != nullptr) kept->insert(kept->end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return size;
  } catch (const EInOutError& error) {
    throw UsageError(path + ": cannot read: " + error.SystemText());
  }
}

void NoteWarnings(const std::string& path, const SysexCheck& check) {
  for (const std::string& warning : check.Warnings()) Note(path + ": warning: " + warning);
}

CheckedFile ReadValidFile(const std::string& path) {
  constexpr std::size_t ListedFaults = 5;
  CheckedFile file(false);
  ReadInto(path, file.check, &file.bytes);
  file.check.Finish();
  const SysexCheck& check = file.check;
  if (check.FaultCount() == 0) {
    NoteWarnings(path, check);
    return file;
  }
  std::string text = path + ": not a valid JD-800 SysEx file (" + std::to_string(check.FaultCount()) +
                     (check.FaultCount() == 1 ? " fault" : " faults") + "); nothing goes out:";
  for (std::size_t i = 0; i < std::min(ListedFaults, check.Faults().size()); ++i) {
    text += "\n  " + FaultLine(check.Faults()[i]);
  }
  if (check.FaultCount() > ListedFaults) {
    text += "\n  ... orvanel-bank check " + path +
            (check.FaultCount() > check.Faults().size() ? " lists the first " + std::to_string(check.Faults().size())
                                                        : " lists them all");
  }
  throw FaultError(text);
}

}  // namespace orvanel
