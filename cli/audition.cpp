// orvanel-bank audition: one patch to the JD-800's temporary patch, where it
// sounds at once and overwrites no memory.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bank/dt1_message.h"
#include "bank/patch_image.h"
#include "bank/patch_randomizer.h"
#include "cli/command.h"
#include "cli/instrument_ports.h"
#include "cli/options.h"
#include "cli/sysex_file.h"
#include "cli/transfers.h"
#include "midi/pacing.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

constexpr const Option* Options[] = {&PortOption, &DeviceIdOption, &SeedOption, &VerifyOption, &InPortOption};

// Patch PATCH of the valid file FILE, or without PATCH the one patch it
// holds: the file that extract makes, say.
PatchImage PatchFromFile(const std::string& path, std::optional<PatchPlace> wanted) {
  const CheckedFile file = ReadValidFile(path);
  const std::vector<CoveredPatch>& patches = file.check.CoveredPatches();
  // Without a wanted place the first covered patch matches; the size check below then insists it
  // is the only one.
  const auto found = std::find_if(patches.begin(), patches.end(),
                                  [&](const CoveredPatch& patch) { return !wanted || patch.place == *wanted; });
  if (wanted && found == patches.end()) throw FaultError(path + ": holds no whole patch " + wanted->Text());
  // Both cases throw before found, which may be end, is dereferenced; several patches need PATCH
  // to choose one.
  if (!wanted && patches.size() != 1) {
    throw UsageError(path + (patches.empty()
                                 ? ": holds no whole patch"
                                 : ": holds " + std::to_string(patches.size()) + " patches: name one as PATCH"));
  }
  // The chosen place and name are printed before sending, so the user sees which patch will sound.
  std::cout << found->place.Text() << "  " << found->name << "\n";
  // The patch is read from the file's checked memory at the address where the check found it.
  return PatchAt(file.check.Memory(), found->address);
}

int Run(const Arguments& arguments, Session& session) {
  const std::optional<std::uint8_t> device = ReadDeviceId(arguments);
  const std::optional<std::uint64_t> seed = ReadSeed(arguments);
  // A file and a seed are two sources of the same one patch, so giving both is refused.
  if (!arguments.plain.empty() && seed) {
    throw UsageError("audition takes FILE and PATCH, FILE of one patch, or --seed N, or none of them");
  }
  const bool verify = arguments.Has(VerifyOption);
  // --in-port feeds only the reply port that --verify asks for.
  if (!verify && arguments.Has(InPortOption)) throw UsageError("--in-port goes with --verify");
  // Only a second plain argument names a patch; with one argument the file must hold exactly one.
  const std::optional<PatchPlace> wanted =
      arguments.plain.size() == 2 ? std::optional(ParsePatch(arguments.plain[1])) : std::nullopt;

  PatchImage patch;
  if (!arguments.plain.empty()) {
    patch = PatchFromFile(arguments.plain[0], wanted);
  } else {
    // Drawn as generate draws its first patch: the same seed, the same I11.
    const std::uint64_t used = seed.value_or(ClockSeed());
    RandSeed(used);
    RandomPatch(Patch(patch));
    std::cout << "seed " << used << std::endl;
  }

  const std::vector<std::uint8_t> bytes = Dt1Messages(TemporaryPatchAddress, patch);
  // With --verify an input port is required as well, for the instrument's replies; otherwise none
  // is wanted.
  InstrumentPorts ports(session, PortKind::Output, arguments.Value(PortOption),
                        verify ? OtherPort::Required : OtherPort::Unwanted, arguments.Value(InPortOption),
                        InPortOption.name);
  const std::unique_ptr<PortLink> link = ports.Connect("audition");
  // The device ID, when given, and the verify choice travel with the bytes into the send job.
  SendJob job(bytes, {.device = device, .verify = verify});
  RunSendJob(job, *link, ports.Output(), session, false);
  return ExitOk;
}

}  // namespace

extern const Command AuditionCommand{
    "audition",
    "sends one patch to the JD-800's temporary patch, where it sounds at once and overwrites no memory",
    "(FILE [PATCH] | --seed N) [--port P] [--device-id N] [--verify [--in-port P]]",
    Options,
    {0, 2, "takes FILE and PATCH, FILE of one patch, or --seed N, or none of them"},
    true,
    Run};

}  // namespace orvanel
