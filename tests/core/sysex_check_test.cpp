// The checker on files that owners have and files that go wrong: what each
// writes, and every fault once, where it is.
#include <gtest/gtest.h>

#include <functional>

#include "bank/check_report.h"
#include "bank/dt1_message.h"
#include "bank/memory_areas.h"
#include "bank/patch_image.h"
#include "bank/patch_randomizer.h"
#include "bank/sysex_check.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A fixed seed gives the same bank on every run, so the offsets, addresses and name bytes in the
// expected texts stay put.
Bank SeededBank(std::uint64_t seed) {
  Bank bank{};
  RandSeed(seed);
  GenerateBank(bank);
  return bank;
}

// Concatenates the parts in order into one file image; an empty list gives an empty file.
Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Slot s covers bank bytes from s * PatchSize for PatchSize bytes. Slot 0 is I11, slot 12 is I25
// and slot 63 is I88.
std::span<const std::uint8_t> SlotOf(const Bank& bank, std::size_t slot) {
  return std::span(bank).subspan(slot * PatchSize, PatchSize);
}

// A special setup of known bytes, all 7-bit.
Bytes SpecialSetup() {
  // i % 100 keeps each byte below hex 80, so the setup passes the 7-bit check whatever
  // SpecialSetupSize is.
  Bytes setup(SpecialSetupSize);
  for (std::size_t i = 0; i < setup.size(); ++i) setup[i] = static_cast<std::uint8_t>(i % 100);
  return setup;
}

// The checker's results as text, so each case compares whole lists with one EXPECT_EQ and a
// failure prints the wording.
struct Verdict {
  std::vector<std::string> faults;  // FaultLine of each
  std::vector<std::string> areas;   // "the internal patches: 768"
  std::vector<std::string> patches; // "I11"
  std::vector<std::string> warnings;
  std::string readiness;  // ReadinessLine
};

// Rules are off unless asked; only the name and fixed-byte cases turn them on. Each call feeds the
// whole file at once and finishes before reading any result.
Verdict Check(const Bytes& file, bool check_rules = false) {
  SysexCheck check(check_rules);
  check.Feed(file);
  check.Finish();
  Verdict verdict;
  for (const CheckFault& fault : check.Faults()) verdict.faults.push_back(FaultLine(fault));
  for (const AreaWritten& area : check.AreasWritten()) {
    verdict.areas.push_back(std::string(area.area->name) + ": " + std::to_string(area.bytes));
  }
  for (const CoveredPatch& patch : check.CoveredPatches()) verdict.patches.push_back(patch.place.Text());
  verdict.warnings = check.Warnings();
  verdict.readiness = ReadinessLine(check);
  // Checked on every file, faulty or not: the count and the list must agree.
  EXPECT_EQ(check.FaultCount(), check.Faults().size());
  return verdict;
}

