/*
 * Tests the building and reading of the bank code's SysEx messages. PatchNumber and
 * ParsePatchNumber map I11 to I88 onto slots 0 to 63. Dt1Messages and AppendDt1 build data-set
 * messages with 7-bit addresses, and Rq1Message and ReadRq1 build and read requests. SysexCheck,
 * fed a file or one message, reports faults and the whole patches covered. OverwriteDt1Data writes
 * bytes into every message covering their addresses and recomputes those checksums.
 */
#include <gtest/gtest.h>

#include "bank/data_request.h"
#include "bank/dt1_message.h"
#include "bank/patch_number.h"
#include "bank/patch_randomizer.h"
#include "bank/sysex_check.h"
#include "bank/sysex_writer.h"
#include "runtime/random.h"
#include "support/temp_folder.h"

namespace orvanel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The second digit is the bank and the third the number, each 1 to 8. So slot = (bank-1)*8 +
// number-1: I23 is 8+2 = 10, and I88 is 63. Digits 0 and 9, other lengths and other letters are
// refused.
TEST(PatchNumber, ReadsI11ToI88AndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::size_t> slot;
  };
  for (const Case c : {Case{"I11", 0}, Case{"I18", 7}, Case{"I21", 8}, Case{"i23", 10}, Case{"I88", 63},
                       Case{"I10", {}}, Case{"I19", {}}, Case{"I91", {}}, Case{"I1", {}}, Case{"I111", {}},
                       Case{"11", {}}, Case{"A11", {}}, Case{"", {}}}) {
    EXPECT_EQ(ParsePatchNumber(c.text), c.slot) << c.text;
    if (c.slot) {
      // Printing gives back the upper-case form, so i23 comes back as I23.
      EXPECT_EQ(PatchNumber(*c.slot), std::string(c.text[0] == 'i' ? "I23" : c.text));
    }
  }
}

TEST(Dt1Messages, APatchForTheTemporaryAreaGoesAs256ThenAs128Bytes) {
  Bytes patch(PatchSize);
  // i % 128 keeps every byte a legal 7-bit data byte.
  for (std::size_t i = 0; i < patch.size(); ++i) patch[i] = static_cast<std::uint8_t>(i % 128);
  const Bytes messages = Dt1Messages(TemporaryPatchAddress, patch);
  // Each message adds 10 bytes to its data: 8 of header (F0, 41, device, 3D, 12 and three address
  // bytes), then the checksum and F7. So the 266-byte message carries 256 bytes and the 138-byte
  // one the other 128.
  ASSERT_EQ(messages.size(), 266U + 138U);
  const Bytes first_header(messages.begin(), messages.begin() + 8);
  const Bytes second_header(messages.begin() + 266, messages.begin() + 274);
  EXPECT_EQ(first_header, (Bytes{0xF0, 0x41, 0x10, 0x3D, 0x12, 0x00, 0x00, 0x00}));
  // The address is in 7-bit digits: data byte 256 lies at 00 02 00, since 256 = 2 × 128.
  EXPECT_EQ(second_header, (Bytes{0xF0, 0x41, 0x10, 0x3D, 0x12, 0x00, 0x02, 0x00}));
  EXPECT_TRUE(std::equal(patch.begin(), patch.begin() + 256, messages.begin() + 8));
  EXPECT_TRUE(std::equal(patch.begin() + 256, patch.end(), messages.begin() + 274));
  EXPECT_EQ(messages[265], 0xF7);
  EXPECT_EQ(messages.back(), 0xF7);

  // Reading the messages back finds no fault and one whole patch, placed as the temporary one.
  SysexCheck check(false);
  check.Feed(messages);
  check.Finish();
  EXPECT_EQ(check.FaultCount(), 0U);
  ASSERT_EQ(check.CoveredPatches().size(), 1U);
  EXPECT_EQ(check.CoveredPatches()[0].place.Text(), "temporary");
}

TEST(Dt1Messages, OfAWholeBankAreTheBankFileByteForByte) {
  Bank bank{};
  RandSeed(5);
  GenerateBank(bank);
  testing::TempFolder folder;
  WriteBank(folder / "bank.syx", bank);
  EXPECT_EQ(Dt1Messages(BankBaseAddress, bank), testing::ReadBytes(folder / "bank.syx"));
  // The third argument is the device byte, written at index 2.
  EXPECT_EQ(Dt1Messages(BankBaseAddress, bank, 0x1F)[2], 0x1F);
}

