// orvanel-bank through the built program: its files, output and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bank/dt1_message.h"
#include "bank/memory_areas.h"
#include "bank/sysex_writer.h"
#include "bank/version.h"
#include "runtime/random.h"
#include "support/bank_tool_run.h"
#include "support/smf_reader.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/system_message.h"
#endif

namespace orvanel {
namespace {

using testing::BankTool;
using testing::ToolRun;
using testing::Bytes;
using testing::Contains;
using testing::Dt1;
using testing::FileOf;
using testing::ListedPatch;
using testing::ReadBytes;
using testing::SeededBank;
using testing::WriteBytes;

// The flag and the path may come in either order. Both runs print the seed they used and write
// identical files of SysexFileSize bytes.
TEST_F(BankTool, GenerateWithASeedMakesTheSameBankAgain) {
  const ToolRun first = Tool({"generate", Path("a.syx"), "--seed", "1234567"});
  const ToolRun second = Tool({"generate", "--seed", "1234567", Path("b.syx")});
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.out, "seed 1234567\n");
  EXPECT_EQ(second.out, "seed 1234567\n");
  EXPECT_EQ(ReadBytes(Path("a.syx")).size(), SysexFileSize);
  EXPECT_EQ(ReadBytes(Path("a.syx")), ReadBytes(Path("b.syx")));
  EXPECT_EQ(ReadBytes(Path("a.syx")), FileOf(SeededBank(1234567), Path("core.syx")));  // what the window writes

