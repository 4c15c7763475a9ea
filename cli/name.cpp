// orvanel-bank name: renames a patch of a file in place, or names it from its sound.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bank/dt1_message.h"
#include "bank/patch_name.h"
#include "bank/sound_description.h"
#include "cli/command.h"
#include "cli/options.h"
#include "cli/patch_source.h"
#include "cli/tool_file.h"

namespace orvanel {
namespace {

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

constexpr Option FromSoundOption{"--from-sound", "", "",
                                 "name the patch from what it sounds like, as check describes it: its loudest "
                                 "tone's waveform and the shape of its loudness (\"Kalimba Pluck\"), in place of NAME"};
constexpr const Option* Options[] = {&FromSoundOption};

int Run(const Arguments& arguments, Session& /*session*/) {
  const std::string& path = arguments.plain[0];
  const PatchPlace place = ParsePatch(arguments.plain[1]);
  const bool from_sound = arguments.Has(FromSoundOption);
  if (from_sound == (arguments.plain.size() == 3)) {
    throw UsageError(from_sound ? "name --from-sound takes FILE PATCH: the sound gives the name"
                                : "name takes FILE PATCH NAME");
  }
  const std::optional<std::string> given =
      from_sound ? std::nullopt : std::optional(CheckedPatchName(arguments.plain[2], "name"));

  // A file that is not there cannot be read, and is said so as any other.
  if (!Exists(path)) ReadPatchFile(path);
  // Made, and the file locked, before it is read: what another orvanel-bank
  // writes meanwhile is read, never written over.
  ToolFile out(path, true);
  std::vector<std::uint8_t> bytes;
  const PatchFile file = ReadPatchFile(path, &bytes);
  // Its SysEx alone would be written back, and the rest of the song lost.
  if (file.midi_file) {
    throw UsageError(path +
                     ": a Standard MIDI File, which name does not rewrite: extract its patches to a SysEx "
                     "file first, and name them there");
  }
  const FilePatch& patch = file.Patch(place);
  const std::string name = given ? *given : NameFromSound(patch.image);
  const std::array<std::uint8_t, PatchNameSize> named = PatchNameBytes(name);
  // Every message that writes the name says the new one, and nothing else of
  // the file changes; the file is replaced whole, in one step, or not at all.
  OverwriteDt1Data(bytes, place.Address(), named);
  out.Write(bytes);
  std::cout << place.Text() << "  " << ShownPatchName(named) << "  was "
            << WithoutTrailingBlanks(ShownPatchName(patch.image)) << "\n";
  return ExitOk;
}

}  // namespace

extern const Command NameCommand{"name",
                                 "renames a patch of a file in place, or names it from its sound",
                                 "FILE PATCH NAME\nFILE PATCH --from-sound",
                                 Options,
                                 {2, 3, "takes FILE PATCH NAME"},
                                 false,
                                 Run};

}  // namespace orvanel
