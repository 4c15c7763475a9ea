// orvanel-bank's variations, keepers and listings through the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "bank/dt1_message.h"
#include "bank/patch_image.h"
#include "bank/patch_locks.h"
#include "bank/patch_number.h"
#include "bank/sysex_check.h"
#include "bank/sysex_format.h"
#include "support/bank_tool_run.h"

namespace orvanel {
namespace {

using testing::BankTool;
using testing::Bytes;
using testing::Contains;
using testing::Dt1;
using testing::FileOf;
using testing::ListedPatch;
using testing::ReadBytes;
using testing::SeededBank;
using testing::ToolRun;
using testing::WriteBytes;

// The instrument's memory as a file leaves it.
class Memory {
 public:
  // Feeds the whole file to the checker and finishes it before anything reads the memory image, so
  // At, Slot and Check see the state after the last message; the constructor's false argument is
  // passed through as it stands.
  explicit Memory(const Bytes& file) : check_(false) {
    check_.Feed(file);
    check_.Finish();
  }
  // Reads one patch out of the image the checker rebuilt from the file's messages, so what is
  // compared is what the instrument's memory would hold, not the file's raw bytes.
  PatchImage At(std::uint32_t address) const { return PatchAt(check_.Memory(), address); }
  // Slot 0 is I11 and slot 63 is I88; SlotAddress turns the index into the address the patch is
  // written at.
  PatchImage Slot(std::size_t slot) const { return At(SlotAddress(slot)); }
  const SysexCheck& Check() const { return check_; }

