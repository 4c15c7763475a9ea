/*
 * Writes banks with WriteBank and checks the bytes read back: 96 blocks of 266 bytes, each a fixed
 * header with its address, 256 bank bytes, a checksum and an end byte. Each test gets a fresh
 * folder, and Written rewrites the same path each time it is called. Later cases check that a
 * longer file is cut short, that CreateMode::New refuses any existing path, and that a failed call
 * changes no later output.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "bank/patch_randomizer.h"
#include "bank/sysex_writer.h"
#include "runtime/in_out_error.h"
#include "runtime/random.h"
#include "support/temp_folder.h"

namespace orvanel {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// The checksum follows the 8-byte header and 256 data bytes: block 1 gives 266 + 264 = 530.
constexpr std::size_t ChecksumAt(std::size_t block) { return block * SysexBlockSize + 264; }

class SysexFile : public ::testing::Test {
 protected:
  std::vector<std::uint8_t> Written(const Bank& bank) {
    WriteBank(path, bank);
    return ReadBytes(path);
  }

  // Declared before path, so it exists when path is built from it.
  TempFolder folder;
  std::string path = folder / "bank.syx";
};

TEST_F(SysexFile, ChecksumsOfAZeroBankDependOnTheAddressAlone) {
  const auto file = Written(Bank{});
  ASSERT_EQ(file.size(), 25536U);
  struct Case {
    std::size_t block;
    std::uint8_t checksum;
  };
  // With zero data only the address counts: block 63 has 05 7E 00, 131 mod 128 is 3, and 128 - 3
  // gives 0x7D.
  for (const Case c : {Case{0, 0x7B}, Case{1, 0x79}, Case{63, 0x7D}, Case{64, 0x7A}, Case{95, 0x3C}}) {
    EXPECT_EQ(file[ChecksumAt(c.block)], c.checksum) << "block " << c.block;
  }
}

// A sum that is already a multiple of 128 must give 0x00, as 0x80 is no SysEx data byte.
TEST_F(SysexFile, ChecksumWrapsTo00Not80) {
  Bank sum_to_128{};
  sum_to_128[0] = 0x7B;  // 05 + 00 + 00 + 7B = 128
  EXPECT_EQ(Written(sum_to_128)[ChecksumAt(0)], 0x00);

  Bank all_7f;
  all_7f.fill(0x7F);  // 256 x 7F is a multiple of 128
  EXPECT_EQ(Written(all_7f)[ChecksumAt(0)], 0x7B);
}

TEST_F(SysexFile, EveryChecksumCompletesItsBlockToAMultipleOf128) {
  Bank bank{};
  RandSeed(99);
  GenerateBank(bank);
  const auto file = Written(bank);
  for (std::size_t block = 0; block < SysexBlockCount; ++block) {
    unsigned sum = 0;
    // Offsets 5 to 264 are the three address bytes, the 256 data bytes and the checksum itself.
    for (std::size_t i = 5; i <= 264; ++i) sum += file[block * SysexBlockSize + i];
    EXPECT_EQ(sum % 128, 0U) << "block " << block;
    EXPECT_LT(file[ChecksumAt(block)], 0x80) << "block " << block;
  }
}

TEST_F(SysexFile, BlocksAreFramedAndAddressedFrom050000) {
  const auto file = Written(Bank{});
  ASSERT_EQ(file.size(), 25536U);
  for (std::size_t block = 0; block < SysexBlockCount; ++block) {
    const std::uint8_t* b = &file[block * SysexBlockSize];
    // 81920 is 5 x 16384, so block 0 starts at 05 00 00; each block adds 256, which moves the
    // middle byte by 2 and keeps the last at 0.
    const unsigned address = 81920 + 256 * static_cast<unsigned>(block);
    const std::vector<std::uint8_t> header(b, b + 8);
    const std::vector<std::uint8_t> expected = {0xF0, 0x41, 0x10, 0x3D, 0x12,
                                                static_cast<std::uint8_t>(address >> 14),
                                                static_cast<std::uint8_t>((address >> 7) & 0x7F), 0x00};
    EXPECT_EQ(header, expected) << "block " << block;
    EXPECT_EQ(b[265], 0xF7) << "block " << block;
  }
  struct Case {
    std::size_t block;
    std::uint8_t a1, a2;
  };
  // Block 64 is where the middle byte would pass 0x7F: 81920 + 64 x 256 = 6 x 16384, giving 06 00.
  for (const Case c : {Case{0, 0x05, 0x00}, Case{63, 0x05, 0x7E}, Case{64, 0x06, 0x00}, Case{95, 0x06, 0x3E}}) {
    EXPECT_EQ(file[c.block * SysexBlockSize + 5], c.a1) << "block " << c.block;
    EXPECT_EQ(file[c.block * SysexBlockSize + 6], c.a2) << "block " << c.block;
  }
  EXPECT_EQ(file.front(), 0xF0);
  EXPECT_EQ(file.back(), 0xF7);
}

TEST_F(SysexFile, BankByteJStandsInBlockJDiv256) {
  Bank bank;
  // Values stay below 0x80 and shift with j / 256, so a byte put in another block shows.
  for (std::size_t j = 0; j < BankSize; ++j) bank[j] = static_cast<std::uint8_t>((j * 7 + j / 256) % 128);
  const auto file = Written(bank);
  for (std::size_t j = 0; j < BankSize; ++j) {
    // Bank byte 300 lands in block 1 at 266 + 8 + 44 = 318.
    ASSERT_EQ(file[266 * (j / 256) + 8 + j % 256], bank[j]) << "bank byte " << j;
  }
}

TEST_F(SysexFile, ReplacesALongerFileWhole) {
  testing::WriteBytes(path, std::vector<std::uint8_t>(40000, 0xEE));
  const auto file = Written(Bank{});
  EXPECT_EQ(file.size(), 25536U);
  // No byte written for a zero bank is 0xEE, so any 0xEE left would be the old tail.
  EXPECT_EQ(std::count(file.begin(), file.end(), 0xEE), 0);
}

// Made new in the same step as it is looked for: nothing that exists, not even
// a link to nowhere, is replaced.
TEST_F(SysexFile, ANewFileNeverReplacesOneThatExists) {
  const std::vector<std::uint8_t> old = {1, 2, 3};
  testing::WriteBytes(path, old);
  // A link to a file not yet there is taken too, where the platform makes
  // links (Windows' C++ runtime does not).
  std::vector<std::string> taken_paths{path};
  std::error_code no_links;
  std::filesystem::create_symlink(folder / "nowhere.syx", folder / "link.syx", no_links);
  if (!no_links) taken_paths.push_back(folder / "link.syx");
#ifndef _WIN32
  ASSERT_EQ(taken_paths.size(), 2U) << no_links.message();
#endif
  for (const std::string& taken : taken_paths) {
    try {
      WriteBank(taken, Bank{}, CreateMode::New);
      ADD_FAILURE() << taken << " replaced";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), FileExistsCode);
    }
  }
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere.syx"));
  WriteBank(folder / "new.syx", Bank{}, CreateMode::New);
  EXPECT_EQ(ReadBytes(folder / "new.syx").size(), SysexFileSize);
}

TEST_F(SysexFile, TheSameBankGivesTheSameFileAfterAFailedCall) {
  Bank bank{};
  RandSeed(5);
  GenerateBank(bank);
  const auto first = Written(bank);
  // The folder does not exist; the next call must still match the first file byte for byte.
  EXPECT_THROW(WriteBank(folder / "missing/bank.syx", bank), EInOutError);
  EXPECT_EQ(Written(bank), first);
}

}  // namespace
}  // namespace orvanel