// The checksum is 128 minus (address and data sum mod 128), taken mod 128 again. Here 5 + 0x7B =
// 128 gives 0, and with no data 128 − 5 gives 0x7B.
TEST(Dt1Messages, ChecksumIsZeroNotEightyWhenTheSumIsAMultipleOf128) {
  const Bytes data = {0x7B};  // 05 00 00: 5 + 123 = 128
  EXPECT_EQ(RolandChecksum(BankBaseAddress, data), 0);
  EXPECT_EQ(RolandChecksum(BankBaseAddress, Bytes{}), 0x7B);
}

// The request for the internal patches: 24,576 bytes is 01 40 00 in 7-bit
// digits, and 05 + 01 + 40 (hex) + the checksum is a multiple of 128.
TEST(DataRequest, AsksForAnAddressAndASizeInSevenBitDigits) {
  // 24,576 = 1×16384 + 64×128, giving digits 01 40 00. Then 5 + 1 + 0x40 = 70, and 128 − 70 = 58 =
  // 0x3A.
  const Bytes bank = Rq1Message(BankBaseAddress, BankSize);
  EXPECT_EQ(bank, (Bytes{0xF0, 0x41, 0x10, 0x3D, 0x11, 0x05, 0x00, 0x00, 0x01, 0x40, 0x00, 0x3A, 0xF7}));
  // 4 × 16384 is address 04 00 00, and 5378 = 42×128 + 2. The sum 4 + 0x2A + 2 = 48, and 128 − 48
  // = 0x50.
  const Bytes setup = Rq1Message(4 * 16384, 5378, 0x1F);  // 00 2A 02 bytes, unit 32
  EXPECT_EQ(setup, (Bytes{0xF0, 0x41, 0x1F, 0x3D, 0x11, 0x04, 0x00, 0x00, 0x00, 0x2A, 0x02, 0x50, 0xF7}));

  const std::optional<DataRequest> read = ReadRq1(setup);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->device, 0x1F);
  EXPECT_EQ(read->address, 4U * 16384);
  EXPECT_EQ(read->size, 5378U);
  Bytes wrong = bank;
  // Byte 11 is the checksum: a changed checksum makes the request unreadable, and a data-set
  // message is never read as one either.
  wrong[11] ^= 1;
  EXPECT_FALSE(ReadRq1(wrong));
  EXPECT_FALSE(ReadRq1(Dt1Messages(BankBaseAddress, Bytes{1, 2})));
}

TEST(CoveredPatches, NamesEachWholePatchBySlotAndNoPartOne) {
  Bank bank{};
  RandSeed(9);
  GenerateBank(bank);
  // Three messages: the whole of slot 10 (I23), all but the last byte of slot 20, and the whole
  // patch for the temporary area.
  Bytes file = Dt1Messages(SlotAddress(10), std::span(bank).subspan(10 * PatchSize, PatchSize));
  const Bytes part = Dt1Messages(SlotAddress(20), std::span(bank).subspan(20 * PatchSize, PatchSize - 1));
  const Bytes temporary = Dt1Messages(TemporaryPatchAddress, std::span(bank).first(PatchSize));
  file.insert(file.end(), part.begin(), part.end());
  file.insert(file.end(), temporary.begin(), temporary.end());
  SysexCheck check(false);
  check.Feed(file);
  check.Finish();
  EXPECT_FALSE(check.WholeInternalBank());
  // The part patch is left out, and the temporary patch, written last, is listed first.
  ASSERT_EQ(check.CoveredPatches().size(), 2U);
  EXPECT_EQ(check.CoveredPatches()[0].place.Text(), "temporary");
  EXPECT_EQ(check.CoveredPatches()[0].address, TemporaryPatchAddress);
  EXPECT_EQ(check.CoveredPatches()[1].place.Text(), "I23");
  EXPECT_EQ(check.CoveredPatches()[1].address, SlotAddress(10));
  EXPECT_EQ(check.CoveredPatches()[1].name, "www.orvanel.org ");
}