TEST(SysexCheck, FilesThatOwnersHaveAreValid) {
  const Bank bank = SeededBank(5);
  // The whole bank from BankBaseAddress, whose first byte, I11's, is 05 00 00. Dt1Messages splits
  // it into messages of 256 data bytes.
  const Bytes patches = Dt1Messages(BankBaseAddress, bank);
  const Bytes setup = Dt1Messages(InternalSpecialSetupAddress, SpecialSetup());
  // Slots 0, 35 and 63 are I11, I54 and I88: 35 is 4 * 8 + 3, giving bank digit 5 and patch digit
  // 4. Their bytes add up to 3 * 384 = 1152, and the readiness line gives only the first and last
  // patch.
  const Bytes separate = Joined({Dt1Messages(SlotAddress(0), SlotOf(bank, 0)),
                                 Dt1Messages(SlotAddress(35), SlotOf(bank, 35)),
                                 Dt1Messages(SlotAddress(63), SlotOf(bank, 63))});
  const std::string bank_bytes = "the internal patches: " + std::to_string(BankSize);
  const std::string setup_bytes = "the internal special setup: " + std::to_string(SpecialSetupSize);
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> areas;
    std::size_t patches;
    std::string readiness;
  };
  // Device ID hex 13 is unit 20, and hex 10, used when none is given, is unit 17. 16384 is 128 *
  // 128, one step of the first address byte, so 1 * 16384 is 01 00 00 and 2 * 16384 + 5 is 02 00
  // 05.
  const Case cases[] = {
      {"a bank", patches, {bank_bytes}, 64, "64 patches, I11-I88, for unit 17: ready to send"},
      {"patches in separate slots", separate, {"the internal patches: 1152"}, 3,
       "3 patches, I11-I88, for unit 17: ready to send"},
      {"one patch, for unit 20", Dt1Messages(SlotAddress(12), SlotOf(bank, 12), 0x13), {"the internal patches: 384"},
       1, "1 patch, I25, for unit 20: ready to send"},
      {"a backup, its special setup first", Joined({setup, patches}), {setup_bytes, bank_bytes}, 64,
       "the internal special setup and 64 patches, I11-I88, for unit 17: ready to send"},
      {"a backup, its special setup last", Joined({patches, setup}), {setup_bytes, bank_bytes}, 64,
       "the internal special setup and 64 patches, I11-I88, for unit 17: ready to send"},
      {"a patch to hear", Dt1Messages(TemporaryPatchAddress, SlotOf(bank, 0)), {"the temporary patch: 384"}, 1,
       "the temporary patch, for unit 17: ready to send"},
      // An editor sends a single parameter to the patch being played.
      {"one byte of the temporary patch", Dt1Messages(TemporaryPatchAddress + 0x21, Bytes{0x0F}),
       {"the temporary patch: 1"}, 0, "part of the temporary patch, for unit 17: ready to send"},
      {"the temporary special setup", Dt1Messages(1 * 16384, SpecialSetup()),
       {"the temporary special setup: " + std::to_string(SpecialSetupSize)}, 0,
       "the temporary special setup, for unit 17: ready to send"},
      {"a system parameter", Dt1Messages(2 * 16384 + 5, Bytes{3}), {"the system area: 1"}, 0,
       "the system area, for unit 17: ready to send"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Verdict verdict = Check(c.file);
    EXPECT_EQ(verdict.faults, std::vector<std::string>{});
    EXPECT_EQ(verdict.areas, c.areas);
    EXPECT_EQ(verdict.patches.size(), c.patches);
    EXPECT_EQ(verdict.readiness, c.readiness);
  }
  EXPECT_EQ(Check(separate).patches, (std::vector<std::string>{"I11", "I54", "I88"}));
}

