// What the tests of the MIDI commands share, over JACK and over WinMM alike:
// the files they send, the messages of a file, and what a dump cut off half
// way must leave. Needs ORVANEL_BANK_TOOL, as support/bank_tool_run.h does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bank/dt1_message.h"
#include "bank/memory_areas.h"
#include "midi/sysex_messages.h"
#include "support/bank_tool_run.h"

namespace orvanel::testing {

inline std::vector<std::vector<std::uint8_t>> Messages(const std::vector<std::uint8_t>& file) {
  std::vector<std::vector<std::uint8_t>> messages;
  for (const SysexMessage m : SplitMessages(file)) messages.emplace_back(m.begin(), m.end());
  return messages;
}

// The bank that generate makes with `seed`, as a file in `folder`.
inline std::string BankFileIn(const TempFolder& folder, std::uint64_t seed) {
  const std::string path = folder / ("bank-" + std::to_string(seed) + ".syx");
  WriteBank(path, SeededBank(seed));
  return path;
}

// What a special setup of an owner's might hold: every byte its own.
inline std::vector<std::uint8_t> SomeSpecialSetup() {
  std::vector<std::uint8_t> setup(SpecialSetupSize);
  for (std::size_t i = 0; i < setup.size(); ++i) setup[i] = static_cast<std::uint8_t>((i * 7 + 3) % 100);
  return setup;
}

// A backup as receive --request writes one: SomeSpecialSetup, then the bank
// that generate makes with `seed`; as the file `name` in `folder`.
inline std::string BackupFileIn(const TempFolder& folder, const std::string& name, std::uint64_t seed) {
  std::vector<std::uint8_t> backup = Dt1Messages(InternalSpecialSetupAddress, SomeSpecialSetup());
  const std::vector<std::uint8_t> patches = ReadBytes(BankFileIn(folder, seed));
  backup.insert(backup.end(), patches.begin(), patches.end());
  const std::string path = folder / name;
  WriteBytes(path, backup);
  return path;
}

// Patches I11 to I13 of a bank: five messages, the last of 128 bytes.
inline std::string ThreePatchesIn(const TempFolder& folder) {
  const Bank bank = SeededBank(3);
  const std::string path = folder / "three.syx";
  WriteBytes(path, Dt1Messages(SlotAddress(0), std::span(bank).first(3 * PatchSize)));
  return path;
}

// While receive waits for more of a dump: nothing under the name, and
// nothing yet in the temporary file that it made before it listened, where
// that file has a name.
inline void ExpectNothingWrittenYet(const TempFolder& folder, const std::string& backup) {
  EXPECT_FALSE(std::filesystem::exists(Utf8Path(backup)));
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (entry.path().filename().string().starts_with(".backup")) {
      EXPECT_EQ(entry.file_size(), 0U) << entry.path();
    }
  }
}

// receive of `backup` --timeout 2, once the first 48 messages of `bank` came
// and no more: the file is written at the timeout, incomplete.
inline void ExpectHalfABankAtTheTimeout(const ProgramRun& run, const std::string& backup,
                                        const std::vector<std::vector<std::uint8_t>>& bank) {
  EXPECT_EQ(run.exit_code, 1);
  const auto says = [&](const std::string& line) { return run.err.find(line) != std::string::npos; };
  EXPECT_TRUE(says("nothing more came for 2 s\n")) << run.err;
  EXPECT_TRUE(says(backup + ": no data for 05 60 00 - 06 3F 7F (12288 bytes)\n")) << run.err;
  EXPECT_TRUE(says(backup + ": incomplete, written with the 48 messages that came\n")) << run.err;
  std::vector<std::uint8_t> first_half;
  for (std::size_t k = 0; k < 48; ++k) first_half.insert(first_half.end(), bank[k].begin(), bank[k].end());
  EXPECT_EQ(ReadBytes(backup), first_half);
}

}  // namespace orvanel::testing
