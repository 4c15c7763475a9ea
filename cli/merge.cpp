// orvanel-bank merge: patches from several files into consecutive slots.
#include <iostream>
#include <string>
#include <vector>

#include "bank/dt1_message.h"
#include "bank/patch_number.h"
#include "cli/command.h"
#include "cli/options.h"
#include "cli/patch_source.h"
#include "cli/tool_file.h"

namespace orvanel {
namespace {

constexpr Option AtOption{"--at", "SLOT", "an internal patch, I11 to I88",
                          "the slot of the first patch, I11 to I88 (default: I11)"};
constexpr const Option* Options[] = {&AtOption, &ForceOutOption};

int Run(const Arguments& arguments) {
  const std::size_t at = ReadSlot(arguments, AtOption).value_or(0);
  const std::string& out = arguments.plain.front();
  const std::span<const std::string> sources(arguments.plain.begin() + 1, arguments.plain.end());
  if (const std::size_t room = PatchCount - at; sources.size() > room) {
    throw UsageError("merge: " + std::to_string(sources.size()) + " patches do not fit from " + PatchNumber(at) +
                     " to I88, which " + (room == 1 ? "is 1 slot" : "are " + std::to_string(room) + " slots"));
  }

  std::vector<PatchImage> patches;
  for (const std::string& source : sources) patches.push_back(ReadSource(source, false).patch->image);
  // The slots are consecutive, so their bytes go as one run of messages.
  std::vector<std::uint8_t> bytes;
  for (const PatchImage& patch : patches) bytes.insert(bytes.end(), patch.begin(), patch.end());
  WriteToolFile(out, Dt1Messages(SlotAddress(at), bytes), arguments.Has(ForceOption));
  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::cout << PatchNumber(at + i) << "  " << ShownPatchName(patches[i]) << "  from " << sources[i] << "\n";
  }
  return ExitOk;
}

}  // namespace

extern const Command MergeCommand{"merge",
                                  "writes one patch from each SOURCE to consecutive internal slots, and nothing else",
                                  "OUT SOURCE... [--at SLOT] [--force]",
                                  Options,
                                  {2, NoLimit, "takes OUT and at least one SOURCE"},
                                  Run};

}  // namespace orvanel