TEST(SysexCheck, EachFaultIsSaidOnceWhereItIs) {
  const Bank bank = SeededBank(6);
  const Bytes valid = Dt1Messages(BankBaseAddress, bank);
  // 256 data bytes plus the eight header bytes, a checksum and F7.
  constexpr std::size_t B = 266;  // one message of 256 data bytes
  struct Case {
    const char* name;
    std::function<Bytes()> file;
    std::vector<std::string> faults;
  };
  // Offsets count from the start of the file. Framing, device ID and no-memory faults point at the
  // message's F0. A patch or setup left partly written points at the first data byte, 8 past the
  // F0. A bad byte points at the byte itself.
  const Case cases[] = {
      {"part of an internal patch: a message of it lost",
       [&] { return Joined({Dt1Messages(SlotAddress(4), SlotOf(bank, 4).first(256))}); },
       {"message 1, offset 8: writes only part of patch I15, 256 of its 384 bytes: 05 0E 00 - 05 0E 7F is left out"}},
      {"part of the internal special setup",
       [&] { return Dt1Messages(InternalSpecialSetupAddress + 100, SpecialSetup()); },
       {"message 1, offset 8: writes only part of the internal special setup, 5278 of its 5378 bytes: 04 00 00 - "
        "04 00 63 is left out",
        "message 21, offset 5320: writes 04 2A 02 - 04 2A 63, where the JD-800 has no memory",
        "message 22, offset 5586: writes 04 2A 64 - 04 2A 65, where the JD-800 has no memory"}},
      {"a high bit flipped in a name",
       [&] {
         Bytes file = valid;
         // Message 4 starts at 3 * 266 = 798 and carries bank bytes 768 to 1023, the first of I13.
         // Its data starts at 806, so 810 is name byte 4.
         file[3 * B + 8 + 4] |= 0x80;  // patch I13's name: "www.o" becomes "www." and hex EF
         return file;
       },
       {"message 4, offset 810: byte hex EF is not 7-bit data"}},
      {"a message with no end",
       [&] { return Joined({{0xF0, 0x41, 0x10, 0x3D, 0x12, 0x05, 0x00, 0x00}, Bytes(5000, 0)}); },
       {"message 1, offset 0: ends without F7 at the end of the file"}},
      {"a message cut short by the next",
       [&] { return Joined({Bytes(valid.begin(), valid.begin() + B - 1), Bytes(valid.begin() + B, valid.begin() + 3 * B)}); },
       {"message 1, offset 0: ends without F7: a new message starts at offset 265",
        "message 2, offset 273: writes only part of patch I11, 128 of its 384 bytes: 05 00 00 - 05 01 7F is left "
        "out"}},
      {"a device ID no JD-800 has",
       [&] { return Dt1Messages(TemporaryPatchAddress, SlotOf(bank, 0), 0x7F); },
       {"message 1, offset 0: device ID hex 7F is no JD-800's (units 17 to 32 are hex 10 to 1F): skipped",
        "message 2, offset 266: device ID hex 7F is no JD-800's (units 17 to 32 are hex 10 to 1F): skipped"}},
      {"an address where the JD-800 has no memory",
       [&] { return Joined({Dt1Messages(0x7F * 16384, Bytes{1, 2}), Dt1Messages(0x10 * 16384, Bytes{3})}); },
       {"message 1, offset 0: writes 7F 00 00 - 7F 00 01, where the JD-800 has no memory",
        "message 2, offset 12: writes 10 00 00, where the JD-800 has no memory"}},
      {"a run past I88",
       [&] { return Dt1Messages(SlotAddress(63), Bytes(PatchSize + 500, 1)); },
       {"message 2, offset 266: writes 06 40 00 - 06 40 7F, where the JD-800 has no memory",
        "message 3, offset 532: writes 06 41 00 - 06 42 7F, where the JD-800 has no memory",
        "message 4, offset 798: writes 06 43 00 - 06 43 73, where the JD-800 has no memory"}},
  };
  // In the special setup case, the setup moved on 100 bytes lands 5278 of its 5378 bytes inside
  // memory, which ends at 04 2A 01. The last 100 (98 from message 21, 2 from message 22) fall past
  // it, so each of those messages gets its own fault.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Verdict verdict = Check(c.file());
    EXPECT_EQ(verdict.faults, c.faults);
    // With any fault the readiness line gives only the count, with "fault" for exactly one.
    EXPECT_EQ(verdict.readiness,
              std::to_string(c.faults.size()) + (c.faults.size() == 1 ? " fault" : " faults") + ": not safe to send");
  }
}

