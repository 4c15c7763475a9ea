// orvanel-bank climb and name --from-sound through the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bank/climb_round.h"
#include "bank/dt1_message.h"
#include "bank/patch_locks.h"
#include "bank/patch_number.h"
#include "bank/sound_description.h"
#include "bank/sysex_format.h"
#include "support/bank_tool_run.h"

namespace orvanel {
namespace {

using testing::BankTool;
using testing::Bytes;
using testing::FileOf;
using testing::ReadBytes;
using testing::SeededBank;
using testing::ToolRun;

// Copies one patch out of a bank laid out as back-to-back PatchSize-byte images. The tests map I23
// to slot 10, I45 to slot 28 and I12 to slot 1: eight patches to a bank, so I23 is (2−1)·8 + (3−1)
// = 10.
PatchImage SlotOf(const Bank& bank, std::size_t slot) {
  PatchImage patch;
  // The offset is cast to ptrdiff_t because iterator arithmetic takes a signed distance. Callers
  // must keep slot below the bank's patch count.
  std::copy_n(bank.begin() + static_cast<std::ptrdiff_t>(slot * PatchSize), PatchSize, patch.begin());
  return patch;
}

// The round as the core makes it: I11 to I28, one run of messages.
Bytes RoundFile(const RoundInputs& inputs, const ClimbOptions& options, std::uint8_t device = 0x10) {
  // The images are joined in round order, then wrapped as DT1 messages from SlotAddress(0), which
  // is I11. The default device 0x10 is unit 17, one less than the unit number, just as 0x1F is
  // unit 32 below.
  Bytes patches;
  for (const ClimbCandidate& candidate : MakeRound(inputs, options)) {
    patches.insert(patches.end(), candidate.image.begin(), candidate.image.end());
  }
  return Dt1Messages(SlotAddress(0), patches, device);
}

// Builds the output the tool should print: for each of the RoundSize candidates, its patch number,
// two spaces and its origin, then a closing seed line.
std::string RoundLines(const RoundInputs& inputs, const ClimbOptions& options) {
  std::string lines;
  const ClimbRound round = MakeRound(inputs, options);
  for (std::size_t k = 0; k < RoundSize; ++k) lines += PatchNumber(k) + "  " + round[k].origin + "\n";
  return lines + "seed " + std::to_string(inputs.seed) + "\n";
}

class ClimbTool : public BankTool {
 protected:
  void SetUp() override {
    // Seed 31 makes the same bank in every test, so SlotOf(bank, k) matches what the tool reads
    // from bank.syx.
    bank = SeededBank(31);
    FileOf(bank, Path("bank.syx"));
  }
  Bank bank;
};

TEST_F(ClimbTool, WritesTheRoundThatTheCoreMakesToI11ToI28) {
  // The picks I23, I45 and i12 become slots 10, 28 and 1, in command-line order, with no --before.
  // The lowercase i12 shows that pick names are taken in either case.
  const RoundInputs inputs{{SlotOf(bank, 10), SlotOf(bank, 28), SlotOf(bank, 1)}, std::nullopt, 9};
  const ToolRun run = Tool({"climb", Path("round.syx"), Path("bank.syx") + ":I23", Path("bank.syx") + ":I45",
                            Path("bank.syx") + ":i12", "--seed", "9"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Empty options are the defaults, matching a command line with no --amount, --keep or --set.
  EXPECT_EQ(run.out, RoundLines(inputs, {}));
  EXPECT_EQ(run.err, "");
  const Bytes round = ReadBytes(Path("round.syx"));
  EXPECT_EQ(round, RoundFile(inputs, {}));
  // The tool's own check --rules must accept the written round as 16 internal patches beginning at
  // I11.
  const ToolRun check = Tool({"check", "--rules", Path("round.syx")});
  EXPECT_EQ(check.exit_code, 0) << check.out;
  EXPECT_TRUE(testing::Contains(check.out, ": writes 16 internal patches:\n  I11  ")) << check.out;

  // The same picks and seed: the same round; another seed, another.
  ASSERT_EQ(Tool({"climb", Path("again.syx"), Path("bank.syx") + ":I23", Path("bank.syx") + ":I45",
                  Path("bank.syx") + ":I12", "--seed", "9"})
                .exit_code,
            0);
  EXPECT_EQ(ReadBytes(Path("again.syx")), round);
  // again.syx already exists here, so seed 10 needs --force. Without it the run would exit 1 and
  // keep the file, as the refusal test shows.
  ASSERT_EQ(Tool({"climb", Path("again.syx"), Path("bank.syx") + ":I23", Path("bank.syx") + ":I45",
                  Path("bank.syx") + ":I12", "--seed", "10", "--force"})
                .exit_code,
            0);
  EXPECT_NE(ReadBytes(Path("again.syx")), round);
}

// The next round, from picks of this one and the first pick of the one
// before, with everything a climb holds: the amount, locks, values held.
TEST_F(ClimbTool, GoesOnFromPicksOfARoundAndThePickBefore) {
  ASSERT_EQ(Tool({"climb", Path("first.syx"), Path("bank.syx") + ":I23", "--seed", "4"}).exit_code, 0);
  // The first round is rebuilt in-process from I23 and seed 4, so its candidates can stand in for
  // the patches the tool wrote.
  const ClimbRound first = MakeRound({{SlotOf(bank, 10)}, std::nullopt, 4}, {});
  // A keeper of one patch is a pick too.
  ASSERT_EQ(Tool({"extract", Path("first.syx"), "I16", Path("keeper.syx")}).exit_code, 0);

  // keeper.syx holds I16, which is first[5], and first.syx:I11 is first[0]. The pick from
  // --before, bank I23, becomes the third RoundInputs field as slot 10.
  const ToolRun run = Tool({"climb", Path("second.syx"), Path("keeper.syx"), Path("first.syx") + ":I11", "--before",
                            Path("bank.syx") + ":I23", "--amount", "30%", "--keep", "tvf,A", "--set", "Solo Switch=OFF",
                            "--seed", "5"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ClimbOptions options;
  options.amount = 30;
  // --keep "tvf,A" becomes the bitwise OR of each named lock's bytes. The dereference assumes both
  // names are known locks.
  options.locks = *LockedBytes("tvf") | *LockedBytes("A");
  const std::string held[] = {"Solo Switch=OFF"};
  options.held = ReadSettings(held);
  const RoundInputs inputs{{first[5].image, first[0].image}, SlotOf(bank, 10), 5};
  EXPECT_EQ(run.out, RoundLines(inputs, options));
  EXPECT_EQ(ReadBytes(Path("second.syx")), RoundFile(inputs, options));
}

TEST_F(ClimbTool, WritesForTheUnitThePicksWereFor) {
  // merge writes bank I23 and I24 for unit 32, where they land as I11 and I12. So the picks I12
  // and I11 are bank slots 11 and 10.
  ASSERT_EQ(
      Tool({"merge", Path("unit32.syx"), Path("bank.syx") + ":I23", Path("bank.syx") + ":I24", "--device-id", "32"})
          .exit_code,
      0);
  ASSERT_EQ(Tool({"climb", Path("round.syx"), Path("unit32.syx") + ":I12", Path("unit32.syx") + ":I11", "--seed", "3"})
                .exit_code,
            0);
  EXPECT_EQ(ReadBytes(Path("round.syx")), RoundFile({{SlotOf(bank, 11), SlotOf(bank, 10)}, std::nullopt, 3}, {}, 0x1F));
  const ToolRun mixed =
      Tool({"climb", Path("mixed.syx"), Path("unit32.syx") + ":I12", Path("bank.syx") + ":I11", "--seed", "3"});
  // Picks for two different units are a usage error and exit 2.
  EXPECT_EQ(mixed.exit_code, 2);
  EXPECT_TRUE(mixed.err.starts_with("orvanel-bank: the sources are for units 32 and 17")) << mixed.err;
}

TEST_F(ClimbTool, RefusesWhatIsNoPickAndWritesNothing) {
  const std::string bank_file = Path("bank.syx");
  const std::string pick = bank_file + ":I23";
  struct Refusal {
    std::vector<std::string> arguments;
    std::string says;
    int exit_code = 2;
  };
  // Each refusal should exit 2 unless stated otherwise. A pick that names a whole bank file is
  // answered with its first eight patch numbers and I88.
  const Refusal refusals[] = {
      {{"climb", Path("out.syx")}, "climb takes OUT and 1 to 3 PICKs\n"},
      {{"climb", Path("out.syx"), pick, pick, pick, pick}, "climb takes OUT and 1 to 3 PICKs\n"},
      {{"climb", Path("out.syx"), bank_file},
       bank_file + ": holds 64 patches (I11, I12, I13, I14, I15, I16, I17, I18, ... I88): name one as " + bank_file +
           ":PATCH\n"},
      {{"climb", Path("out.syx"), bank_file + ":I90"}, "'I90' is no patch: name one from I11 to I88, or temporary\n"},
      {{"climb", Path("out.syx"), Path("missing.syx") + ":I11"}, Path("missing.syx") + ": cannot read: "},
      {{"climb", Path("out.syx"), pick, "--before", bank_file},
       "--before: " + bank_file + ": holds 64 patches (I11, I12, I13, I14, I15, I16, I17, I18, ... I88): name one as " +
           bank_file + ":PATCH\n"},
      {{"climb", Path("out.syx"), pick, "--before", bank_file + ":temporary"},
       "--before: " + bank_file +
           ": no whole patch temporary in it (it holds I11, I12, I13, I14, I15, I16, I17, I18, "
           "... I88)\n"},
      {{"climb", Path("out.syx"), pick, "--before="}, "--before takes a patch as FILE:PATCH, or a file of one patch\n"},
      {{"climb", Path("out.syx"), pick, "--amount", "101"}, "--amount takes a whole number of percent from 0 to 100\n"},
      {{"climb", Path("out.syx"), pick, "--keep", "tvf,wah"}, "--keep: no lock is called 'wah'; the locks are "},
      {{"climb", Path("out.syx"), pick, "--set", "Solo Swich=OFF"},
       "--set: no parameter is called 'Solo Swich'; did you mean Solo Switch?\n"},
      {{"climb", Path("out.syx"), pick, "--seed", "-1"},
       "--seed takes a whole number from 0 to 18446744073709551615\n"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(::testing::PrintToString(refusal.arguments));
    const ToolRun refused = Tool(refusal.arguments);
    EXPECT_EQ(refused.exit_code, refusal.exit_code);
    // The check uses starts_with because some messages go on with system text or the list of
    // locks.
    EXPECT_TRUE(refused.err.starts_with("orvanel-bank: " + refusal.says)) << refused.err;
    EXPECT_EQ(refused.out, "");
    // No refusal may create out.syx. The file is checked after each one, before any run that
    // succeeds.
    EXPECT_FALSE(std::filesystem::exists(Path("out.syx")));
  }

  // A file there already stays without --force.
  ASSERT_EQ(Tool({"climb", Path("out.syx"), pick, "--seed", "1"}).exit_code, 0);
  const Bytes kept = ReadBytes(Path("out.syx"));
  const ToolRun exists = Tool({"climb", Path("out.syx"), pick, "--seed", "2"});
  // Refusing an existing file exits 1, not 2, and leaves its bytes as they were.
  EXPECT_EQ(exists.exit_code, 1);
  EXPECT_EQ(exists.err, "orvanel-bank: " + Path("out.syx") + ": exists; add --force to replace it\n");
  EXPECT_EQ(ReadBytes(Path("out.syx")), kept);
}

TEST_F(ClimbTool, NameFromSoundNamesAPatchByWhatItSoundsLike) {
  const PatchImage patch = SlotOf(bank, 10);
  // The expected name comes from NameFromSound run in-process on I23's image.
  const std::string name = NameFromSound(patch);
  const ToolRun run = Tool({"name", Path("bank.syx"), "I23", "--from-sound"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "I23  " + ShownPatchName(PatchNameBytes(name)) + "  was www.orvanel.org\n");
  Bank named = bank;
  // The name is written into slot 10 of a copy of the bank. FileOf then renders the whole expected
  // file, so only that patch may differ.
  SetPatchName(std::span(named).subspan(10 * PatchSize, PatchSize), name);
  EXPECT_EQ(ReadBytes(Path("bank.syx")), FileOf(named, Path("expected.syx")));

  // Giving both a name and --from-sound, or neither, is a usage error that leaves bank.syx
  // untouched.
  const Bytes before = ReadBytes(Path("bank.syx"));
  const ToolRun both = Tool({"name", Path("bank.syx"), "I23", "Glass Pad", "--from-sound"});
  EXPECT_EQ(both.exit_code, 2);
  EXPECT_EQ(both.err, "orvanel-bank: name --from-sound takes FILE PATCH: the sound gives the name\n");
  const ToolRun neither = Tool({"name", Path("bank.syx"), "I23"});
  EXPECT_EQ(neither.exit_code, 2);
  EXPECT_TRUE(neither.err.starts_with("orvanel-bank: name takes FILE PATCH NAME\n")) << neither.err;
  EXPECT_EQ(ReadBytes(Path("bank.syx")), before);
}

}  // namespace
}  // namespace orvanel