  // Without --seed the tool picks a seed itself and still prints it, so the printed seed alone
  // reproduces the file.
  const ToolRun clocked = Tool({"generate", Path("c.syx")});
  ASSERT_TRUE(clocked.out.starts_with("seed "));
  // Drops the five characters of "seed " and the closing newline: for "seed 42\n", size 8,
  // substr(5, 2) gives "42".
  const std::string seed = clocked.out.substr(5, clocked.out.size() - 6);
  EXPECT_EQ(Tool({"generate", Path("d.syx"), "--seed", seed}).exit_code, 0);
  EXPECT_EQ(ReadBytes(Path("c.syx")), ReadBytes(Path("d.syx")));
}

TEST_F(BankTool, GenerateReplacesAFileOnlyWithForce) {
  WriteBytes(Path("old.syx"), {1, 2, 3});
  // Without --force an existing file is refused with a hint that names the flag, and its three
  // bytes stay as they were.
  const ToolRun refused = Tool({"generate", Path("old.syx"), "--seed", "5"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_TRUE(Contains(refused.err, "--force")) << refused.err;
  EXPECT_EQ(ReadBytes(Path("old.syx")), (Bytes{1, 2, 3}));

  EXPECT_EQ(Tool({"generate", Path("old.syx"), "--seed", "5", "--force"}).exit_code, 0);
  EXPECT_EQ(ReadBytes(Path("old.syx")).size(), SysexFileSize);
}

TEST_F(BankTool, GenerateReportsFileErrorsInTheSystemsWords) {
  // The folder does not exist, so making the file fails. The report is the path followed by the
  // platform's own text for that failure. Nothing reaches standard output, not even the seed line
  // that a run which succeeds prints.
  const ToolRun run = Tool({"generate", Path("missing/bank.syx"), "--seed", "1"});
  EXPECT_EQ(run.exit_code, 1);
#ifdef _WIN32
  EXPECT_EQ(run.err, "orvanel-bank: " + Path("missing/bank.syx") + ": " + SystemMessage(ERROR_PATH_NOT_FOUND) + "\n");
#else
  EXPECT_EQ(run.err, "orvanel-bank: " + Path("missing/bank.syx") + ": No such file or directory\n");
#endif
  EXPECT_EQ(run.out, "");
}

// Paths travel as UTF-8 and reach the system whole, in any script.
TEST_F(BankTool, GenerateAndCheckTakeAPathInAnyScript) {
  // The names mix Han, Greek, Latin with diacritics, a symbol and spaces, so a path that lost or
  // changed characters on its way to the system would not match.
  const std::string folder_name = Path("音色 Ωμέγα");
  // create_directory returns true only when it made the folder, so a folder already there stops
  // the test at this line.
  ASSERT_TRUE(std::filesystem::create_directory(testing::Utf8Path(folder_name)));
  const std::string bank = folder_name + "/bänk ✓.syx";
  const ToolRun generated = Tool({"generate", bank, "--seed", "8"});
  EXPECT_EQ(generated.exit_code, 0) << generated.err;
  EXPECT_EQ(ReadBytes(bank), FileOf(SeededBank(8), Path("core.syx")));
  const ToolRun checked = Tool({"check", "--rules", bank});
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  // The report begins with the path exactly as given, so a mangled name fails this prefix.
  EXPECT_TRUE(checked.out.starts_with(bank + ": 96 JD-800 DT1 messages")) << checked.out;
}

TEST_F(BankTool, CheckPassesEveryBankGenerateWrites) {
  // The last seed is 2^64 - 1, the largest value std::stoull accepts, so the tool must take seeds
  // over the full unsigned 64-bit range.
  for (const char* seed : {"0", "1", "99", "18446744073709551615"}) {
    SCOPED_TRACE(seed);
    ASSERT_EQ(Tool({"generate", Path("bank.syx"), "--seed", seed, "--force"}).exit_code, 0);
    const ToolRun run = Tool({"check", "--rules", Path("bank.syx")});
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_TRUE(Contains(run.out, ": 96 JD-800 DT1 messages, device ID hex 10 (unit 17)\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, ": covers 05 00 00 - 06 3F 7F (24576 bytes)\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, ": writes the whole internal bank, I11 - I88:\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, ": 64 patches follow Orvanel's rules\n")) << run.out;
    // The listing for I11 is the bank's first PatchSize bytes and the one for I88 its last, so
    // both ends of the 64 patches are compared.
    const Bank bank = SeededBank(std::stoull(seed));
    EXPECT_TRUE(Contains(run.out, "\n" + ListedPatch("I11", std::span(bank).first(PatchSize)))) << run.out;
    EXPECT_TRUE(Contains(run.out, "\n" + ListedPatch("I88", std::span(bank).last(PatchSize)))) << run.out;
    EXPECT_TRUE(run.out.ends_with(": valid\n")) << run.out;
  }
}

TEST_F(BankTool, CheckNamesTheMessageAndOffsetOfEachFault) {
  const Bank bank = SeededBank(7);
  const Bytes valid = FileOf(bank, Path("valid.syx"));
  // Offsets below take each message as B bytes, with its 256 data bytes from index 8 and its
  // checksum at 264. With B of 266, as the export test counts messages, message index 3's checksum
  // sits at 3 * 266 + 264 = 1062.
  constexpr std::size_t B = SysexBlockSize;
  struct Case {
    const char* name;
    std::function<Bytes()> file;
    std::vector<std::string> lines;  // each must appear in the report
  };
  // Reports number messages from 1. In the truncated case the 96th message begins at 95 * 266 =
  // 25270 and loses only its closing F7.
  const Case cases[] = {
      {"bad checksum",
       [&] {
         Bytes file = valid;
         // Flipping the checksum's low bit makes the fourth message's sum wrong and leaves every
         // other byte valid.
         file[3 * B + 264] ^= 0x01;
         return file;
       },
       {"message 4, offset 1062: checksum "}},
      {"truncated last message",
       [&] { return Bytes(valid.begin(), valid.end() - 1); },
       {"message 96, offset 25270: ends without F7 at the end of the file"}},
      {"a missing message",
       [&] {
         Bytes file = valid;
         // Removing message index 10 takes away bank bytes 2560 to 2815. I17 (2304 to 2687) loses
         // 2560 to 2687 and I18 (2688 to 3071) loses 2688 to 2815, 128 bytes each; 2560 / 128 =
         // 0x14 gives 05 14 00. Each report points at the file byte where that patch's data
         // begins, 9 * 266 + 8 = 2402 for I17.
         file.erase(file.begin() + 10 * B, file.begin() + 11 * B);
         return file;
       },
       {"message 10, offset 2402: writes only part of patch I17, 256 of its 384 bytes: 05 14 00 - 05 14 7F is "
        "left out",
        "message 11, offset 2668: writes only part of patch I18, 256 of its 384 bytes: 05 15 00 - 05 15 7F is "
        "left out"}},
      {"a wrong address",
       [&] {
         Bytes file = valid;
         // Byte 6 is the middle address byte. Message index 5 normally covers bank bytes 1280 to
         // 1535, from 05 0A 00, while 0x0C is 1536 / 128, message index 6's start. Its checksum
         // then fails at 1330 + 264 = 1594. I14 (1152 to 1535) keeps only the 128 bytes that
         // message 5 writes from 1064 + 8 + 128 = 1200, and 05 0C 00 - 05 0D 7F is counted twice.
         file[5 * B + 6] = 0x0C;  // block 5 sent to block 6's address
         return file;
       },
       {"message 6, offset 1594: checksum ",
        "message 5, offset 1200: writes only part of patch I14, 128 of its 384 bytes: 05 0A 00 - 05 0B 7F is left out",
        "warning: writes 05 0C 00 - 05 0D 7F more than once: the later value wins"}},
      {"a data byte 0x80",
       [&] {
         Bytes file = valid;
         // Message index 2 starts at 532 and its data at 540, so data byte 5 is offset 545.
         file[2 * B + 8 + 5] = 0x80;
         return file;
       },
       {"message 3, offset 545: byte hex 80 is not 7-bit data"}},
      {"another model's message mixed in",
       [&] {
         Bytes file = valid;
         // An 11-byte message with one data byte and a different model byte. Numbering still
         // counts it, so it is message 2 at offset 266, and with it the run exits 1 though every
         // original message is intact.
         const Bytes other = {0xF0, 0x41, 0x10, 0x16, 0x12, 0x10, 0x00, 0x00, 0x01, 0x6F, 0xF7};
         file.insert(file.begin() + B, other.begin(), other.end());
         return file;
       },
       {"message 2, offset 266: model hex 16 is not the JD-800's (hex 3D): skipped"}},
      {"a byte outside its rule",
       [&] {
         // I12 starts at bank byte 384, inside message index 1's data (bank 256 to 511), so its
         // byte 25 sits at 266 + 8 + 128 + 25 = 427.
         Bank broken = bank;
         broken[384 + 25] = 49;  // patch I12, byte 25: random 0..48
         return FileOf(broken, Path("broken.syx"));
       },
       {"message 2, offset 427: patch I12 byte 25 is 49, above its maximum 48"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case must fail with exit 1, and each expected line must appear after the file's path.
    WriteBytes(Path("case.syx"), c.file());
    const ToolRun run = Tool({"check", "--rules", Path("case.syx")});
    EXPECT_EQ(run.exit_code, 1);
    for (const std::string& line : c.lines) EXPECT_TRUE(Contains(run.out, Path("case.syx") + ": " + line)) << run.out;
  }
}

TEST_F(BankTool, CheckRebuildsABankFromMessagesOfAnySize) {
  const Bank bank = SeededBank(11);
  // The sizes cycle through 536 bytes. Over a 24576-byte bank that is 45 full rounds (24120), then
  // 100, 7, 300 and 1, and std::min cuts the last message to the 48 bytes left, so every bank byte
  // is written exactly once.
  const std::size_t sizes[] = {100, 7, 300, 1, 128};
  Bytes file;
  for (std::size_t i = 0, at = 0; at < BankSize; ++i) {
    const std::size_t size = std::min(sizes[i % 5], BankSize - at);
    const Bytes message = Dt1(0x14000 + static_cast<std::uint32_t>(at), bank.data() + at, size);
    file.insert(file.end(), message.begin(), message.end());
    at += size;
  }
  WriteBytes(Path("resized.syx"), file);

  const ToolRun run = Tool({"check", "--rules", Path("resized.syx")});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(Contains(run.out, ": writes the whole internal bank, I11 - I88:\n")) << run.out;
  EXPECT_TRUE(run.out.ends_with(": valid\n")) << run.out;
}

TEST_F(BankTool, CheckEndsWithAClearWordOnAnyInput) {
  Bytes random(5000);
  // A fixed seed makes the 5000 random bytes the same on every run, so a failure reproduces.
  RandSeed(3);
  for (std::uint8_t& byte : random) byte = static_cast<std::uint8_t>(Random(256));
  struct Case {
    const char* name;
    Bytes file;
    std::string says;
  };
  // Each expected text names the first fault the check meets. For random bytes only the closing
  // count line, ending in " faults", is certain.
  const Case cases[] = {
      {"empty", {}, "offset 0: the file is empty"},
      {"one byte", {0xF0}, "message 1, offset 0: ends without F7 at the end of the file"},
      {"two bytes", {0x41, 0x10}, "offset 0: bytes outside any message, from hex 41 on"},
      {"three bytes", {0xF0, 0x41, 0xF7}, "message 1, offset 0: ends at offset 2 inside its header"},
      {"F0 with no F7", {0xF0, 0x41, 0x10, 0x3D, 0x12, 0x05, 0x00, 0x00, 0x01}, "ends without F7 at the end"},
      {"F0 inside a message", {0xF0, 0x41, 0x10, 0xF0, 0x43, 0xF7},
       "message 1, offset 0: ends without F7: a new message starts at offset 3"},
      {"random bytes", random, " faults\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("input.syx"), c.file);
    const ToolRun run = Tool({"check", Path("input.syx")});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(Contains(run.out, c.says)) << run.out;
  }

  // A huge file is read only as far as every address written once could
  // reach.
  const std::string huge = Path("huge.syx");
  WriteBytes(huge, {});
  // resize_file fills the new 2^30 bytes with zeros; 2^30 is 1073.7 MB in millions of bytes. The
  // check stops after 23.1 MB rather than reading it all.
  std::filesystem::resize_file(testing::Utf8Path(huge), 1ULL << 30U);
  const ToolRun run = Tool({"check", huge});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.out.starts_with(huge + ": read the first 23.1 MB of 1073.7 MB; the rest is not checked\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "more than all of the JD-800's memory written a byte a message: not read further"))
      << run.out;
}

// Files that owners have, in the instrument's words: every area written,
// and what is left as it was.
TEST_F(BankTool, CheckNamesWhatAFileWritesAndLeavesUntouched) {
  const Bank bank = SeededBank(12);
  // slot(k) is patch k in the order I11, I12 up to I88, eight to a row: k 35 is row 5, column 4,
  // that is I54.
  const auto slot = [&](std::size_t k) { return std::span(bank).subspan(k * PatchSize, PatchSize); };
  // 5378 bytes of 0x20, which the report counts as the whole internal special setup. The backup
  // then holds that setup followed by the whole bank.
  Bytes setup(5378, 0x20);
  Bytes backup = Dt1Messages(InternalSpecialSetupAddress, setup);
  const Bytes patches = Dt1Messages(BankBaseAddress, bank);
  backup.insert(backup.end(), patches.begin(), patches.end());
  Bytes separate = Dt1Messages(SlotAddress(0), slot(0));
  // Writing slots 0, 35 and 63 leaves the other 61 of the 64 patches untouched, which the report
  // counts.
  for (const std::size_t k : {35, 63}) {
    const Bytes more = Dt1Messages(SlotAddress(k), slot(k));
    separate.insert(separate.end(), more.begin(), more.end());
  }
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> lines;  // each after the file's name
  };
  const Case cases[] = {
      {"separate.syx", separate,
       {": writes 3 internal patches:\n" + ListedPatch("I11", slot(0)) + ListedPatch("I54", slot(35)) +
            ListedPatch("I88", slot(63)),
        ": leaves untouched the temporary patch, the temporary special setup, the system area, the part area, the "
        "internal special setup and the other 61 internal patches\n"}},
      {"backup.syx", backup,
       {": writes the internal special setup\n", ": writes the whole internal bank, I11 - I88:\n",
        ": leaves untouched the temporary patch, the temporary special setup, the system area and the part area\n"}},
      {"edit.syx", Dt1Messages(TemporaryPatchAddress + 0x21, Bytes{0x0F}),
       {": writes 1 byte of the temporary patch\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path(c.name), c.file);
    const ToolRun run = Tool({"check", Path(c.name)});
    // Each of these files is valid: writing only some areas is reported as such, not as a fault.
    EXPECT_EQ(run.exit_code, 0) << run.out;
    for (const std::string& line : c.lines) EXPECT_TRUE(Contains(run.out, Path(c.name) + line)) << line << run.out;
    EXPECT_TRUE(run.out.ends_with(Path(c.name) + ": valid\n")) << run.out;
  }
}

TEST_F(BankTool, UsageErrorsAndUnreadableFilesExit2) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
  };
  // Exit 2 covers a missing or unknown command, a flag without its value, a negative or partly
  // numeric seed, an extra path, an unknown flag, and an input that cannot be read, whether absent
  // or a folder.
  const Case cases[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"generate"}, 2},
      {{"generate", "x.syx", "--seed"}, 2},
      {{"generate", "x.syx", "--seed", "-1"}, 2},
      {{"generate", "x.syx", "--seed", "12abc"}, 2},
      {{"generate", "x.syx", "y.syx"}, 2},
      {{"check"}, 2},
      {{"check", "--strict", "x.syx"}, 2},
      {{"check", Path("no-such-file.syx")}, 2},
      {{"check", folder.Path().string()}, 2},
      {{"--help"}, 0},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << ::testing::PrintToString(c.arguments) << run.err;
    if (c.exit_code == 2) {
      EXPECT_TRUE(run.err.starts_with("orvanel-bank: ") || run.err.starts_with("usage: ")) << run.err;
    }
  }
  EXPECT_EQ(Tool({"--version"}).out, "orvanel-bank " + std::string(VersionText) + "\n");
}

TEST_F(BankTool, ExportWritesAStandardMidiFileTimedAsSendTimesIt) {
  const Bytes bank = FileOf(SeededBank(21), Path("bank.syx"));
  struct Case {
    std::vector<std::string> interval;
    long long gap_us;  // between two messages of 266 bytes: the wire's 85.12 ms and the interval
    std::string says;
  };
  // The default gap, 135'120 - 85'120 µs, is 50 ms. The 85.12 ms is 266 bytes at 320 µs each on
  // MIDI's wire. Totals span 96 gaps: 96 * 135.12 ms = 12.97 s, shown as 13.0 s.
  for (const Case& c : {Case{{}, 135'120, "96 SysEx events over 13.0 s"},
                        Case{{"--interval", "0"}, 85'120, "96 SysEx events over 8.2 s"},
                        Case{{"--interval", "1000"}, 1'085'120, "96 SysEx events over 104.2 s"}}) {
    SCOPED_TRACE(c.says);
    std::vector<std::string> arguments = {"export", Path("bank.syx"), Path("bank.mid"), "--force"};
    arguments.insert(arguments.end(), c.interval.begin(), c.interval.end());
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, Path("bank.mid") + ": " + c.says + "\n");

    const testing::Smf smf = testing::SmfReader(ReadBytes(Path("bank.mid"))).Read();
    EXPECT_EQ(smf.format, 0U);
    ASSERT_EQ(smf.tracks.size(), 1U);
    const std::vector<testing::SmfEvent>& events = smf.tracks[0];
    ASSERT_EQ(events.size(), 1U + 96U + 1U);  // the tempo, the messages, the end
    EXPECT_EQ(events[0].data, (Bytes{0x07, 0xA1, 0x20}));  // 120 a minute: with 500 a beat, a tick is 1 ms
    EXPECT_EQ(smf.ticks_per_beat, 500U);
    for (std::size_t k = 0; k < 96; ++k) {
      const testing::SmfEvent& event = events[1 + k];
      EXPECT_EQ(event.status, 0xF0);
      // The event holds the message without its leading F0, which is its status, so it matches
      // bytes 266k + 1 up to the end of message k.
      EXPECT_TRUE(std::equal(event.data.begin(), event.data.end(), bank.begin() + 266 * k + 1,
                             bank.begin() + 266 * (k + 1)));
      // Ticks are 1 ms and round up: (gap * k + 999) / 1000 is the ceiling, so with the default
      // gap the second message lands at tick 136, not 135.
      EXPECT_EQ(event.tick, static_cast<std::uint64_t>((c.gap_us * k + 999) / 1000)) << k;
    }
    EXPECT_EQ(events.back().tick, static_cast<std::uint64_t>((c.gap_us * 96 + 999) / 1000));
  }

  WriteBytes(Path("kept.mid"), {1});
  // Without --force an existing output stays as it was, and the error names the flag.
  const ToolRun kept = Tool({"export", Path("bank.syx"), Path("kept.mid")});
  EXPECT_EQ(kept.exit_code, 1);
  EXPECT_EQ(kept.err, "orvanel-bank: " + Path("kept.mid") + ": exists; add --force to replace it\n");
  EXPECT_EQ(ReadBytes(Path("kept.mid")), Bytes{1});

  Bytes faulty = bank;
  // A byte with its top bit set inside the first message's data makes export refuse, and no output
  // file is left.
  faulty[100] = 0x80;
  WriteBytes(Path("faulty.syx"), faulty);
  const ToolRun refused = Tool({"export", Path("faulty.syx"), Path("faulty.mid")});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_TRUE(Contains(refused.err, "message 1, offset 100: byte hex 80 is not 7-bit data")) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(Path("faulty.mid")));
  EXPECT_EQ(Tool({"export", Path("bank.syx")}).exit_code, 2);
  EXPECT_EQ(Tool({"export", Path("bank.syx"), Path("x.mid"), "--interval", "-5"}).exit_code, 2);
}

// A bank shared as a Standard MIDI File is read as the SysEx it holds, by
// every command that reads a file: each says of it what it says of the
// .syx, but for the file's name; what would rewrite it is refused.
TEST_F(BankTool, EveryCommandReadsAStandardMidiFileAsTheSysExItHolds) {
  // Only the side effect is used: the file that FileOf leaves at bank.syx, which export reads
  // next.
  FileOf(SeededBank(22), Path("bank.syx"));
  ASSERT_EQ(Tool({"export", Path("bank.syx"), Path("bank.mid")}).exit_code, 0);
  // same runs the command on the MIDI file, then on the .syx. It requires equal exit codes, equal
  // output once the MIDI file's name is swapped for the .syx's, and equal written files.
  const auto same = [&](const std::vector<std::string>& mid, const std::vector<std::string>& syx,
                        const std::string& out = "") {
    SCOPED_TRACE(::testing::PrintToString(mid));
    const ToolRun from_mid = Tool(mid);
    // The MIDI run's output file is read before the .syx run writes the same path again with
    // --force.
    const Bytes mid_out = out.empty() ? Bytes{} : ReadBytes(Path(out));
    const ToolRun from_syx = Tool(syx);
    EXPECT_EQ(from_mid.exit_code, 0) << from_mid.err;
    EXPECT_EQ(from_mid.exit_code, from_syx.exit_code);
    std::string mid_text = from_mid.out;
    for (std::size_t at; (at = mid_text.find(Path("bank.mid"))) != std::string::npos;) {
      mid_text.replace(at, Path("bank.mid").size(), Path("bank.syx"));
    }
    EXPECT_EQ(mid_text, from_syx.out);
    if (!out.empty()) {
      EXPECT_EQ(mid_out, ReadBytes(Path(out)));
    }
  };
  same({"show", Path("bank.mid"), "I37"}, {"show", Path("bank.syx"), "I37"});
  same({"extract", Path("bank.mid"), "I37", Path("one.syx"), "--force"},
       {"extract", Path("bank.syx"), "I37", Path("one.syx"), "--force"}, "one.syx");
  same({"merge", Path("two.syx"), Path("bank.mid") + ":I12", Path("bank.mid") + ":I88", "--force"},
       {"merge", Path("two.syx"), Path("bank.syx") + ":I12", Path("bank.syx") + ":I88", "--force"}, "two.syx");
  same({"generate", Path("bred.syx"), "--from", Path("bank.mid") + ":I23", "--amount", "20", "--seed", "4", "--force"},
       {"generate", Path("bred.syx"), "--from", Path("bank.syx") + ":I23", "--amount", "20", "--seed", "4", "--force"},
       "bred.syx");
  same({"climb", Path("round.syx"), Path("bank.mid") + ":I23", Path("bank.mid") + ":I45", "--seed", "4", "--force"},
       {"climb", Path("round.syx"), Path("bank.syx") + ":I23", Path("bank.syx") + ":I45", "--seed", "4", "--force"},
       "round.syx");
  same({"export", Path("bank.mid"), Path("again.mid"), "--force"},
       {"export", Path("bank.syx"), Path("again.mid"), "--force"}, "again.mid");

  // check says first that it read a Standard MIDI File, then what it says of the .syx.
  const ToolRun check = Tool({"check", Path("bank.mid")});
  EXPECT_EQ(check.exit_code, 0);
  const std::string said =
      Path("bank.mid") + ": a Standard MIDI File: its 96 SysEx events are read as they would be sent\n";
  ASSERT_TRUE(check.out.starts_with(said)) << check.out;
  std::string rest = check.out.substr(said.size());
  for (std::size_t at; (at = rest.find(Path("bank.mid"))) != std::string::npos;) {
    rest.replace(at, Path("bank.mid").size(), Path("bank.syx"));
  }
  EXPECT_EQ(rest, Tool({"check", Path("bank.syx")}).out);

  // name and merge --append would write its SysEx back alone.
  const Bytes mid = ReadBytes(Path("bank.mid"));
  const ToolRun named = Tool({"name", Path("bank.mid"), "I11", "Glass Pad"});
  // Both refusals exit 2 and leave the MIDI file byte for byte as it was.
  EXPECT_EQ(named.exit_code, 2);
  EXPECT_TRUE(Contains(named.err, "a Standard MIDI File, which name does not rewrite")) << named.err;
  const ToolRun appended = Tool({"merge", Path("bank.mid"), Path("bank.syx") + ":I11", "--append"});
  EXPECT_EQ(appended.exit_code, 2);
  EXPECT_TRUE(Contains(appended.err, "is a Standard MIDI File, which --append does not add to")) << appended.err;
  EXPECT_EQ(ReadBytes(Path("bank.mid")), mid);

  // One that holds no SysEx (a song) is a fault, said so.
  const Bytes header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0};
  // A format 0 file with one track whose only events are a note-on and the end of track: well
  // formed, yet holding no SysEx.
  Bytes song = {'M', 'T', 'r', 'k', 0, 0, 0, 8, 0, 0x90, 0x3C, 0x64, 0, 0xFF, 0x2F, 0};
  song.insert(song.begin(), header.begin(), header.end());
  WriteBytes(Path("song.mid"), song);
  const ToolRun no_sysex = Tool({"check", Path("song.mid")});
  // A well-formed file with nothing to read is a fault with exit 1, not a usage error.
  EXPECT_EQ(no_sysex.exit_code, 1);
  EXPECT_EQ(no_sysex.err,
            "orvanel-bank: " + Path("song.mid") +
                ": a Standard MIDI File that holds no SysEx, and so nothing for the JD-800; nothing is read "
                "from it\n");

  // One that breaks its format is a fault, said with where; nothing of it is read.
  WriteBytes(Path("cut.mid"), Bytes(mid.begin(), mid.begin() + 100));
  // The first 100 bytes keep the 14-byte header and the track's 8-byte chunk header, whose length
  // still counts the whole track. That length is the file size less 14 and 8, hence mid.size() -
  // 22, and the chunk starts at offset 14.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"check", Path("cut.mid")}, {"show", Path("cut.mid"), "I11"}}) {
    const ToolRun cut = Tool(command);
    EXPECT_EQ(cut.exit_code, 1);
    EXPECT_EQ(cut.err, "orvanel-bank: " + Path("cut.mid") +
                           ": a Standard MIDI File that breaks its format (offset 14: a chunk of " +
                           std::to_string(mid.size() - 22) +
                           " bytes runs past the end of the file); nothing is read "
                           "from it\n");
  }
}

// An editor that records two moves of one knob writes its byte twice: the
// instrument keeps the later value, and so does every command, with a warning.
TEST_F(BankTool, AFileThatWritesAnAddressTwiceIsTakenWithAWarning) {
  const Bank bank = SeededBank(22);
  // Slot 4 is I15. The later copy differs only at offset 0x10, where the last of three writes puts
  // 3.
  const std::span<const std::uint8_t> patch = std::span(bank).subspan(4 * PatchSize, PatchSize);
  std::vector<std::uint8_t> later(patch.begin(), patch.end());
  later[0x10] = 3;
  const std::uint8_t first_move = 1;
  // The whole patch goes to the temporary patch first, then two single-byte moves hit offset 0x10
  // again. That address is written three times, and the warning names it as 00 00 10.
  Bytes file = Dt1Messages(TemporaryPatchAddress, patch);
  for (const Bytes& move : {Dt1(0x10, &first_move, 1), Dt1(0x10, &later[0x10], 1)}) {
    file.insert(file.end(), move.begin(), move.end());
  }
  const std::string knob = Path("knob.syx");
  WriteBytes(knob, file);
  const std::string warning = knob + ": warning: writes 00 00 10 more than once: the later value wins\n";

  const ToolRun check = Tool({"check", knob});
  // The repeat is only a warning: check exits 0 and still ends with valid.
  EXPECT_EQ(check.exit_code, 0) << check.out;
  EXPECT_TRUE(Contains(check.out, warning)) << check.out;
  EXPECT_TRUE(check.out.ends_with(knob + ": valid\n")) << check.out;

  struct Case {
    std::vector<std::string> arguments;
    std::string out;  // a file written, whose bytes it must hold
    Bytes holds;
  };
  // Every command takes the later value. Extract writes the temporary patch with 3 at 0x10; merge
  // --at I23 writes it to slot 10, row 2 column 3.
  const Case cases[] = {
      {{"extract", knob, "temporary", Path("extracted.syx")},
       Path("extracted.syx"),
       Dt1Messages(TemporaryPatchAddress, later)},
      {{"merge", Path("merged.syx"), knob, "--at", "I23"}, Path("merged.syx"), Dt1Messages(SlotAddress(10), later)},
      {{"show", knob, "--format", "tsv"}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "orvanel-bank: " + warning);
    if (!c.out.empty()) {
      EXPECT_EQ(ReadBytes(c.out), c.holds);
    }
  }
  // send takes it past the check, to look for the port.
  const ToolRun send = Tool({"send", knob, "--port", "no port is called this", "--yes"});
  // The unknown port gives exit 2. The warning printed first, and the absence of "not a valid",
  // show the file itself was accepted.
  EXPECT_EQ(send.exit_code, 2) << send.err;
  EXPECT_TRUE(send.err.starts_with("orvanel-bank: " + warning)) << send.err;
  EXPECT_FALSE(Contains(send.err, "not a valid")) << send.err;
}

// A file with more faults than check lists says so, where export refuses it.
TEST_F(BankTool, ARefusalPointsToCheckForWhatItLists) {
  // A single data byte 0x01 at addresses 0 up to faults - 1, each message with a broken checksum,
  // so every message is one fault.
  const Bytes bad_byte = {0x01};
  struct Case {
    std::size_t faults;
    std::string says;
  };
  // 100 faults are still listed in full; 250 exceed the listing limit, so export's hint says only
  // the first 100 are listed.
  for (const Case& c : {Case{7, "lists them all"}, Case{100, "lists them all"}, Case{250, "lists the first 100"}}) {
    SCOPED_TRACE(c.faults);
    Bytes file;
    for (std::size_t k = 0; k < c.faults; ++k) {
      Bytes message = Dt1(static_cast<std::uint32_t>(k), bad_byte.data(), 1);
      message[9] ^= 1;  // its checksum
      file.insert(file.end(), message.begin(), message.end());
    }
    WriteBytes(Path("faults.syx"), file);
    const ToolRun run = Tool({"export", Path("faults.syx"), Path("faults.mid")});
    EXPECT_EQ(run.exit_code, 1);
    // Export's refusal ends with a pointer to check and states the total count, whatever the
    // limit.
    EXPECT_TRUE(run.err.ends_with("\n  ... orvanel-bank check " + Path("faults.syx") + " " + c.says + "\n")) << run.err;
    EXPECT_TRUE(Contains(run.err, std::string(" (").append(std::to_string(c.faults)).append(" faults)"))) << run.err;
    const ToolRun check = Tool({"check", Path("faults.syx")});
    // check's own report ends with a line for the 150 unlisted faults and the total, and only when
    // there are more than 100.
    EXPECT_EQ(
        check.out.ends_with(Path("faults.syx") + ": ... and 150 more faults\n" + Path("faults.syx") + ": 250 faults\n"),
        c.faults == 250)
        << check.out;
  }
}

}  // namespace
}  // namespace orvanel
