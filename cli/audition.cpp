// orvanel-bank audition: one patch to the JD-800's temporary patch, where it
// sounds at once and overwrites no memory.
#include <iostream>
#include <string>
#include <vector>

#include "bank/dt1_message.h"
#include "bank/patch_image.h"
#include "bank/patch_number.h"
#include "bank/patch_randomizer.h"
#include "cli/command.h"
#include "cli/midi_session.h"
#include "cli/options.h"
#include "cli/sysex_file.h"
#include "midi/pacing.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

constexpr const Option* Options[] = {&PortOption, &DeviceIdOption, &SeedOption};

// Patch PATCH of the file FILE, when the file is valid and holds it whole.
PatchImage PatchFromFile(const std::string& path, const std::string& number) {
  const std::size_t slot = ParseSlot(number);
  const CheckedFile file = ReadValidFile(path);
  for (const CoveredPatch& patch : file.check.CoveredPatches()) {
    if (patch.address == SlotAddress(slot)) {
      std::cout << PatchNumber(slot) << "  " << patch.name << "\n";
      return PatchAt(file.check.Memory(), patch.address);
    }
  }
  throw FaultError(path + ": holds no whole patch " + PatchNumber(slot));
}

int Run(const Arguments& arguments) {
  const std::optional<std::uint8_t> device = ReadDeviceId(arguments);
  const std::optional<std::uint64_t> seed = ReadSeed(arguments);
  if (!(arguments.plain.empty() || (arguments.plain.size() == 2 && !seed))) {
    throw UsageError("audition takes FILE and PATCH, or --seed N, or neither");
  }

  PatchImage patch;
  if (!arguments.plain.empty()) {
    patch = PatchFromFile(arguments.plain[0], arguments.plain[1]);
  } else {
    // Drawn as generate draws its first patch: the same seed, the same I11.
    const std::uint64_t used = seed.value_or(ClockSeed());
    RandSeed(used);
    RandomPatch(Patch(patch));
    std::cout << "seed " << used << std::endl;
  }

  const std::vector<std::uint8_t> bytes = Dt1Messages(TemporaryPatchAddress, patch, device.value_or(DeviceId));
  const std::vector<SysexMessage> messages = SplitMessages(bytes);
  SendToOutput(arguments.Value(PortOption), "audition", messages, Departures(messages, DefaultInterval));
  return ExitOk;
}

}  // namespace

extern const Command AuditionCommand{
    "audition", "sends one patch to the JD-800's temporary patch, where it sounds at once and overwrites no memory",
    "(FILE PATCH | --seed N) [--port P] [--device-id N]", Options, Run};

}  // namespace orvanel
