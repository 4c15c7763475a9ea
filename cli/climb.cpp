// orvanel-bank climb: a round of a climb, 16 candidates made from the
// patches a musician picked, to I11 to I18 and I21 to I28.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bank/climb_round.h"
#include "bank/dt1_message.h"
#include "bank/patch_number.h"
#include "bank/sysex_format.h"
#include "cli/command.h"
#include "cli/options.h"
#include "cli/patch_settings.h"
#include "cli/patch_source.h"
#include "cli/tool_file.h"
#include "cli/variation_options.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

constexpr Option BeforeOption{"--before", "PICK", "a patch as FILE:PATCH, or a file of one patch",
                              "the first pick of the round before: the I11 of the round the PICKs come from, whose "
                              "way the round goes on (default: none, as in a climb's first round)"};
constexpr Option AmountOption{"--amount", "PERCENT", "a whole number of percent from 0 to 100",
                              "how far the round's variations stray, as with generate --from; parts drawn anew are "
                              "varied at 10 times it (default: 10)"};
constexpr Option KeepOption{
    "--keep", "LOCKS", "locks separated by commas",
    "hold groups (tvf, effects, reverb, waveform, ...) and tones (A..D) as pick 1 has them, in every candidate, "
    "as in --keep tvf,A; may be given again",
    true};
constexpr Option SetOption{"--set", "NAME=VALUE", "NAME=VALUE, as the panel shows them",
                           "hold a parameter at a value in every candidate, both as show prints them: "
                           "\"Solo Switch=OFF\", \"A:TVF Filter Mode=LP\" (tone A alone); may be given again",
                           true};
constexpr const Option* Options[] = {&BeforeOption, &AmountOption, &SeedOption,
                                     &KeepOption,   &SetOption,    &ForceOutOption};

// A PICK: FILE:PATCH, or a file of one patch.
Source ReadPick(std::string_view text) { return ReadSource(text, false); }

int Run(const Arguments& arguments, Session& /*session*/) {
  const std::string& out = arguments.plain.front();
  ClimbOptions options;
  if (arguments.Has(AmountOption)) options.amount = ReadAmount(arguments, AmountOption);
  options.locks = ReadLocks(arguments, KeepOption);
  options.held = ReadSetOptions(arguments.Values(SetOption));
  const std::optional<std::uint64_t> seed = ReadSeed(arguments);
  const std::optional<std::string> before_text = arguments.Value(BeforeOption);
  if (before_text && before_text->empty()) throw BadValue(BeforeOption);  // an unset variable, most likely

  // Made, and OUT locked, before the picks are read, which may be OUT.
  ToolFile file(out, arguments.Has(ForceOption));
  std::vector<Source> picks;
  for (auto pick = arguments.plain.begin() + 1; pick != arguments.plain.end(); ++pick) picks.push_back(ReadPick(*pick));
  std::optional<Source> before;
  if (before_text) {
    try {
      before = ReadPick(*before_text);
    } catch (const CommandError& error) {
      throw CommandError(error.ExitCode(), "--before: " + std::string(error.what()));
    }
  }

  RoundInputs inputs;
  std::vector<const PatchFile*> files;
  for (const Source& pick : picks) {
    inputs.picks.push_back(pick.patch->image);
    files.push_back(&pick.file);
  }
  if (before) inputs.before = before->patch->image;
  inputs.seed = seed.value_or(ClockSeed());
  const std::uint8_t device = DeviceIdOf(files, std::nullopt, nullptr);

  ClimbRound round;
  try {
    round = MakeRound(inputs, options);
  } catch (const SettingError& error) {
    throw UsageError(std::string("--set: ") + error.what());
  }
  // The 16 slots follow one another, I18 then I21: one run of messages, as
  // merge writes them, and nothing else.
  std::vector<std::uint8_t> patches;
  for (const ClimbCandidate& candidate : round) {
    patches.insert(patches.end(), candidate.image.begin(), candidate.image.end());
  }
  file.Write(Dt1Messages(SlotAddress(0), patches, device));
  for (std::size_t k = 0; k < RoundSize; ++k) std::cout << PatchNumber(k) << "  " << round[k].origin << "\n";
  std::cout << "seed " << inputs.seed << std::endl;
  // The round is written; its seed must not be lost with the output.
  if (!std::cout) {
    throw FaultError(out + " is written, but its seed could not be printed: seed " + std::to_string(inputs.seed));
  }
  return ExitOk;
}

}  // namespace

extern const Command ClimbCommand{
    "climb",
    "writes a round of a climb: 16 candidates bred from 1 to 3 picks, best first, to I11-I18 and I21-I28",
    "OUT PICK... [--before PICK] [--amount PERCENT] [--seed N] [--keep LOCKS] [--set NAME=VALUE]... [--force]",
    Options,
    {2, 1 + MaxPicks, "takes OUT and 1 to 3 PICKs"},
    false,
    Run};

}  // namespace orvanel