TEST(SysexCheck, AMessageThatNeverEndsWritesNothing) {
  // The header of a DT1 message to 05 00 00 for unit 17, with no F7 anywhere after it.
  Bytes file = {0xF0, 0x41, 0x10, 0x3D, 0x12, 0x05, 0x00, 0x00};
  // 0x2E is 7-bit data, so the missing end is the only fault possible, and more than a bank's
  // worth of data still writes nothing.
  file.resize(file.size() + BankSize + 100, 0x2E);
  SysexCheck check(false);
  check.Feed(file);
  check.Finish();
  EXPECT_EQ(check.Dt1Messages(), 0U);
  EXPECT_TRUE(check.CoveredPatches().empty());
  EXPECT_FALSE(check.WholeInternalBank());
  EXPECT_TRUE(check.Ranges().empty());

  // One that ends after another wrote the same bytes leaves the earlier ones.
  const Bytes first = Dt1Messages(TemporaryPatchAddress, Bytes(PatchSize, 5));
  // One message of 200 sixes over the start of the first message's fives.
  Bytes second = Dt1Messages(TemporaryPatchAddress, Bytes(200, 6));
  // Without its F7 the second message writes nothing, so no overlap is warned and the temporary
  // patch keeps all its fives.
  second.pop_back();  // no F7
  SysexCheck overwritten(false);
  overwritten.Feed(Joined({first, second}));
  overwritten.Finish();
  EXPECT_EQ(overwritten.FaultCount(), 1U);
  EXPECT_EQ(overwritten.Warnings(), std::vector<std::string>{});  // nothing was written twice
  PatchImage fives;
  fives.fill(5);
  EXPECT_EQ(PatchAt(overwritten.Memory(), TemporaryPatchAddress), fives);
}