// The messages of a file, each on its own.
std::vector<Bytes> MessagesOf(const Bytes& file) {
  // Cuts the file after each F7, keeping the end byte with its message.
  std::vector<Bytes> messages;
  for (auto at = file.begin(); at != file.end();) {
    const auto end = std::find(at, file.end(), 0xF7);
    messages.emplace_back(at, end + 1);
    at = end + 1;
  }
  return messages;
}

// A name written over a file as its messages lie: across two messages, in a
// bank, in a file that writes the patch twice; every message still whole with
// its checksum, the rest of the file as it was.
TEST(OverwriteDt1Data, WritesOverEveryMessageThatWritesThereAndMendsItsChecksum) {
  Bank bank{};
  RandSeed(3);
  GenerateBank(bank);
  const std::span<const std::uint8_t> i23 = std::span(bank).subspan(10 * PatchSize, PatchSize);
  Bytes small;  // I23 in messages of 10 bytes: the name over two
  // Ten-byte messages: the 16-byte name at the slot's start spans the first two, and the last
  // message carries 384 − 380 = 4 bytes.
  for (std::size_t at = 0; at < PatchSize; at += 10) {
    AppendDt1(small, SlotAddress(10) + static_cast<std::uint32_t>(at),
              i23.subspan(at, std::min<std::size_t>(10, PatchSize - at)));
  }
  const Bytes temporary = Dt1Messages(TemporaryPatchAddress, i23, 0x1F);
  Bytes twice = temporary;
  twice.insert(twice.end(), temporary.begin(), temporary.end());
  struct Case {
    const char* what;
    Bytes file;
    std::uint32_t address;
    std::size_t messages_changed;
  };
  // With 256-byte messages, slot 10 starts at 10 × 384 = 3840 = 15 × 256, so the name lies inside
  // one bank message. Writing the temporary patch twice changes both copies.
  const Case cases[] = {
      {"a bank", Dt1Messages(BankBaseAddress, bank), SlotAddress(10), 1},
      {"messages of 10 bytes", small, SlotAddress(10), 2},
      {"the temporary patch twice, for unit 32", twice, TemporaryPatchAddress, 2},
      {"a patch it does not write", Dt1Messages(TemporaryPatchAddress, i23), SlotAddress(10), 0},
  };
  const std::string name = "Fat Bass 1991   ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = c.file;
    OverwriteDt1Data(file, c.address, std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    ASSERT_EQ(file.size(), c.file.size());
    const std::vector<Bytes> before = MessagesOf(c.file);
    const std::vector<Bytes> after = MessagesOf(file);
    ASSERT_EQ(after.size(), before.size());
    std::size_t changed = 0;
    for (std::size_t m = 0; m < after.size(); ++m) {
      // Alone, a message may write part of a patch: its checksum is what
      // counts here.
      SysexCheck check(false);
      check.Feed(after[m]);
      check.Finish();
      EXPECT_EQ(check.Dt1Messages(), 1U) << "message " << m + 1;
      for (const CheckFault& fault : check.Faults()) {
        EXPECT_EQ(fault.text.find("checksum"), std::string::npos) << "message " << m + 1 << ": " << fault.text;
      }
      // Bytes 5 to 7 hold the message's address. Data byte i sits at 8 + i, and size − 10 data
      // bytes come before the checksum and F7.
      const std::uint32_t first = LinearAddress(after[m][5], after[m][6], after[m][7]);
      for (std::size_t i = 0; i + 10 < after[m].size(); ++i) {
        const std::uint32_t at = first + static_cast<std::uint32_t>(i);
        const bool in_name = at >= c.address && at < c.address + name.size();
        EXPECT_EQ(after[m][8 + i], in_name ? std::uint8_t(name[at - c.address]) : before[m][8 + i]) << at;
      }
      // The header, address included, is left unchanged.
      EXPECT_TRUE(std::equal(after[m].begin(), after[m].begin() + 8, before[m].begin()));
      changed += after[m] != before[m] ? 1 : 0;
    }
    EXPECT_EQ(changed, c.messages_changed);
  }
}

}  // namespace
}  // namespace orvanel