 private:
  SysexCheck check_;
};

// Copies one patch out of a flat bank held in memory, where slot k starts k patches in: slot 10,
// I23, starts at byte 10 * PatchSize.
PatchImage SlotOf(const Bank& bank, std::size_t slot) {
  PatchImage patch;
  std::copy_n(bank.begin() + static_cast<std::ptrdiff_t>(slot * PatchSize), PatchSize, patch.begin());
  return patch;
}

// Joins the parts in the order given, so an empty list gives an empty file; tests use it to build
// files from several others or from messages.
Bytes Concatenated(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One patch's messages as the instrument takes them: 256 bytes, then 128.
Bytes PatchMessages(std::uint32_t address, const PatchImage& patch) {
  // Two DT1 messages, the second 256 bytes further on, so a patch written this way is byte for
  // byte what extract and merge write for one patch.
  return Concatenated({Dt1(address, patch.data(), 256), Dt1(address + 256, patch.data() + 256, 128)});
}

// Each test runs in a fresh directory from BankTool's Path, with bank.syx already written from the
// seeded bank and the same bank kept in memory to compare against.
class PatchTool : public BankTool {
 protected:
  void SetUp() override {
    // A fixed seed, so bank.syx and every expected byte drawn from it are the same on every run.
    bank = SeededBank(31);
    FileOf(bank, Path("bank.syx"));
  }
  Bank bank;
};

// I23 is slot 10: the first digit picks a group of eight and the second a place in it, so (2 - 1)
// * 8 + (3 - 1) = 10; likewise I45 is slot 28 and I88 is slot 63.
TEST_F(PatchTool, VariationsOfAPatchStartWithItAndRepeatWithTheirSeed) {
  const ToolRun run = Tool({"generate", Path("v.syx"), "--from", Path("bank.syx") + ":I23", "--amount", "30",
                            "--seed", "9"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "seed 9\n");
  EXPECT_EQ(run.err, "");
  const Bytes file = ReadBytes(Path("v.syx"));
  ASSERT_EQ(file.size(), SysexFileSize);
  const Memory varied(file);
  const PatchImage parent = SlotOf(bank, 10);  // I23
  EXPECT_EQ(varied.Slot(0), parent);
  // At amount 30 no variation may come out equal to the parent, so the parent appears only once,
  // in slot 0.
  for (std::size_t slot = 1; slot < PatchCount; ++slot) EXPECT_NE(varied.Slot(slot), parent) << slot;

  // Same seed, the options in another order, the patch written lower case and the amount with a
  // percent sign: the tool must read all of these alike and draw the same file.
  EXPECT_EQ(Tool({"generate", Path("again.syx"), "--seed", "9", "--amount", "30%", "--from",
                  Path("bank.syx") + ":i23"}).exit_code, 0);
  EXPECT_EQ(ReadBytes(Path("again.syx")), file);
  // Only the seed changes here, so the differing file shows the seed drives the draw.
  EXPECT_EQ(Tool({"generate", Path("other.syx"), "--from", Path("bank.syx") + ":I23", "--amount", "30", "--seed",
                  "10"}).exit_code, 0);
  EXPECT_NE(ReadBytes(Path("other.syx")), file);

  // Variations must still keep the rules that check --rules tests; the output goes to the failure
  // message to name the faulty patches.
  const ToolRun check = Tool({"check", "--rules", Path("v.syx")});
  EXPECT_EQ(check.exit_code, 0) << check.out;
}

// The two ends of --amount: at 0 a bank's variations are the bank itself, and at 100 nothing of
// the source is left, so the draw equals a plain generate with the same seed.
TEST_F(PatchTool, VariationsOfABankCopyAtZeroAndDrawAsGenerateAtHundred) {
  // Compared with the file, not the memory image, so at amount 0 even the message layout must come
  // out unchanged.
  ASSERT_EQ(Tool({"generate", Path("copy.syx"), "--from", Path("bank.syx"), "--amount", "0"}).exit_code, 0);
  EXPECT_EQ(ReadBytes(Path("copy.syx")), ReadBytes(Path("bank.syx")));

  // Seed 5 in both runs; the test only holds if amount 100 uses the seed exactly as a plain
  // generate does.
  ASSERT_EQ(Tool({"generate", Path("fresh.syx"), "--from", Path("bank.syx"), "--amount", "100", "--seed", "5"}).exit_code,
            0);
  ASSERT_EQ(Tool({"generate", Path("plain.syx"), "--seed", "5"}).exit_code, 0);
  EXPECT_EQ(ReadBytes(Path("fresh.syx")), ReadBytes(Path("plain.syx")));
}

// A file of a few keepers: the keepers, then variations of each in turn, in
// the order the file holds them, the temporary patch first.
TEST_F(PatchTool, VariationsOfAFewPatchesFollowThemEachInTurn) {
  // Two patches written from I31 on, so keepers.syx holds I45 in slot 16 and I12 in slot 17.
  ASSERT_EQ(Tool({"merge", Path("keepers.syx"), Path("bank.syx") + ":I45", Path("bank.syx") + ":I12", "--at", "I31"})
                .exit_code,
            0);
  // Extract without --to writes the temporary patch; appended after the merge, the file lists the
  // temporary patch after the slots but the tool is expected to take it first.
  ASSERT_EQ(Tool({"extract", Path("bank.syx"), "I88", Path("temporary.syx")}).exit_code, 0);
  WriteBytes(Path("keepers.syx"), Concatenated({ReadBytes(Path("keepers.syx")), ReadBytes(Path("temporary.syx"))}));
  // The expected order of the keepers: the temporary patch (I88, slot 63), then I45 (slot 28),
  // then I12 (slot 1).
  const std::vector<PatchImage> keepers = {SlotOf(bank, 63), SlotOf(bank, 28), SlotOf(bank, 1)};

  // At amount 0 the output shows the bare cycling order the variations follow, with no drawing in
  // the way.
  ASSERT_EQ(Tool({"generate", Path("copies.syx"), "--from", Path("keepers.syx"), "--amount", "0"}).exit_code, 0);
  const Memory copies(ReadBytes(Path("copies.syx")));
  for (std::size_t slot = 0; slot < PatchCount; ++slot) {
    // The first three slots hold the keepers and the rest cycle through them: slot 3 gives (3 - 3)
    // % 3 = 0, the temporary patch again; slot 7 gives 4 % 3 = 1, I45.
    EXPECT_EQ(copies.Slot(slot), keepers[slot < 3 ? slot : (slot - 3) % 3]) << PatchNumber(slot);
  }

  // Amount 10 this time, so slots past the first three vary around their keeper.
  const ToolRun run = Tool({"generate", Path("v.syx"), "--from", Path("keepers.syx"), "--amount", "10", "--seed", "8"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "seed 8\n");
  const Memory varied(ReadBytes(Path("v.syx")));
  // The keepers themselves stay untouched at the head of the file, whatever the amount.
  for (std::size_t slot = 0; slot < 3; ++slot) EXPECT_EQ(varied.Slot(slot), keepers[slot]);
  std::size_t differ = 0;
  // Each of the 61 variation slots must differ from the plain copy of its keeper at the same slot;
  // none may come out as an unchanged copy.
  for (std::size_t slot = 3; slot < PatchCount; ++slot) differ += varied.Slot(slot) != copies.Slot(slot) ? 1 : 0;
  EXPECT_EQ(differ, PatchCount - 3);
  EXPECT_EQ(Tool({"check", "--rules", Path("v.syx")}).exit_code, 0);
}

// --keep may be given more than once and takes a comma list of groups and single tones; held bytes
// must match the source exactly even at amount 100.
TEST_F(PatchTool, KeepHoldsGroupsAndTones) {
  ASSERT_EQ(Tool({"generate", Path("v.syx"), "--from", Path("bank.syx"), "--amount", "100", "--keep", "tvf,effects",
                  "--keep", "b"}).exit_code,
            0);
  // The union of the three lock sets; "b" on the command line is expected to mean the same lock as
  // "B" here.
  const PatchLocks locks = *LockedBytes("tvf") | *LockedBytes("effects") | *LockedBytes("B");
  const Memory varied(ReadBytes(Path("v.syx")));
  std::size_t moved = 0;
  for (std::size_t slot = 0; slot < PatchCount; ++slot) {
    const PatchImage child = varied.Slot(slot);
    const PatchImage parent = SlotOf(bank, slot);
    // Each byte is either held, and must be equal, or free, and counted if it moved.
    for (std::size_t i = 0; i < PatchSize; ++i) {
      if (locks.test(i)) {
        ASSERT_EQ(child[i], parent[i]) << PatchNumber(slot) << " byte " << i;
      } else {
        moved += child[i] != parent[i] ? 1 : 0;
      }
    }
  }
  // Over 64 patches that is more than 100 moved bytes a patch on average, so amount 100 really
  // does redraw the unheld bytes rather than leaving most alone.
  EXPECT_GT(moved, PatchCount * 100);

  // The waveforms alone, drawn afresh around them: the rest of the WG group
  // moves.
  ASSERT_EQ(
      Tool({"generate", Path("w.syx"), "--from", Path("bank.syx"), "--amount", "100", "--keep", "waveform"}).exit_code,
      0);
  const Memory waveforms(ReadBytes(Path("w.syx")));
  std::size_t wg_moved = 0;
  for (std::size_t slot = 0; slot < PatchCount; ++slot) {
    for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
      // Tone k's block starts after the common block and k whole tone blocks before it.
      const std::size_t start = CommonBlockSize + tone * ToneBlockSize;
      // Tone bytes 14 to 26 are the WG bytes looked at here; the fixture table below names 14, 15
      // and 16 as the wave source and the waveform's MSB and LSB, and 17 as WG Pitch Coarse.
      for (std::size_t byte = 14; byte <= 26; ++byte) {
        // Bytes 14 to 16 are the ones the waveform lock holds; 17 to 26 belong to the WG group but
        // not to that lock.
        const bool waveform = byte <= 16;
        const bool same = waveforms.Slot(slot)[start + byte] == SlotOf(bank, slot)[start + byte];
        if (waveform) {
          ASSERT_TRUE(same) << PatchNumber(slot) << " byte " << start + byte;
        }
        wg_moved += !waveform && !same ? 1 : 0;
      }
    }
  }
  // More than four WG bytes a patch moved, so the waveform lock did not hold the whole WG group.
  EXPECT_GT(wg_moved, PatchCount * 4);
}

// A bass a user made from I11: an octave down in all four tones (a byte the
// rules hold fixed) and a name of its own. Its variations keep both, and the
// patch itself is I11 of them, byte for byte.
TEST_F(PatchTool, VariationsKeepThePatchTheUserMade) {
  // A copy of the bank with I11 changed by hand, written as bass.syx; bank itself stays as the
  // seeded one for later comparisons.
  Bank users = bank;
  const std::string name = "Fat Bass 1991   ";
  // The name takes the first 16 bytes of slot 0, padded with blanks to the full 16.
  std::copy(name.begin(), name.end(), users.begin());
  // Byte 17 of each tone is WG Pitch Coarse; the fixture table shows 48 as 0, so 36 is twelve
  // steps below.
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) users[CommonBlockSize + tone * ToneBlockSize + 17] = 36;
  FileOf(users, Path("bass.syx"));
  PatchImage bass;
  std::copy_n(users.begin(), PatchSize, bass.begin());
  // Amounts 0, 5 and 100 cover a copy, a small change and a full redraw.
  for (const char* amount : {"0", "5", "100"}) {
    SCOPED_TRACE(amount);
    // The same seed each time; --force because bb.syx is there from the loop's last pass.
    const ToolRun run = Tool({"generate", Path("bb.syx"), "--from", Path("bass.syx") + ":I11", "--amount", amount,
                              "--keep", "wg", "--seed", "1", "--force"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Memory varied(ReadBytes(Path("bb.syx")));
    // Slot 0 is the source patch byte for byte even at amount 100, with its hand-made bytes kept.
    EXPECT_EQ(varied.Slot(0), bass);
    for (std::size_t slot = 1; slot < PatchCount; ++slot) {
      const PatchImage child = varied.Slot(slot);
      ASSERT_EQ(ShownPatchName(child), name);
      for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
        ASSERT_EQ(child[CommonBlockSize + tone * ToneBlockSize + 17], 36) << "slot " << slot << " tone " << tone;
      }
    }
  }
  // The user's bytes are theirs; check --rules says that they are not
  // Orvanel's.
  const ToolRun check = Tool({"check", "--rules", Path("bb.syx")});
  // Exit 1 marks a file the rules reject, as against 2 for a command the tool refuses.
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_TRUE(Contains(check.out, "bb.syx: 64 of 64 patches do not follow Orvanel's rules\n")) << check.out;

  // extract and merge carry a patch byte for byte; check --rules tells.
  Bank foreign = bank;
  foreign[5 * PatchSize + 16] = 90;  // I16, Patch Level: fixed 100
  foreign[5 * PatchSize + 25] = 60;  // Bender Range Down: at most 48
  FileOf(foreign, Path("foreign.syx"));
  // extract copies the two bytes that break the rules with no complaint; only check --rules
  // reports them.
  ASSERT_EQ(Tool({"extract", Path("foreign.syx"), "I16", Path("one.syx")}).exit_code, 0);
  // keepers.syx is new here, so the merge writes I16's bytes into slot I12 of a fresh file.
  ASSERT_EQ(Tool({"merge", Path("keepers.syx"), Path("foreign.syx") + ":I16", "--at", "I12"}).exit_code, 0);
  const ToolRun both = Tool({"check", "--rules", Path("one.syx"), Path("keepers.syx")});
  EXPECT_EQ(both.exit_code, 1);
  // The data of a message starts at its offset 8, so patch byte 16 is at offset 24 and byte 25 at
  // offset 33; a patch merged into a slot is named by slot, an extracted one as the temporary
  // patch.
  for (const std::string line : {"one.syx: message 1, offset 24: the temporary patch byte 16 is 90, not its fixed 100",
                                 "one.syx: message 1, offset 33: the temporary patch byte 25 is 60, above its maximum 48",
                                 "one.syx: 1 of 1 patch does not follow Orvanel's rules",
                                 "keepers.syx: message 1, offset 24: patch I12 byte 16 is 90, not its fixed 100"}) {
    EXPECT_TRUE(Contains(both.out, line)) << both.out;
  }
}

// A bank to play: settings held in every patch, every other byte drawn as it
// would have been without them.
TEST_F(PatchTool, SetHoldsAParameterAtAValueAsThePanelShowsIt) {
  // One --set text with every byte it is expected to write, as offsets into a patch and values.
  struct Setting {
    std::string text;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // patch offset, value
  };
  // Offset of a byte of tone k, 0 for A to 3 for D, within a whole patch.
  const auto tone = [](std::size_t k, std::size_t offset) { return CommonBlockSize + k * ToneBlockSize + offset; };
  // A setting with a tone prefix writes that tone only; one without writes all four tones. A
  // waveform shown as N is stored as N - 1, so 72 gives 71 and 3 gives 2.
  const Setting settings[] = {
      {"Solo Switch=OFF", {{28, 0}}},
      {"portamento-switch=off", {{30, 0}}},
      {"Bender Range Down=12", {{25, 12}}},
      {"Distortion Type=CRY DRIVE", {{60, 2}}},
      {"Phaser Rate=6.0", {{64, 59}}},       // "6.0 Hz" without its unit
      {"Chorus Feedback=+2 %", {{87, 50}}},  // a sign the panel leaves out
      {"Delay Feedback=98%", {{83, 98}}},    // as shown, but for the blank
      {"Reverb Time=8.0 s", {{93, 79}}},     // two values show 8.0 s: the lower is meant
      {"Reverb Type=HALL2", {{89, 3}}},      // which the time shows so in, set after it
      {"A:TVF Filter Mode=LP", {{tone(0, 36), 2}}},
      {"TVA Bias Direction=UP&LOW", {{tone(0, 55), 2}, {tone(1, 55), 2}, {tone(2, 55), 2}, {tone(3, 55), 2}}},
      {"LFO1 Offset=+", {{tone(0, 6), 0}, {tone(1, 6), 0}, {tone(2, 6), 0}, {tone(3, 6), 0}}},
      {"B:wg waveform lsb=72 EP Hard", {{tone(1, 16), 71}}},
      {"C:WG Waveform=46 Kalimba", {{tone(2, 16), 45}}},
      {"D:WG Waveform=3", {{tone(3, 16), 2}}},
      {"Patch Name=Live Set",
       {{0, 'L'}, {1, 'i'}, {2, 'v'}, {3, 'e'}, {4, ' '}, {5, 'S'}, {6, 'e'}, {7, 't'}, {8, ' '}, {15, ' '}}},
  };
  // The same seed as the plain run below, so bytes no setting touches can be compared with it one
  // to one.
  std::vector<std::string> arguments = {"generate", Path("set.syx"), "--seed", "21"};
  for (const Setting& setting : settings) {
    arguments.push_back("--set");
    arguments.push_back(setting.text);
  }
  // Every --set is given in one run; the settings must all hold together, not only the last.
  const ToolRun run = Tool(arguments);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The plain run: what each patch would be with no --set.
  ASSERT_EQ(Tool({"generate", Path("plain.syx"), "--seed", "21"}).exit_code, 0);
  const Memory set(ReadBytes(Path("set.syx")));
  const Memory plain(ReadBytes(Path("plain.syx")));
  // The whole name is held, not just the bytes listed for it: "Live Set" padded with blanks writes
  // all 16.
  PatchLocks held = *LockedBytes("name");
  for (const Setting& setting : settings) {
    for (const auto& [offset, value] : setting.bytes) held.set(offset);
  }
  for (std::size_t slot = 0; slot < PatchCount; ++slot) {
    const PatchImage child = set.Slot(slot);
    const PatchImage without = plain.Slot(slot);
    for (const Setting& setting : settings) {
      // Each setting's bytes must read its value in every one of the 64 patches.
      for (const auto& [offset, value] : setting.bytes) ASSERT_EQ(child[offset], value) << setting.text;
    }
    // Every byte no setting wrote must be what the seed drew without settings, so --set changes
    // only what it names.
    for (std::size_t i = 0; i < PatchSize; ++i) {
      if (!held.test(i)) {
        ASSERT_EQ(child[i], without[i]) << PatchNumber(slot) << " byte " << i;
      }
    }
  }
  EXPECT_EQ(Tool({"check", "--rules", Path("set.syx")}).exit_code, 0);

  // Variations too, the patch itself among them.
  ASSERT_EQ(Tool({"generate", Path("varied.syx"), "--from", Path("bank.syx") + ":I11", "--amount", "50", "--set=Solo "
                  "Switch=ON"}).exit_code, 0);
  const Memory varied(ReadBytes(Path("varied.syx")));
  // Byte 28 is Solo Switch; slot 0, the patch itself, is held to ON as well.
  for (std::size_t slot = 0; slot < PatchCount; ++slot) EXPECT_EQ(varied.Slot(slot)[28], 1) << PatchNumber(slot);

  struct Refusal {
    std::string setting;
    std::string says;
  };
  const Refusal refusals[] = {
      {"Solo Switch",
       "--set: 'Solo Switch' has no value: give NAME=VALUE as the panel shows them, as in Solo "
       "Switch=OFF\n"},
      {"Solo Swich=OFF", "--set: no parameter is called 'Solo Swich'; did you mean Solo Switch?\n"},
      {":TVF Filter Mode=LP",
       "--set: ':TVF Filter Mode' holds ':', which no parameter's name does: a name holds "
       "letters, digits, blanks and hyphens; did you mean TVF Filter Mode?\n"},
      {"Solo\u2665Switch=OFF", "--set: 'Solo\u2665Switch' holds '\u2665', which no parameter's name does"},
      {"Reverb Time=2.0 s",
       "--set: Reverb Time=2.0 s holds only where Reverb Type is ROOM1, ROOM2, HALL1, HALL2, "
       "HALL3 or HALL4: set Reverb Type too\n"},
      {"Patch Name=www.orvanel.org.uk", "--set: Patch Name: a name has at most 16 characters"},
      {"Solo Switch=MAYBE", "--set: Solo Switch takes OFF or ON, not 'MAYBE'\n"},
      {"Bender Range Down=49", "--set: Bender Range Down takes 0 to 48, not '49'\n"},
      {"Distortion Type=LOUD",
       "--set: Distortion Type takes MELLOW DRIVE, OVERDRIVE, CRY DRIVE, MELLOW DIST, LIGHT "
       "DIST, FAT DIST or FUZZ DIST, not 'LOUD'\n"},
      {"Patch Level=90",
       "--set: Orvanel's rules hold Patch Level as it is, so that every bank has it alike: it "
       "cannot be set\n"},
      {"A:WG Pitch Coarse=-12", "--set: Orvanel's rules hold WG Pitch Coarse as it is"},
      {"WG Waveform MSB=1", "--set: Orvanel's rules hold WG Waveform MSB as it is"},
      {"A:Solo Switch=ON", "--set: Solo Switch is common to the patch, in no tone\n"},
      {"E:TVF Cutoff=10", "--set: 'E:' is no tone: A:, B:, C: or D: names one\n"},
  };
  // Each refusal is a fresh run with one bad --set; refused.syx must never be created.
  for (const Refusal& refusal : refusals) {
    const ToolRun refused = Tool({"generate", Path("refused.syx"), "--set", refusal.setting});
    EXPECT_EQ(refused.exit_code, 2) << refusal.setting;
    // Contains, not equality: some expected messages are only the start of what the tool says.
    EXPECT_TRUE(Contains(refused.err, "orvanel-bank: " + refusal.says)) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(Path("refused.syx")));
  }
}

// The order of --set options does not matter, and a value that a patch of
// the source would show otherwise is refused, naming the patch, and nothing
// is written.
TEST_F(PatchTool, SetHoldsAsAskedInEveryPatchWhateverTheOrder) {
  // The same two settings in both orders; the files must match, so the tool must apply them as a
  // whole rather than one after the other.
  const std::vector<std::vector<std::string>> orders = {
      {"--set", "Reverb Time=2.0 s", "--set", "Reverb Type=HALL1"},
      {"--set", "Reverb Type=HALL1", "--set", "Reverb Time=2.0 s"},
  };
  for (std::size_t i = 0; i < orders.size(); ++i) {
    std::vector<std::string> arguments = {"generate", Path("order" + std::to_string(i) + ".syx"), "--seed", "4"};
    arguments.insert(arguments.end(), orders[i].begin(), orders[i].end());
    const ToolRun run = Tool(arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  // Both orders must give the same bytes, seeded alike.
  EXPECT_EQ(ReadBytes(Path("order0.syx")), ReadBytes(Path("order1.syx")));
  const ToolRun shown = Tool({"show", Path("order0.syx"), "--format", "tsv"});
  std::size_t times = 0;
  // Walks every row of the tsv output whose parameter column is Reverb Time, one per patch.
  for (std::size_t at = shown.out.find("\tReverb Time\t"); at != std::string::npos;
       at = shown.out.find("\tReverb Time\t", at + 1)) {
    // Byte value 19 shows as 2.0 s under a HALL type; under HALL2, 8.0 s is 79, so the value a
    // time is stored as depends on the type.
    EXPECT_EQ(shown.out.substr(at, shown.out.find('\n', at) - at), "\tReverb Time\t19\t2.0 s");
    ++times;
  }
  // 64 rows, one per patch: no patch may miss the setting.
  EXPECT_EQ(times, PatchCount);

  // 2.0 s is no time of a gate's: refused whichever comes first.
  for (const auto& [first, second] :
       {std::pair{"Reverb Time=2.0 s", "Reverb Type=GATE"}, std::pair{"Reverb Type=GATE", "Reverb Time=2.0 s"}}) {
    // A gate's times run only in milliseconds, so 2.0 s is refused whichever order the two options
    // come in, and the message is the same for both.
    const ToolRun gate = Tool({"generate", Path("gate.syx"), "--set", first, "--set", second});
    EXPECT_EQ(gate.exit_code, 2);
    EXPECT_EQ(gate.err, "orvanel-bank: --set: Reverb Time takes 5 ms to 505 ms, not '2.0 s'\n");
    EXPECT_FALSE(std::filesystem::exists(Path("gate.syx")));
  }

  // Tone B of I11 on a card: its WG Waveform byte 45 shows 46, not Kalimba.
  Bank card = bank;
  // Byte 14 of tone B in I11 is set to 1, WG Wave Source CARD, so its waveform byte 45 is no
  // longer shown as a named internal wave.
  card[CommonBlockSize + ToneBlockSize + 14] = 1;
  FileOf(card, Path("card.syx"));
  // The setting is checked against each source patch's own wave source before anything is written.
  const ToolRun refused = Tool({"generate", Path("refused.syx"), "--from", Path("card.syx") + ":I11", "--amount", "10",
                                "--set", "WG Waveform=46 Kalimba"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.err,
            "orvanel-bank: --set: WG Waveform=46 Kalimba does not hold in I11 tone B: it shows 46 there, "
            "where WG Wave Source is CARD\n");
  EXPECT_FALSE(std::filesystem::exists(Path("refused.syx")));
}

TEST_F(PatchTool, ExtractWritesTheTemporaryPatchOrASlot) {
  // Without --to, extract writes the temporary patch, and the line it prints names the source as
  // FILE:PATCH.
  const ToolRun run = Tool({"extract", Path("bank.syx"), "I23", Path("t.syx")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "temporary  www.orvanel.org   from " + Path("bank.syx") + ":I23\n");
  // The temporary patch's messages start at address 0.
  EXPECT_EQ(ReadBytes(Path("t.syx")), PatchMessages(0, SlotOf(bank, 10)));

  EXPECT_EQ(Tool({"extract", Path("bank.syx"), "I23", Path("s.syx"), "--to", "I88"}).exit_code, 0);
  // With --to I88 the messages start at the address of slot 63, each slot 384 bytes past the one
  // before.
  EXPECT_EQ(ReadBytes(Path("s.syx")), PatchMessages(0x14000 + 63 * 384, SlotOf(bank, 10)));

  const ToolRun check = Tool({"check", "--rules", Path("t.syx"), Path("s.syx")});
  EXPECT_EQ(check.exit_code, 0) << check.out;
  // check lists what each file writes, using the same listing the shared helper ListedPatch
  // builds.
  EXPECT_TRUE(Contains(check.out, Path("t.syx") + ": writes the temporary patch:\n" +
                                      ListedPatch("temporary", SlotOf(bank, 10))))
      << check.out;
  EXPECT_TRUE(Contains(check.out, Path("s.syx") + ": writes 1 internal patch:\n" + ListedPatch("I88", SlotOf(bank, 10))))
      << check.out;
}

TEST_F(PatchTool, ExtractThenMergeGivesTheBankBack) {
  // Every slot extracted to its own file, then all merged in slot order with no --at.
  std::vector<std::string> merge = {"merge", Path("merged.syx")};
  for (std::size_t slot = 0; slot < PatchCount; ++slot) {
    const std::string one = Path(PatchNumber(slot) + ".syx");
    ASSERT_EQ(Tool({"extract", Path("bank.syx"), PatchNumber(slot), one}).exit_code, 0);
    merge.push_back(one);
  }
  const ToolRun run = Tool(merge);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Each merged patch is reported on its own line, slot first, from its source file.
  EXPECT_TRUE(run.out.starts_with("I11  www.orvanel.org   from " + Path("I11.syx") + "\n")) << run.out;
  EXPECT_TRUE(run.out.ends_with("I88  www.orvanel.org   from " + Path("I88.syx") + "\n")) << run.out;
  // In 256-byte messages from 05 00 00, the bank's memory image is its file.
  EXPECT_EQ(ReadBytes(Path("merged.syx")), ReadBytes(Path("bank.syx")));
}

// Every message's device ID, in order.
std::vector<std::uint8_t> DeviceIds(const Bytes& file) {
  // One entry per message start found in the file.
  std::vector<std::uint8_t> ids;
  // Stops two short of the end, so reading file[i + 2] never runs past it.
  for (std::size_t i = 0; i + 2 < file.size(); ++i) {
    // In MIDI only status bytes have the top bit set, so 0xF0 inside a message's 7-bit data cannot
    // be mistaken for a start; the device ID is the second byte after it.
    if (file[i] == 0xF0) ids.push_back(file[i + 2]);
  }
  return ids;
}

// A unit-32 bank's patches stay for unit 32: its own JD-800 takes them, and
// the 64 merged in order give its file back.
TEST_F(PatchTool, KeepersAreForTheUnitTheirSourceWasFor) {
  // The byte a message carries is one less than the unit number: 0x1F for 32, and below 20 gives
  // 0x13 and 18 gives 0x11.
  constexpr std::uint8_t Unit32 = 0x1F;
  // The seeded bank written as messages for unit 32 rather than the default one bank.syx is for.
  const Bytes unit32 = Dt1Messages(BankBaseAddress, bank, Unit32);
  WriteBytes(Path("unit32.syx"), unit32);
  std::vector<std::string> merge = {"merge", Path("merged.syx")};
  for (std::size_t slot = 0; slot < PatchCount; ++slot) {
    const std::string one = Path(PatchNumber(slot) + ".syx");
    ASSERT_EQ(Tool({"extract", Path("unit32.syx"), PatchNumber(slot), one}).exit_code, 0);
    // Two messages for one patch, both for unit 32: the unit comes from the source.
    EXPECT_EQ(DeviceIds(ReadBytes(one)), std::vector<std::uint8_t>(2, Unit32));
    merge.push_back(one);
  }
  ASSERT_EQ(Tool(merge).exit_code, 0);
  EXPECT_EQ(ReadBytes(Path("merged.syx")), unit32);

  // A whole bank, one slot of it, and one of the single-patch files extracted above: each source
  // keeps unit 32 in its output.
  for (const std::string& from : {Path("unit32.syx"), Path("unit32.syx") + ":I45", Path("I45.syx")}) {
    ASSERT_EQ(Tool({"generate", Path("varied.syx"), "--from", from, "--amount", "10", "--force"}).exit_code, 0);
    // 96 messages make up a whole-bank file, and all must be for unit 32.
    EXPECT_EQ(DeviceIds(ReadBytes(Path("varied.syx"))), std::vector<std::uint8_t>(96, Unit32)) << from;
  }
  ASSERT_EQ(Tool({"generate", Path("fresh.syx")}).exit_code, 0);
  // Without a source the output is for unit 17, 0x10.
  EXPECT_EQ(DeviceIds(ReadBytes(Path("fresh.syx"))), std::vector<std::uint8_t>(96, 0x10));

  // Sources for two units: which one is meant is asked for.
  ASSERT_EQ(Tool({"extract", Path("bank.syx"), "I11", Path("unit17.syx")}).exit_code, 0);
  // unit17.syx is from bank.syx and I45.syx from the unit-32 bank, so the merge has two units to
  // choose from and must stop.
  const ToolRun mixed = Tool({"merge", Path("mixed.syx"), Path("unit17.syx"), Path("I45.syx")});
  EXPECT_EQ(mixed.exit_code, 2);
  EXPECT_EQ(mixed.err,
            "orvanel-bank: the sources are for units 17 and 32, and a JD-800 takes only those of its own: "
            "name the one to write for with --device-id N\n");
  EXPECT_FALSE(std::filesystem::exists(Path("mixed.syx")));
  // --device-id 20 settles it; two patches make three 256-byte messages, all for 0x13.
  ASSERT_EQ(Tool({"merge", Path("mixed.syx"), Path("unit17.syx"), Path("I45.syx"), "--device-id", "20"}).exit_code, 0);
  EXPECT_EQ(DeviceIds(ReadBytes(Path("mixed.syx"))), std::vector<std::uint8_t>(3, 0x13));
  // extract takes --device-id too, overriding the unit of its source.
  ASSERT_EQ(Tool({"extract", Path("unit32.syx"), "I11", Path("unit18.syx"), "--device-id", "18"}).exit_code, 0);
  EXPECT_EQ(DeviceIds(ReadBytes(Path("unit18.syx"))), std::vector<std::uint8_t>(2, 0x11));

  // One file for two units.
  ASSERT_EQ(Tool({"extract", Path("bank.syx"), "I11", Path("I11-unit17.syx"), "--to", "I11"}).exit_code, 0);
  // One file holding a slot for unit 17 and one for unit 32, read as a source for generate.
  WriteBytes(Path("two-units.syx"), Concatenated({ReadBytes(Path("I11-unit17.syx")), ReadBytes(Path("I45.syx"))}));
  const ToolRun two = Tool({"generate", Path("two.syx"), "--from", Path("two-units.syx") + ":I11", "--amount", "10"});
  EXPECT_EQ(two.exit_code, 2);
  // The checker's warning, then why it is refused.
  EXPECT_TRUE(two.err.ends_with("orvanel-bank: " + Path("two-units.syx") +
                                " holds messages for units 17 and 32, and a JD-800 "
                                "takes only those of its own: write its patches for one unit first, with merge "
                                "--device-id N\n"))
      << two.err;
  EXPECT_FALSE(std::filesystem::exists(Path("two.syx")));
  // 33 is one past the highest unit.
  const ToolRun bad = Tool({"merge", Path("bad.syx"), Path("unit17.syx"), "--device-id", "33"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.err, "orvanel-bank: --device-id takes the unit number that the JD-800 shows, 17 to 32\n");
}

TEST_F(PatchTool, MergeAtWritesOnlyTheSlotsItNames) {
  ASSERT_EQ(Tool({"extract", Path("bank.syx"), "I11", Path("one.syx")}).exit_code, 0);
  // Two sources from I87 on fill the last two slots, 62 and 63.
  const ToolRun run = Tool({"merge", Path("keepers.syx"), Path("bank.syx") + ":I45", Path("one.syx"), "--at", "I87"});
  EXPECT_EQ(run.exit_code, 0) << run.err;

  const Memory keepers(ReadBytes(Path("keepers.syx")));
  // The checker reports one range of written memory covering exactly the two slots.
  const auto& ranges = keepers.Check().Ranges();
  ASSERT_EQ(ranges.size(), 1U);
  EXPECT_EQ(ranges[0].first, SlotAddress(62));
  // SlotAddress(64) is one past the last slot, so the range ends at the last byte of I88.
  EXPECT_EQ(ranges[0].last, SlotAddress(64) - 1);
  EXPECT_EQ(keepers.Slot(62), SlotOf(bank, 28));  // I45
  // one.syx held I11 (slot 0) as the temporary patch; merge writes it into the slot named.
  EXPECT_EQ(keepers.Slot(63), SlotOf(bank, 0));

  const ToolRun check = Tool({"check", Path("keepers.syx")});
  EXPECT_EQ(check.exit_code, 0) << check.out;
  EXPECT_TRUE(Contains(check.out, ": writes 2 internal patches:\n" + ListedPatch("I87", SlotOf(bank, 28)) +
                                      ListedPatch("I88", SlotOf(bank, 0))))
      << check.out;
  // The report ends with the verdict line for the file.
  EXPECT_TRUE(check.out.ends_with(Path("keepers.syx") + ": valid\n")) << check.out;
}

// Keepers that grow: each merge --append adds after the last patch, and a
// file grown one keeper at a time is the file merged at once.
TEST_F(PatchTool, MergeAppendAddsAfterTheLastPatchOutHolds) {
  const std::string keepers = Path("keepers.syx");
  // keepers.syx does not exist yet, so --append starts at I11, and --name renames the one patch
  // written.
  const ToolRun first = Tool({"merge", keepers, Path("bank.syx") + ":I23", "--append", "--name", "Klmba Lead"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(first.out, "I11  Klmba Lead        from " + Path("bank.syx") + ":I23\n");
  // The second run adds after I11, so its two patches go to I12 and I13.
  const ToolRun more = Tool({"merge", keepers, Path("bank.syx") + ":I31", Path("bank.syx") + ":I45", "--append"});
  ASSERT_EQ(more.exit_code, 0) << more.err;
  EXPECT_EQ(more.out, "I12  www.orvanel.org   from " + Path("bank.syx") + ":I31\nI13  www.orvanel.org   from " +
                          Path("bank.syx") + ":I45\n");
  // The expected bytes: the renamed I23, then I31 and I45, end to end.
  PatchImage named = SlotOf(bank, 10);
  SetPatchName(named, "Klmba Lead");
  Bytes three(named.begin(), named.end());
  for (const std::size_t slot : {16U, 28U}) {  // I31, I45
    const PatchImage patch = SlotOf(bank, slot);
    three.insert(three.end(), patch.begin(), patch.end());
  }
  Bytes at_once;  // in 256-byte messages from I11, as merge writes three patches
  // Cut into 256-byte messages from I11's address, the last one shorter: three patches end with a
  // message of whatever is left.
  for (std::size_t at = 0; at < three.size(); at += 256) {
    // The message's address moves on by as many bytes as have been sent.
    const Bytes message = Dt1(SlotAddress(0) + static_cast<std::uint32_t>(at), three.data() + at,
                              std::min<std::size_t>(256, three.size() - at));
    at_once.insert(at_once.end(), message.begin(), message.end());
  }
  EXPECT_EQ(ReadBytes(keepers), at_once);

  // Whatever else OUT holds stays as it is, byte for byte, before the
  // patches added: the temporary patch, slots apart.
  ASSERT_EQ(Tool({"extract", Path("bank.syx"), "I88", Path("other.syx")}).exit_code, 0);
  // apart.syx holds I12's patch in slot I15 (slot 3).
  ASSERT_EQ(Tool({"merge", Path("apart.syx"), Path("bank.syx") + ":I12", "--at", "I15"}).exit_code, 0);
  // other.syx holds the temporary patch, I16's patch in slot I11 and the slot I15 from apart.syx;
  // the last slot held is I15 even though it comes last in the file, so --append goes to I16.
  const Bytes other = Concatenated(
      {ReadBytes(Path("other.syx")), PatchMessages(SlotAddress(0), SlotOf(bank, 5)), ReadBytes(Path("apart.syx"))});
  WriteBytes(Path("other.syx"), other);
  // Appends I13's patch, slot 2 of the bank.
  const ToolRun after = Tool({"merge", Path("other.syx"), Path("bank.syx") + ":I13", "--append"});
  ASSERT_EQ(after.exit_code, 0) << after.err;
  EXPECT_EQ(after.out, "I16  www.orvanel.org   from " + Path("bank.syx") + ":I13\n");
  // The old bytes stay in place and the new messages follow them at the end of the file, not
  // beside the slots.
  EXPECT_EQ(ReadBytes(Path("other.syx")), Concatenated({other, PatchMessages(SlotAddress(5), SlotOf(bank, 2))}));
  EXPECT_EQ(Tool({"check", Path("other.syx")}).exit_code, 0);

  // A file with no slot, the temporary patch alone: from I11.
  ASSERT_EQ(Tool({"extract", Path("bank.syx"), "I88", Path("temporary.syx")}).exit_code, 0);
  // A file with only the temporary patch has no last slot, so --append starts at I11.
  const Bytes temporary = ReadBytes(Path("temporary.syx"));
  ASSERT_EQ(Tool({"merge", Path("temporary.syx"), Path("bank.syx") + ":I14", "--append"}).exit_code, 0);
  EXPECT_EQ(ReadBytes(Path("temporary.syx")),
            Concatenated({temporary, PatchMessages(SlotAddress(0), SlotOf(bank, 3))}));

  // What does not fit, a broken OUT, units apart: refused, OUT as it was.
  ASSERT_EQ(
      Tool({"merge", Path("end.syx"), Path("bank.syx") + ":I11", Path("bank.syx") + ":I12", "--at", "I86"}).exit_code,
      0);
  // end.syx ends at I87 and full.syx holds I88, so nothing more fits after either with two and one
  // patches.
  ASSERT_EQ(Tool({"merge", Path("full.syx"), Path("bank.syx") + ":I11", "--at", "I88"}).exit_code, 0);
  Bytes broken = ReadBytes(keepers);
  // One flipped bit in the first message's data breaks its checksum, a file fault, exit 1.
  broken[20] ^= 1;
  WriteBytes(Path("broken.syx"), broken);
  // One patch for unit 32, used by two refusals and the accepted merge after the loop.
  WriteBytes(Path("unit32.syx"), Dt1Messages(SlotAddress(0), SlotOf(bank, 0), 0x1F));
  // Dt1Messages with no unit, for unit 17, then I12 for 0x11, unit 18.
  WriteBytes(Path("units17and18.syx"), Concatenated({Dt1Messages(SlotAddress(0), SlotOf(bank, 0)),
                                                     Dt1Messages(SlotAddress(1), SlotOf(bank, 1), 0x11)}));
  struct Refusal {
    std::vector<std::string> arguments;
    std::string says;
    int exit_code = 2;
  };
  // The default exit code 2 marks a refused command; only the broken file gives 1.
  const Refusal refusals[] = {
      {{"merge", Path("end.syx"), Path("bank.syx") + ":I11", Path("bank.syx") + ":I12", "--append"},
       "merge: 2 patches do not fit from I88 to I88, which is 1 slot\n"},
      {{"merge", Path("full.syx"), Path("bank.syx") + ":I11", "--append"},
       "merge: " + Path("full.syx") + " holds I88, the last slot: nothing fits after it\n"},
      {{"merge", Path("broken.syx"), Path("bank.syx") + ":I11", "--append"},
       Path("broken.syx") + ": not a valid JD-800 file (1 fault; orvanel-bank check names them)\n",
       1},
      {{"merge", Path("unit32.syx"), Path("bank.syx") + ":I11", "--append"},
       "the sources are for units 32 and 17, and a JD-800 takes only those of its own: name the one to write for "
       "with --device-id N\n"},
      {{"merge", Path("unit32.syx"), Path("bank.syx") + ":I11", "--append", "--device-id", "17"},
       "merge: " + Path("unit32.syx") +
           " is for unit 32, and --append keeps it so: --device-id would make it a file "
           "for two units\n"},
      {{"merge", Path("units17and18.syx"), Path("bank.syx") + ":I13", "--append", "--device-id", "17"},
       "merge: " + Path("units17and18.syx") +
           " is for units 17 and 18, and --append keeps all it holds: add to a file for one unit (merge --device-id "
           "N writes its patches into one)\n"},
      {{"merge", Path("units17and18.syx"), Path("bank.syx") + ":I13", "--append"},
       "merge: " + Path("units17and18.syx") +
           " is for units 17 and 18, and --append keeps all it holds: add to a file for one unit (merge --device-id "
           "N writes its patches into one)\n"},
      {{"merge", keepers, Path("bank.syx") + ":I11", "--append", "--at", "I20"},
       "merge: --append writes after the last patch OUT holds, --at from a slot: give one\n"},
  };
  // arguments[1] is OUT in every case; it exists before the run and must read the same after.
  for (const Refusal& refusal : refusals) {
    const std::string& out = refusal.arguments[1];
    // Read before the run so a refused command can be shown to have left OUT byte for byte.
    const Bytes before = ReadBytes(out);
    const ToolRun run = Tool(refusal.arguments);
    EXPECT_EQ(run.exit_code, refusal.exit_code) << ::testing::PrintToString(refusal.arguments);
    EXPECT_EQ(run.err, "orvanel-bank: " + refusal.says);
    EXPECT_EQ(ReadBytes(out), before);
  }
  // The unit OUT is for, named: its own patches and the added ones for it.
  ASSERT_EQ(Tool({"merge", Path("unit32.syx"), Path("bank.syx") + ":I12", "--append", "--device-id", "32"}).exit_code,
            0);
  // Naming OUT's own unit is accepted; the file then equals messages for unit 32 of I11 and I12.
  EXPECT_EQ(ReadBytes(Path("unit32.syx")), Dt1Messages(SlotAddress(0), std::span(bank).first(2 * PatchSize), 0x1F));
}

TEST_F(PatchTool, NameRenamesAPatchInPlaceAndNothingElse) {
  const Bytes before = ReadBytes(Path("bank.syx"));
  // name accepts the patch in lower case and edits the file in place.
  const ToolRun run = Tool({"name", Path("bank.syx"), "i23", "Fat Bass 1991"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The line gives the new name padded to 16 and the name it had before.
  EXPECT_EQ(run.out, "I23  Fat Bass 1991     was www.orvanel.org\n");
  Bank renamed = bank;
  // The expected bank is the seeded one with only slot 10's name changed.
  SetPatchName(std::span(renamed).subspan(10 * PatchSize, PatchSize), "Fat Bass 1991");
  // FileOf writes expected.syx and gives its bytes back, so the whole file is compared.
  EXPECT_EQ(ReadBytes(Path("bank.syx")), FileOf(renamed, Path("expected.syx")));
  const ToolRun shown = Tool({"show", Path("bank.syx"), "I23"});
  // The shown name is padded with blanks to its 16 characters.
  EXPECT_TRUE(shown.out.starts_with("I23  Fat Bass 1991   \n")) << shown.out;
  // The name is no byte the rules hold, so renaming keeps the file within them.
  EXPECT_EQ(Tool({"check", "--rules", Path("bank.syx")}).exit_code, 0);

  // A keeper's temporary patch, and a name of every sign the display shows.
  ASSERT_EQ(Tool({"extract", Path("bank.syx"), "I11", Path("one.syx")}).exit_code, 0);
  // Sixteen of the signs the display shows, as the name of the temporary patch of a single-patch
  // file.
  ASSERT_EQ(Tool({"name", Path("one.syx"), "temporary", "!\"#$%&'()*+,-./:"}).exit_code, 0);
  PatchImage signs = SlotOf(bank, 0);
  SetPatchName(signs, "!\"#$%&'()*+,-./:");
  // Only the name changes; the two messages stay at the temporary patch's address.
  EXPECT_EQ(ReadBytes(Path("one.syx")), PatchMessages(TemporaryPatchAddress, signs));

  Bytes broken = ReadBytes(Path("bank.syx"));
  // One flipped bit in byte 264 breaks the first checksum.
  broken[264] ^= 1;
  WriteBytes(Path("broken.syx"), broken);
  struct Refusal {
    std::vector<std::string> arguments;
    std::string says;
    int exit_code = 2;
  };
  // The list of accepted characters that the refusals of a character end with.
  const std::string takes =
      "it takes the letters A-Z and a-z, the digits, the blank and ! \" # $ % & ' ( ) * + , - . / "
      ": ; < = > ? @ [ \\ ] ^ _ ` { | }\n";
  // Each refusal names the patch from a file that exists, so the loop can read it before and
  // after.
  const Refusal refusals[] = {
      {{"name", Path("bank.syx"), "I23", "Seventeen letters"},
       "name: a name has at most 16 characters, and 'Seventeen letters' has 17\n"},
      {{"name", Path("bank.syx"), "I23", "Bass~"}, "name: the JD-800 shows no '~' in a name: " + takes},
      {{"name", Path("bank.syx"), "I23", "Caf\u00e9"}, "name: the JD-800 shows no '\u00e9' in a name: " + takes},
      {{"name", Path("bank.syx"), "I23", "Tab\tBass"}, "name: the JD-800 shows no '\t' in a name: "},
      {{"name", Path("bank.syx"), "I90", "Bass"}, "'I90' is no patch: name one from I11 to I88, or temporary\n"},
      {{"name", Path("one.syx"), "I11", "Bass"}, Path("one.syx") + ": no whole patch I11 in it (it holds temporary)\n"},
      {{"name", Path("broken.syx"), "I11", "Bass"},
       Path("broken.syx") + ": not a valid JD-800 file (1 fault; orvanel-bank check names them)\n",
       1},
      {{"name", Path("bank.syx"), "I23"}, "name takes FILE PATCH NAME\n"},
  };
  // The file named must be left unchanged by a refused rename.
  for (const Refusal& refusal : refusals) {
    const Bytes file = ReadBytes(refusal.arguments[1]);
    const ToolRun refused = Tool(refusal.arguments);
    EXPECT_EQ(refused.exit_code, refusal.exit_code) << ::testing::PrintToString(refusal.arguments);
    // starts_with, so messages whose tail is not listed in full still match.
    EXPECT_TRUE(refused.err.starts_with("orvanel-bank: " + refusal.says)) << refused.err;
    EXPECT_EQ(ReadBytes(refusal.arguments[1]), file);
  }
  // A missing file is a usage error, exit 2, and must not be created by the refusal.
  const ToolRun missing = Tool({"name", Path("missing.syx"), "I11", "Bass"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_FALSE(std::filesystem::exists(Path("missing.syx")));
}

TEST_F(PatchTool, ExtractAndMergeNameThePatchTheyWrite) {
  // --name on extract names the temporary patch it writes.
  const ToolRun extracted = Tool({"extract", Path("bank.syx"), "I23", Path("t.syx"), "--name", "Klmba Atk"});
  ASSERT_EQ(extracted.exit_code, 0) << extracted.err;
  // The printed name is padded to 16 with blanks before "from".
  EXPECT_EQ(extracted.out, "temporary  Klmba Atk         from " + Path("bank.syx") + ":I23\n");
  PatchImage named = SlotOf(bank, 10);
  SetPatchName(named, "Klmba Atk");
  EXPECT_EQ(ReadBytes(Path("t.syx")), PatchMessages(TemporaryPatchAddress, named));

  // A temporary patch merged into slot I14 takes the name given.
  const ToolRun merged = Tool({"merge", Path("m.syx"), Path("t.syx"), "--at", "I14", "--name", "Tuba Slap"});
  ASSERT_EQ(merged.exit_code, 0) << merged.err;
  EXPECT_EQ(merged.out, "I14  Tuba Slap         from " + Path("t.syx") + "\n");
  SetPatchName(named, "Tuba Slap");
  // I14 is slot 3; the patch is the renamed one, nothing else changed.
  EXPECT_EQ(ReadBytes(Path("m.syx")), PatchMessages(SlotAddress(3), named));

  struct Refusal {
    std::vector<std::string> arguments;
    std::string says;
  };
  // Each refusal must leave out.syx unwritten.
  const Refusal refusals[] = {
      {{"merge", Path("out.syx"), Path("t.syx"), Path("bank.syx") + ":I11", "--name", "Two"},
       "merge: --name names the one patch it writes, and it writes 2: name each with orvanel-bank name\n"},
      {{"extract", Path("bank.syx"), "I23", Path("out.syx"), "--name", "www.orvanel.org.uk"},
       "--name: a name has at most 16 characters, and 'www.orvanel.org.uk' has 18\n"},
      {{"merge", Path("out.syx"), Path("t.syx"), "--name", "\u2665"}, "--name: the JD-800 shows no '\u2665' in a name"},
  };
  for (const Refusal& refusal : refusals) {
    const ToolRun refused = Tool(refusal.arguments);
    EXPECT_EQ(refused.exit_code, 2) << ::testing::PrintToString(refusal.arguments);
    EXPECT_TRUE(refused.err.starts_with("orvanel-bank: " + refusal.says)) << refused.err;
    // No refused run may create the output file.
    EXPECT_FALSE(std::filesystem::exists(Path("out.syx")));
  }
}

TEST_F(PatchTool, ExtractAndMergeReplaceAFileOnlyWithForce) {
  // Three bytes that are no sysex file, only to be seen as an existing file.
  WriteBytes(Path("old.syx"), {1, 2, 3});
  const std::vector<std::vector<std::string>> commands = {
      {"extract", Path("bank.syx"), "I11", Path("old.syx")},
      {"merge", Path("old.syx"), Path("bank.syx") + ":I11"},
  };
  // Taken by value, so appending --force changes this pass's copy and not the list.
  for (std::vector<std::string> command : commands) {
    const ToolRun refused = Tool(command);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "orvanel-bank: " + Path("old.syx") + ": exists; add --force to replace it\n");
    EXPECT_EQ(ReadBytes(Path("old.syx")), (Bytes{1, 2, 3}));
    // With --force the same command replaces the file.
    command.push_back("--force");
    EXPECT_EQ(Tool(command).exit_code, 0);
    // One patch written as two messages: 10 bytes of each message are not patch data, so 2 * 10 +
    // PatchSize.
    EXPECT_EQ(ReadBytes(Path("old.syx")).size(), 2 * 10 + PatchSize);
    // Puts the three bytes back so the next command meets an existing file too.
    WriteBytes(Path("old.syx"), {1, 2, 3});
  }
}

// Two patches with known values: every way the instrument shows a value, both
// sides of every test that picks a display, values a list or a table has no
// word for, and a control character in the name. The temporary patch holds
// most; I11 the other side of the tests on a common byte.
struct ShownCase {
  // Which of the two fixture patches the case is about: "temporary" or "I11".
  const char* patch;
  // "common" or "tone", as in the tsv block column.
  const char* block;
  // "" for the common block, else "A" to "D".
  const char* tone;
  // Offset within the block, not within the patch.
  std::size_t offset;
  std::uint8_t value;
  // The parameter name as the tsv row gives it.
  const char* parameter;
  // The expected display; "" for cases the text output leaves out, and "?" before the byte for a
  // value with no word.
  const char* shown;
};
// The same byte offset may appear once for each patch: temporary and I11 hold opposite sides of
// the tests on common bytes 27, 89 and 93.
constexpr ShownCase FixtureValues[] = {
    {"temporary", "common", "", 16, 100, "Patch Level", "100"},
    {"temporary", "common", "", 17, 60, "Key Range Low A", "C4"},
    {"temporary", "common", "", 18, 127, "Key Range High A", "G9"},
    {"temporary", "common", "", 27, 0, "Aftertouch Bend Sens", "-36"},
    {"I11", "common", "", 27, 27, "Aftertouch Bend Sens", "?27"},
    {"temporary", "common", "", 28, 1, "Solo Switch", "ON"},
    {"temporary", "common", "", 29, 2, "Solo Legato", "?2"},
    {"temporary", "common", "", 33, 5, "Layer Tone", "A-C-"},
    {"temporary", "common", "", 34, 15, "Active Tone", "ABCD"},
    {"temporary", "common", "", 35, 1, "EQ Low Freq", "400 Hz"},
    {"temporary", "common", "", 36, 0, "EQ Low Gain", "-15"},
    {"temporary", "common", "", 37, 16, "EQ Mid Freq", "8 kHz"},
    {"temporary", "common", "", 38, 5, "EQ Mid Q", "?5"},
    {"temporary", "common", "", 43, 85, "MIDI Tx Split Point", "C#8"},
    {"temporary", "common", "", 44, 15, "MIDI Tx Lower Channel", "16"},
    {"temporary", "common", "", 50, 23, "FX Group A Sequence", "EN-DS-SP-PH"},
    {"temporary", "common", "", 51, 5, "FX Group B Sequence", "REV-DLY-CHO"},
    {"temporary", "common", "", 59, 50, "FX Group B Balance", "50:50"},
    {"temporary", "common", "", 60, 0, "Distortion Type", "MELLOW DRIVE"},
    {"temporary", "common", "", 64, 4, "Phaser Rate", "0.5 Hz"},
    {"temporary", "common", "", 68, 30, "Spectrum Band 1", "15"},
    {"temporary", "common", "", 77, 125, "Delay Center Tap", "600 ms"},
    {"temporary", "common", "", 84, 99, "Chorus Rate", "10.0 Hz"},
    {"temporary", "common", "", 87, 49, "Chorus Feedback", "0 %"},
    {"temporary", "common", "", 89, 5, "Reverb Type", "HALL4"},
    {"temporary", "common", "", 93, 98, "Reverb Time", "19 s"},
    {"I11", "common", "", 89, 6, "Reverb Type", "GATE"},
    {"I11", "common", "", 93, 98, "Reverb Time", "495 ms"},
    {"temporary", "common", "", 95, 0, "(unused)", ""},
    {"temporary", "tone", "A", 0, 3, "Velocity Curve", "4"},
    {"temporary", "tone", "D", 3, 101, "LFO1 Delay", "REL"},
    {"temporary", "tone", "B", 5, 3, "LFO1 Waveform", "S/H"},
    {"temporary", "tone", "C", 6, 2, "LFO1 Offset", "-"},
    {"temporary", "tone", "C", 11, 5, "LFO2 Waveform", "?5"},
    // The waveform: its name from the internal set, its number alone from a
    // card, the MSB counting 128 in either.
    {"temporary", "tone", "A", 14, 0, "WG Wave Source", "INT"},
    {"temporary", "tone", "A", 16, 71, "WG Waveform LSB", "72 EP Hard"},
    {"temporary", "tone", "B", 14, 1, "WG Wave Source", "CARD"},
    {"temporary", "tone", "B", 16, 71, "WG Waveform LSB", "72"},
    {"temporary", "tone", "C", 16, 108, "WG Waveform LSB", "?108"},
    {"temporary", "tone", "D", 14, 1, "WG Wave Source", "CARD"},
    {"temporary", "tone", "D", 15, 1, "WG Waveform MSB", ""},
    {"temporary", "tone", "D", 16, 2, "WG Waveform LSB", "131"},
    {"temporary", "tone", "D", 17, 48, "WG Pitch Coarse", "0"},
    {"temporary", "tone", "A", 25, 0, "WG Lever Sens", "LFO2 50"},
    {"temporary", "tone", "D", 29, 0, "Pitch Env Time KF", "-10"},
    {"temporary", "tone", "B", 55, 2, "TVA Bias Direction", "UP&LOW"},
    {"temporary", "tone", "A", 56, 0, "TVA Bias Point", "C-1"},
    {"temporary", "tone", "C", 59, 100, "TVA Aftertouch Sens", "50"},
};

// A zeroed image with only the fixture name and the cases for one patch set, so every other byte
// reads 0.
PatchImage FixturePatch(std::string_view where) {
  PatchImage patch{};
  // The \x01 is a control character in the name, shown as '.'.
  const std::string name = "Fixture\x01name    ";
  std::copy(name.begin(), name.end(), patch.begin());
  for (const ShownCase& c : FixtureValues) {
    if (c.patch != where) continue;
    // 0 stands for the common block and 1 to 4 for tones A to D, so 'C' gives 3.
    const std::size_t tone = c.tone[0] == 0 ? 0 : 1 + static_cast<std::size_t>(c.tone[0] - 'A');
    // Common bytes are at their offset; tone bytes after the common block and the earlier tones:
    // tone C, offset 6 is CommonBlockSize + 2 * ToneBlockSize + 6.
    patch[(tone == 0 ? 0 : CommonBlockSize + (tone - 1) * ToneBlockSize) + c.offset] = c.value;
  }
  return patch;
}

// Splits on newlines; a final newline gives no empty last element, and text without one still
// keeps its last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(PatchTool, ShowGivesEveryParameterAsTheInstrumentShowsIt) {
  // The temporary patch at address 0 and I11 in the first slot, both in one file.
  WriteBytes(Path("fixture.syx"), Concatenated({PatchMessages(0, FixturePatch("temporary")),
                                                PatchMessages(SlotAddress(0), FixturePatch("I11"))}));

  const ToolRun tsv = Tool({"show", Path("fixture.syx"), "--format", "tsv"});
  ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
  const std::vector<std::string> rows = Lines(tsv.out);
  // One header row, then 81 common rows and 72 per tone for each of the two patches.
  ASSERT_EQ(rows.size(), 1 + 2 * (81 + 4 * 72U));
  EXPECT_EQ(rows[0], "patch\tblock\ttone\toffset\tparameter\tvalue\tshown");
  // The name's control character comes out as '.', and its value column is empty.
  EXPECT_EQ(rows[1], "temporary\tcommon\t\t0\tPatch Name (bytes 0-15)\t\tFixture.name    ");
  // Row 82 is the first tone row: one header and 81 common rows come before it. Byte 3 shows as 4.
  EXPECT_EQ(rows[82], "temporary\ttone\tA\t0\tVelocity Curve\t3\t4");
  // Each fixture case must appear as a whole row, value and display alike.
  for (const ShownCase& c : FixtureValues) {
    const std::string row = std::string(c.patch) + "\t" + c.block + "\t" + c.tone + "\t" + std::to_string(c.offset) +
                            "\t" + c.parameter + "\t" + std::to_string(c.value) + "\t" + c.shown;
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
  }

  const ToolRun text = Tool({"show", Path("fixture.syx")});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  // The second patch starts after a blank line with its number.
  const std::size_t second = text.out.find("\n\nI11  ");
  ASSERT_NE(second, std::string::npos) << text.out;
  const std::vector<std::string> temporary = Lines(text.out.substr(0, second));
  // Skips the two newlines so the I11 text starts at its own heading.
  const std::vector<std::string> i11 = Lines(text.out.substr(second + 2));
  EXPECT_EQ(temporary[0], "temporary  Fixture.name    ");
  EXPECT_FALSE(Contains(text.out, "(unused)"));
  // The column heading for the tones comes just before the first tone line, and each tone's value
  // sits under it.
  EXPECT_TRUE(std::regex_search(text.out, std::regex("\n {30,}A +B +C +D\n  control +Velocity Curve +4 +1 +1 +1\n")))
      << text.out;
  // The waveform's two bytes are one line.
  EXPECT_TRUE(std::regex_search(text.out, std::regex("\n +WG Waveform +72 EP Hard +72 +\\?108 +131\n"))) << text.out;
  EXPECT_FALSE(Contains(text.out, "WG Waveform MSB"));
  EXPECT_FALSE(Contains(text.out, "WG Waveform LSB"));
  // Each value stands after its parameter's name, tone A's first.
  for (const ShownCase& c : FixtureValues) {
    // Cases with no display text, the waveform MSB and the unused byte, are not in the text
    // output.
    if (c.shown[0] == 0) continue;
    // The LSB is shown on the one WG Waveform line.
    const std::string name = c.parameter == std::string_view("WG Waveform LSB") ? "WG Waveform" : c.parameter;
    const std::vector<std::string>& lines = c.patch == std::string_view("I11") ? i11 : temporary;
    // Two blanks after the name, so a name that starts a longer one is not matched.
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return Contains(l, " " + name + "  ");
    });
    ASSERT_NE(line, lines.end()) << c.patch << " " << name;
    // Common values are the first column, tone values one column each from A.
    const std::size_t column = c.tone[0] == 0 ? 0 : static_cast<std::size_t>(c.tone[0] - 'A');
    std::string value = line->substr(line->find(name) + name.size());
    // Columns are separated by at least two blanks, so values with single blanks inside, like 72
    // EP Hard, stay whole; each pass drops the blanks before a column and, before the wanted one,
    // that column too.
    for (std::size_t i = 0; i <= column; ++i) {
      value.erase(0, value.find_first_not_of(' '));
      if (i < column) value.erase(0, value.find("  "));
    }
    // What remains up to the next double blank is the wanted column's value.
    EXPECT_EQ(value.substr(0, value.find("  ")), c.shown) << *line;
  }
}

TEST_F(PatchTool, ShowListsEveryPatchOfABankOrTheOneNamed) {
  const ToolRun all = Tool({"show", Path("bank.syx"), "--format", "tsv"});
  EXPECT_EQ(all.exit_code, 0);
  // One header row, then 81 + 4 * 72 rows for each of the 64 patches.
  EXPECT_EQ(Lines(all.out).size(), 1 + PatchCount * (81 + 4 * 72));
  EXPECT_TRUE(Contains(all.out, "\nI88\ttone\tD\t71\tTVA Env Time 4\t")) << all.out.substr(all.out.size() - 200);

  const ToolRun one = Tool({"show", Path("bank.syx"), "I45"});
  EXPECT_EQ(one.exit_code, 0);
  // The heading gives the number and the name padded to 16, then the first line of the common
  // block.
  EXPECT_TRUE(one.out.starts_with("I45  www.orvanel.org \n  patch ")) << one.out;
  // Without the name, the two unused bytes and the waveform's MSB, which is
  // on the line of its LSB.
  EXPECT_EQ(Lines(one.out).size(), 1 + 78 + 1 + 71U);
}

TEST_F(PatchTool, BadInputSaysWhyAndLeavesNoFile) {
  // 200 bytes of the temporary patch, less than one whole patch.
  WriteBytes(Path("partial.syx"), Dt1(TemporaryPatchAddress, SlotOf(bank, 0).data(), 200));
  Bytes broken = ReadBytes(Path("bank.syx"));
  broken[264] ^= 1;  // the first checksum
  WriteBytes(Path("broken.syx"), broken);
  // two.syx holds I11 and I12 and nothing else, for the cases that look for another patch in it.
  ASSERT_EQ(Tool({"merge", Path("two.syx"), Path("bank.syx") + ":I11", Path("bank.syx") + ":I12"}).exit_code, 0);
  const std::string bank_file = Path("bank.syx");
  const std::string out = Path("out.syx");
  // 65 sources, one more than the 64 slots from I11 to I88.
  std::vector<std::string> sixty_five = {"merge", out};
  for (int i = 0; i < 65; ++i) sixty_five.push_back(bank_file + ":I11");

  struct Case {
    std::vector<std::string> arguments;
    std::string says;
    // 2 when the command is refused, 1 when a file has faults.
    int exit_code = 2;  // a usage error; 1 for a file with faults
  };
  const std::string no_slot = "is no internal patch: name one from I11 to I88\n";
  const std::string no_patch = "is no patch: name one from I11 to I88, or temporary\n";
  const std::string locks =
      "the locks are name, patch, eq, midi-tx, effects, distortion, phaser, spectrum, "
      "enhancer, delay, chorus, reverb, control, lfo, wg, waveform, pitch-env, tvf, tva, A, B, "
      "C, D\n";
  const std::string amount = "--amount takes a whole number of percent from 0 to 100\n";
  // Each case is checked for its exit code, its message, empty standard output and no out.syx.
  const Case cases[] = {
      {{"generate", out, "--from", bank_file + ":I19", "--amount", "10"}, "'I19' " + no_patch},
      {{"generate", out, "--from", bank_file + ":I91", "--amount", "10"}, "'I91' " + no_patch},
      // What follows the last ':' is no patch's name, so it is all a file's.
      {{"generate", out, "--from", bank_file + ":", "--amount", "10"}, "bank.syx:: cannot read: "},
      {{"generate", out, "--from", bank_file + ":12.30", "--amount", "10"}, "bank.syx:12.30: cannot read: "},
      {{"generate", out, "--from", "", "--amount", "10"}, "--from takes FILE or FILE:PATCH\n"},
      {{"extract", bank_file, "I90", out}, "'I90' " + no_patch},
      {{"extract", bank_file, "I11", out, "--to", "I09"}, "--to: 'I09' " + no_slot},
      {{"merge", out, bank_file + ":I00"}, "'I00' " + no_patch},
      {{"merge", out, bank_file + ":I11", "--at", "J11"}, "--at: 'J11' " + no_slot},
      {{"show", bank_file, "I89"}, "'I89' " + no_patch},
      {{"generate", out, "--from", Path("partial.syx"), "--amount", "10"}, "partial.syx: holds no whole patch\n"},
      {{"extract", Path("partial.syx"), "I11", out}, "partial.syx: holds no whole patch\n"},
      {{"merge", out, Path("partial.syx")}, "partial.syx: holds no whole patch\n"},
      {{"show", Path("partial.syx")}, "partial.syx: holds no whole patch\n"},
      {{"generate", out, "--from", Path("missing.syx"), "--amount", "10"}, "missing.syx: cannot read: "},
      {{"extract", Path("broken.syx"), "I11", out},
       "broken.syx: not a valid JD-800 file (1 fault; orvanel-bank check names them)\n",
       1},
      {{"show", Path("broken.syx")},
       "broken.syx: not a valid JD-800 file (1 fault; orvanel-bank check names them)\n",
       1},
      {{"extract", Path("two.syx"), "I13", out}, "two.syx: no whole patch I13 in it (it holds I11, I12)\n"},
      {{"extract", Path("two.syx"), "temporary", out}, "two.syx: no whole patch temporary in it (it holds I11, I12)\n"},
      {{"merge", out, Path("two.syx")},
       "two.syx: holds 2 patches (I11, I12): name one as " + Path("two.syx") + ":PATCH\n"},
      {{"generate", out, "--from", bank_file, "--amount", "10", "--keep", "tvf,tfv"},
       "--keep: no lock is called 'tfv'; " + locks},
      {{"generate", out, "--from", bank_file, "--amount", "10", "--keep", "E"}, "no lock is called 'E'; " + locks},
      {{"generate", out, "--from", bank_file, "--amount", "101"}, amount},
      {{"generate", out, "--from", bank_file, "--amount", "-1"}, amount},
      {{"generate", out, "--from", bank_file, "--amount", "2.5"}, amount},
      {{"generate", out, "--from", bank_file, "--amount"}, amount},
      {{"generate", out, "--from", bank_file}, "generate --from needs --amount PERCENT\n"},
      {{"generate", out, "--amount", "10"}, "--amount and --keep vary a patch: name it with --from\n"},
      {{"merge", out, bank_file + ":I11", bank_file + ":I12", "--at", "I88"},
       "merge: 2 patches do not fit from I88 to I88, which is 1 slot\n"},
      {sixty_five, "merge: 65 patches do not fit from I11 to I88, which are 64 slots\n"},
      {{"merge", out}, "merge takes OUT and at least one SOURCE\n"},
      {{"extract", bank_file, "I11"}, "extract takes FILE PATCH OUT\n"},
      {{"show", bank_file, "--format", "xml"}, "--format takes text or tsv\n"},
  };
  // out.syx is the output path of every case that writes, so none of them may leave it behind.
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << ::testing::PrintToString(c.arguments);
    // Each message starts with the tool's name and holds the case's text somewhere after it.
    EXPECT_TRUE(run.err.starts_with("orvanel-bank: ") && Contains(run.err, c.says))
        << ::testing::PrintToString(c.arguments) << "\n" << run.err;
    // A refused command prints nothing to standard output.
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(out)) << ::testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace orvanel