// The instrument takes each message over what came before: an editor that
// records two moves of one knob, a patch sent twice, a bank and then a patch
// of it again.
TEST(SysexCheck, AnAddressWrittenAgainIsValidAndTheLaterValueWins) {
  const Bank bank = SeededBank(8);
  const Bytes patch = Dt1Messages(TemporaryPatchAddress, SlotOf(bank, 2));
  const Bytes whole = Dt1Messages(BankBaseAddress, bank);
  // Twenty addresses two apart, each written with 1 and then 2, give twenty separate one-byte
  // overlaps.
  Bytes knobs;
  for (std::uint32_t k = 0; k < 20; ++k) {
    knobs = Joined({knobs, Dt1Messages(TemporaryPatchAddress + 0x10 + 2 * k, Bytes{1}),
                    Dt1Messages(TemporaryPatchAddress + 0x10 + 2 * k, Bytes{2})});
  }
  struct Case {
    const char* name;
    Bytes file;
    std::string warning;
    std::size_t patches;
  };
  // Overlap ranges, traced: 200 bytes at +0 and 284 at +100 share bytes 100 to 199, and 199 = 128
  // + 71 gives 05 01 47. Slot 9 starts 9 * 384 = 3456 = 27 * 128 bytes in, hence 05 1B 00. The
  // twenty knobs list sixteen ranges and count the other four.
  const Case cases[] = {
      {"one knob moved twice",
       Joined(
           {Dt1Messages(TemporaryPatchAddress + 0x10, Bytes{5}), Dt1Messages(TemporaryPatchAddress + 0x10, Bytes{9})}),
       "writes 00 00 10 more than once: the later value wins", 0},
      {"a patch sent twice", Joined({patch, patch}), "writes 00 00 00 - 00 02 7F more than once: the later value wins",
       1},
      {"a bank, then one of its patches again", Joined({whole, Dt1Messages(SlotAddress(9), SlotOf(bank, 9))}),
       "writes 05 1B 00 - 05 1D 7F more than once: the later value wins", 64},
      {"a message over half of another",
       Joined({Dt1Messages(SlotAddress(0), Bytes(200, 1)), Dt1Messages(SlotAddress(0) + 100, Bytes(284, 2))}),
       "writes 05 00 64 - 05 01 47 more than once: the later value wins", 1},
      {"twenty knobs moved twice each", knobs,
       "writes 00 00 10, 00 00 12, 00 00 14, 00 00 16, 00 00 18, 00 00 1A, 00 00 1C, 00 00 1E, 00 00 20, 00 00 22, "
       "00 00 24, 00 00 26, 00 00 28, 00 00 2A, 00 00 2C, 00 00 2E and 4 more ranges more than once: the later value "
       "wins",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Verdict verdict = Check(c.file);
    EXPECT_EQ(verdict.faults, std::vector<std::string>{});
    EXPECT_EQ(verdict.warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(verdict.patches.size(), c.patches);
  }

  // The memory holds what came last.
  SysexCheck check(false);
  // Feed is called twice here before Finish, and the memory keeps the latest value written.
  check.Feed(cases[0].file);
  check.Feed(Joined({whole, Dt1Messages(SlotAddress(9), Bytes(PatchSize, 3))}));
  check.Finish();
  // The second message of case 0 wrote 9.
  EXPECT_EQ(check.Memory().At(TemporaryPatchAddress + 0x10).value, 9);
  PatchImage threes;
  threes.fill(3);
  EXPECT_EQ(PatchAt(check.Memory(), SlotAddress(9)), threes);
  // Slot 8, next to the rewritten slot 9, still holds the bank's bytes.
  const PatchImage before = PatchAt(check.Memory(), SlotAddress(8));
  EXPECT_TRUE(std::equal(before.begin(), before.end(), SlotOf(bank, 8).begin(), SlotOf(bank, 8).end()));
}

TEST(SysexCheck, MessagesForSeveralUnitsAreValidWithAWarning) {
  const Bank bank = SeededBank(7);
  // The second patch carries device ID hex 11, unit 18: a warning, not a fault.
  const Verdict verdict = Check(Joined({Dt1Messages(SlotAddress(0), SlotOf(bank, 0)),
                                        Dt1Messages(SlotAddress(1), SlotOf(bank, 1), 0x11)}));
  EXPECT_EQ(verdict.faults, std::vector<std::string>{});
  EXPECT_EQ(verdict.readiness, "2 patches, I11-I12, for units 17 and 18: ready to send");
  EXPECT_EQ(verdict.warnings, (std::vector<std::string>{
                                  "its messages carry the device IDs hex 10 (unit 17) and hex 11 (unit 18): a JD-800 "
                                  "takes only those of its own unit"}));
}

// A name is the user's to give: the rules take any the display shows, and
// hold every other byte as they did.
TEST(SysexCheck, TheRulesTakeAnyNameTheDisplayShows) {
  const Bank bank = SeededBank(8);
  // Writes the name over I11's first bytes, where its name is held, and sends the patch as fresh
  // messages.
  const auto renamed = [&](std::string_view name) {
    Bytes patch(SlotOf(bank, 0).begin(), SlotOf(bank, 0).end());
    std::copy(name.begin(), name.end(), patch.begin());
    return Dt1Messages(SlotAddress(0), patch);
  };
  struct Case {
    std::string_view name;
    std::vector<std::string> faults;
  };
  // Name byte k sits at file offset 8 + k, so the tilde at byte 5 is at offset 13 and the NUL at
  // byte 3 at offset 11. The first four names pass; 126 and 0 are faulted.
  const Case cases[] = {
      {"www.orvanel.org ", {}},
      {"Fat Bass 1991   ", {}},
      {" !\"#$%&'()*+,-./", {}},
      {"[\\]^_`{|}:;<=>?@", {}},
      {"Tilde~          ", {"message 1, offset 13: patch I11 byte 5 is 126, which the display shows in no name"}},
      {std::string_view("Nul\0            ", 16),
       {"message 1, offset 11: patch I11 byte 3 is 0, which the display shows in no name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Check(renamed(c.name), true).faults, c.faults);
  }
  Bytes level(SlotOf(bank, 0).begin(), SlotOf(bank, 0).end());
  // Byte 16 has a fixed 100 under the rules, so 90 is faulted at offset 8 + 16 = 24.
  level[16] = 90;
  EXPECT_EQ(Check(Dt1Messages(SlotAddress(0), level), true).faults,
            std::vector<std::string>{"message 1, offset 24: patch I11 byte 16 is 90, not its fixed 100"});
}

}  // namespace
}  // namespace orvanel
