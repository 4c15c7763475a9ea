// orvanel-bank extract: one patch of a file alone, to the temporary patch or
// to a slot.
#include <iostream>
#include <string>

#include "bank/dt1_message.h"
#include "bank/patch_number.h"
#include "cli/command.h"
#include "cli/options.h"
#include "cli/patch_source.h"
#include "cli/tool_file.h"

namespace orvanel {
namespace {

constexpr Option ToOption{"--to", "SLOT", "an internal patch, I11 to I88",
                          "write the patch to that internal slot, I11 to I88 (default: to the temporary patch, "
                          "which sounds at once and overwrites no memory)"};
constexpr const Option* Options[] = {&ToOption, &NameOption, &WrittenDeviceIdOption, &ForceOutOption};

int Run(const Arguments& arguments, Session& /*session*/) {
  // --to is read before OUT is opened, so a bad slot is refused without touching OUT; with no
  // --to, the patch goes to the temporary patch.
  const std::optional<std::size_t> to = ReadSlot(arguments, ToOption);
  const std::string& path = arguments.plain[0];
  const std::string& out = arguments.plain[2];
  // PATCH is parsed before FILE is read, so a badly formed patch fails early; whether FILE holds
  // it is found only by file.Patch below.
  const PatchPlace place = ParsePatch(arguments.plain[1]);

  const std::optional<std::uint8_t> device_id = ReadDeviceId(arguments, WrittenDeviceIdOption);
  const std::optional<std::string> name = ReadPatchName(arguments);

  // Made, and OUT locked, before FILE is read, which may be OUT.
  ToolFile written(out, arguments.Has(ForceOption));
  const PatchFile file = ReadPatchFile(path);
  const FilePatch& patch = file.Patch(place);
  const PatchFile* const files[] = {&file};
  // The unit written is the --device-id if given, or else whatever DeviceIdOf works out from this
  // one file.
  const std::uint8_t device = DeviceIdOf(files, device_id, &WrittenDeviceIdOption);
  // A copy, so --name changes only what is written, not the patch read from FILE.
  PatchImage image = patch.image;
  if (name) SetPatchName(image, *name);
  // The patch's own place is dropped: I23 extracted with --to I11 is written to I11's address, and
  // with no --to to the temporary patch's.
  const PatchPlace destination = to ? PatchPlace::Slot(*to) : PatchPlace::Temporary();
  written.Write(Dt1Messages(destination.Address(), image, device));
  std::cout << destination.Text() << "  " << ShownPatchName(image) << "  from " << path << ":" << patch.place.Text()
            << "\n";
  return ExitOk;
}

}  // namespace

// Exactly three plain arguments, so plain[0] to plain[2] in Run are always there.
extern const Command ExtractCommand{"extract",
                                    "writes one patch of a file alone, to the temporary patch or to a slot",
                                    "FILE PATCH OUT [--to SLOT] [--name NAME] [--device-id N] [--force]",
                                    Options,
                                    {3, 3, "takes FILE PATCH OUT"},
                                    false,
                                    Run};

}  // namespace orvanel
