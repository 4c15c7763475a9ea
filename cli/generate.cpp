// orvanel-bank generate: a bank of random patches, or of variations of a
// patch or a bank.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bank/dt1_message.h"
#include "bank/patch_randomizer.h"
#include "bank/patch_variation.h"
#include "cli/command.h"
#include "cli/options.h"
#include "cli/patch_settings.h"
#include "cli/patch_source.h"
#include "cli/tool_file.h"
#include "cli/variation_options.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

constexpr Option FromOption{"--from", "SOURCE", "FILE or FILE:PATCH",
                            "vary the patch SOURCE names (FILE:I23, or a file of one patch); the patches of a "
                            "FILE of a few, each in turn after them all; or each patch of a bank FILE in its own "
                            "slot (default: draw afresh)"};
constexpr Option AmountOption{"--amount", "PERCENT", "a whole number of percent from 0 to 100",
                              "with --from: 0 copies, 100 draws afresh by the rules, and between them about "
                              "that share of the drawn bytes on a scale moves, each a short way, and far fewer of "
                              "those that choose a kind of sound (a waveform, an effect's type, a switch)"};
constexpr Option KeepOption{
    "--keep", "LOCKS", "locks separated by commas",
    "with --from: hold groups (tvf, effects, reverb, waveform, ...) and tones (A..D) as they are, as in "
    "--keep tvf,A; may be given again",
    true};
constexpr Option SetOption{
    "--set", "NAME=VALUE", "NAME=VALUE, as the panel shows them",
    "hold a parameter at a value in every patch, both as show prints them: "
    "\"Solo Switch=OFF\", \"A:TVF Filter Mode=LP\" (tone A alone), \"Patch Name=Live Set\"; may be given "
    "again",
    true};
constexpr const Option* Options[] = {&SeedOption, &SetOption, &FromOption, &AmountOption, &KeepOption, &ForceOption};

// Patch k of the source bank's slots, k = 1..64.
Bank BankOf(const PatchFile& file) {
  Bank bank{};
  for (std::size_t k = 1; k <= PatchCount; ++k) {
    const PatchImage& image = file.Slot(k - 1).image;
    std::copy(image.begin(), image.end(), PatchOf(bank, k).begin());
  }
  return bank;
}

int Run(const Arguments& arguments, Session& /*session*/) {
  const std::string& path = arguments.plain.front();
  const std::optional<std::uint64_t> seed = ReadSeed(arguments);
  const std::optional<std::string> from = arguments.Value(FromOption);
  if (from && from->empty()) throw BadValue(FromOption);  // an unset variable, most likely
  if (!from && (arguments.Has(AmountOption) || arguments.Has(KeepOption))) {
    throw UsageError("--amount and --keep vary a patch: name it with --from");
  }
  if (from && !arguments.Has(AmountOption)) throw UsageError("generate --from needs --amount PERCENT");
  const PatchSettings settings = ReadSetOptions(arguments.Values(SetOption));
  std::optional<PatchVariation> variation;
  if (from) variation.emplace(ReadAmount(arguments, AmountOption), ReadLocks(arguments, KeepOption));
  // Made, and FILE locked, before the source is read, which may be FILE.
  ToolFile file(path, arguments.Has(ForceOption));
  std::optional<Source> source;
  if (from) source = ReadSource(*from, true);

  const std::uint64_t used = seed.value_or(ClockSeed());
  Bank bank{};
  RandSeed(used);
  if (!source) {
    GenerateBank(bank);
  } else if (source->patch) {
    variation->FromPatch(source->patch->image, bank);
  } else if (source->file.whole_bank) {
    variation->FromBank(BankOf(source->file), bank);
  } else {
    std::vector<PatchImage> patches;
    for (const FilePatch& patch : source->file.patches) patches.push_back(patch.image);
    variation->FromPatches(patches, bank);
  }
  // A set byte takes its value in place of what was drawn for it: every
  // other byte is as it would have been without.
  ApplySetOptions(settings, bank);
  // The bank file as the window writes it, byte for byte, but whole or not
  // at all; variations for the unit that their source was for.
  std::uint8_t device = DeviceId;
  if (source) {
    const PatchFile* const files[] = {&source->file};
    device = DeviceIdOf(files, std::nullopt, nullptr);
  }
  file.Write(Dt1Messages(BankBaseAddress, bank, device));
  std::cout << "seed " << used << std::endl;
  // The bank is written; its seed must not be lost with the output.
  if (!std::cout)
    throw FaultError(path + " is written, but its seed could not be printed: seed " + std::to_string(used));
  return ExitOk;
}

}  // namespace

extern const Command GenerateCommand{
    "generate",
    "writes a bank of 64 random JD-800 patches, or of variations of a patch or a bank",
    "FILE [--set NAME=VALUE]... [--seed N] [--force]\n"
    "FILE --from SOURCE --amount PERCENT [--keep LOCKS] [--set NAME=VALUE]... [--seed N] [--force]",
    Options,
    {1, 1, "takes one FILE"},
    false,
    Run};

}  // namespace orvanel
