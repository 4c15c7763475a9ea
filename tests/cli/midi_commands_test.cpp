// orvanel-bank's MIDI commands as a user runs them, in the test's own process
// and in virtual time: the virtual JD-800 on a virtual interface, Ctrl-C, a
// port pulled out and a person at the terminal when the test says so. What
// reached the instrument is seen with the time it left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "bank/data_request.h"
#include "bank/dt1_message.h"
#include "bank/memory_areas.h"
#include "bank/patch_name.h"
#include "cli/backups.h"
#include "midi/pacing.h"
#include "support/in_process.h"
#include "support/midi_files.h"
#include "support/virtual_session.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orvanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Heard = testing::VirtualSession::Heard;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::Contains;
using testing::Messages;
using testing::ReadBytes;
using testing::SeededBank;
using testing::SomeSpecialSetup;
using testing::TempFolder;
using testing::ToolRun;
using testing::VirtualSession;
using testing::WriteBytes;

Bytes SeededPatches(std::uint64_t seed) {
  const Bank bank = SeededBank(seed);
  return {bank.begin(), bank.end()};
}

Bytes Joined(const std::vector<Heard>& heard) {
  Bytes bytes;
  for (const Heard& message : heard) bytes.insert(bytes.end(), message.bytes.begin(), message.bytes.end());
  return bytes;
}

// Message k left no sooner than `spacing`(k) after message k - 1.
void ExpectPaced(const std::vector<Heard>& heard, const std::function<Microseconds(std::size_t)>& spacing) {
  for (std::size_t k = 1; k < heard.size(); ++k) {
    EXPECT_EQ(heard[k].left - heard[k - 1].left, spacing(k)) << "message " << k;
  }
}

class MidiCommands : public ::testing::Test {
 protected:
  ToolRun Tool(const std::vector<std::string>& arguments) { return testing::RunInProcess(arguments, *session); }
  // Another session in its place, set up otherwise; its backups go to the
  // test's folder.
  void Session(VirtualSession::Setup setup) {
    setup.data_folder = DataFolder();
    session = std::make_unique<VirtualSession>(std::move(setup));
  }
  std::string DataFolder() const { return folder / "data"; }
  VirtualSession& Jd800Session() { return *session; }
  Bytes Patches() { return session->Jd800().Read(BankBaseAddress, BankSize); }
  std::string BankFile(std::uint64_t seed) { return testing::BankFileIn(folder, seed); }
  std::string ThreePatches() { return testing::ThreePatchesIn(folder); }

  TempFolder folder;
  std::unique_ptr<VirtualSession> session =
      std::make_unique<VirtualSession>(VirtualSession::Setup{.data_folder = DataFolder()});
};

TEST_F(MidiCommands, ABankLeavesAtTheWiresPaceAndLandsByteForByte) {
  const std::string file = BankFile(31);
  const ToolRun run = Tool({"send", file, "--interval", "0", "--yes", "--no-backup"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "sent 96 messages (25536 bytes) to Virtual JD-800:in\n");
  EXPECT_EQ(Joined(session->HeardByInstrument()), ReadBytes(file));
  EXPECT_EQ(Patches(), SeededPatches(31));
  ExpectPaced(session->HeardByInstrument(), [](std::size_t) { return WireTime(266); });
  // The last one's wire time is waited out before the command ends.
  EXPECT_EQ(session->Now() - session->HeardByInstrument().front().left, Microseconds(8'171'520));
}

TEST_F(MidiCommands, TheSpacingHonoursTheInterval) {
  const std::string file = ThreePatches();
  const std::vector<Bytes> sent = Messages(ReadBytes(file));
  ASSERT_EQ(sent.size(), 5U);
  struct Case {
    std::vector<std::string> interval;
    milliseconds expected;
  };
  for (const Case& c : {Case{{"--interval", "200"}, milliseconds(200)}, Case{{}, milliseconds(50)}}) {
    SCOPED_TRACE(c.expected.count());
    Session({});
    std::vector<std::string> arguments = {"send", file, "--yes", "--no-backup"};
    arguments.insert(arguments.end(), c.interval.begin(), c.interval.end());
    EXPECT_EQ(Tool(arguments).exit_code, 0);
    const std::vector<Heard>& heard = session->HeardByInstrument();
    ASSERT_EQ(heard.size(), sent.size());
    for (std::size_t k = 0; k < heard.size(); ++k) EXPECT_EQ(heard[k].bytes, sent[k]);
    // After the last message of 256 data bytes comes one of 128: the wait
    // before it is for the longer one.
    ExpectPaced(heard, [&](std::size_t k) { return WireTime(sent[k - 1].size()) + c.expected; });
  }
}

TEST_F(MidiCommands, AnAuditionLandsAtTheTemporaryPatchWithThePatchsBytes) {
  const std::string file = BankFile(12);
  const Bank bank = SeededBank(12);
  ToolRun run = Tool({"audition", file, "I23"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "I23  www.orvanel.org \nsent 2 messages (404 bytes) to Virtual JD-800:in\n");
  const std::vector<Heard>& heard = session->HeardByInstrument();
  ASSERT_EQ(heard.size(), 2U);
  EXPECT_EQ(Joined(heard), Dt1Messages(TemporaryPatchAddress, std::span(bank).subspan(10 * PatchSize, PatchSize)));
  EXPECT_EQ(Bytes(heard[1].bytes.begin() + 5, heard[1].bytes.begin() + 8), (Bytes{0x00, 0x02, 0x00}));
  ExpectPaced(heard, [](std::size_t) { return WireTime(266) + DefaultInterval; });
  EXPECT_EQ(session->Jd800().Read(TemporaryPatchAddress, PatchSize),
            Bytes(bank.begin() + 10 * PatchSize, bank.begin() + 11 * PatchSize));

  // A fresh patch: the seed it prints draws it again, and it is I11 of the
  // bank that generate makes with that seed.
  run = Tool({"audition"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ASSERT_TRUE(run.out.starts_with("seed ")) << run.out;
  const std::uint64_t seed = std::stoull(run.out.substr(5));
  const Bank seeded = SeededBank(seed);
  EXPECT_EQ(session->Jd800().Read(TemporaryPatchAddress, PatchSize), Bytes(seeded.begin(), seeded.begin() + PatchSize));
  EXPECT_EQ(Tool({"audition", "--seed", std::to_string(seed)}).exit_code, 0);
  EXPECT_EQ(Bytes(session->HeardByInstrument()[2].bytes), session->HeardByInstrument()[4].bytes);
}

// The file that extract makes holds one patch: audition plays it as it is.
TEST_F(MidiCommands, AnExtractedPatchIsAuditionedFromItsFileAlone) {
  const std::string one = folder / "one.syx";
  ASSERT_EQ(Tool({"extract", BankFile(23), "I45", one}).exit_code, 0);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"audition", one}, std::vector<std::string>{"audition", one, "TEMPORARY"}}) {
    Session({});
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "temporary  www.orvanel.org \nsent 2 messages (404 bytes) to Virtual JD-800:in\n");
    EXPECT_EQ(Joined(session->HeardByInstrument()), ReadBytes(one));
  }
}

TEST_F(MidiCommands, DeviceIdRewritesByte2AndNothingElse) {
  const std::string file = ThreePatches();
  Session({.jd800 = {.device = 0x1F}});
  const ToolRun run =
      Tool({"send", file, "--device-id", "32", "--interval", "0", "--yes", "--port", "1", "--no-backup"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  Bytes expected = ReadBytes(file);
  for (const std::size_t message_start : {0, 266, 532, 798, 1064}) expected[message_start + 2] = 0x1F;
  EXPECT_EQ(Joined(session->HeardByInstrument()), expected);
  const Bytes patches = SeededPatches(3);
  EXPECT_EQ(session->Jd800().Read(BankBaseAddress, 3 * PatchSize),
            Bytes(patches.begin(), patches.begin() + 3 * PatchSize));
}

// Files that owners have: patches in slots apart, and a whole backup with the
// internal special setup.
TEST_F(MidiCommands, FilesWithGapsAndBackupsLandWhole) {
  const Bank bank = SeededBank(20);
  const auto slot = [&](std::size_t k) { return std::span(bank).subspan(k * PatchSize, PatchSize); };
  Bytes separate = Dt1Messages(SlotAddress(0), slot(0));
  for (const std::size_t k : {35, 63}) {
    const Bytes more = Dt1Messages(SlotAddress(k), slot(k));
    separate.insert(separate.end(), more.begin(), more.end());
  }
  for (const auto& [name, bytes] : {std::pair{"separate.syx", separate},
                                    std::pair{"backup.syx", ReadBytes(testing::BackupFileIn(folder, "b.syx", 20))}}) {
    SCOPED_TRACE(name);
    Session({});
    const std::string file = folder / name;
    WriteBytes(file, bytes);
    const ToolRun run = Tool({"send", file, "--interval", "0", "--yes", "--no-backup"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Joined(session->HeardByInstrument()), bytes);
    for (const std::size_t k : {0, 35, 63}) {
      EXPECT_EQ(session->Jd800().Read(SlotAddress(k), PatchSize), Bytes(slot(k).begin(), slot(k).end())) << k;
    }
  }
  EXPECT_EQ(session->Jd800().Read(InternalSpecialSetupAddress, SpecialSetupSize), SomeSpecialSetup());
}

TEST_F(MidiCommands, VerifyReadsEachPatchAndTheSpecialSetupBack) {
  const std::string file = testing::BackupFileIn(folder, "backup.syx", 32);
  const ToolRun run =
      Tool({"send", file, "--port", "JD-800:in", "--interval", "0", "--yes", "--verify", "--no-backup"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Contains(run.out,
                       "sent 118 messages (31134 bytes) to Virtual JD-800:in\n"
                       "the internal special setup   taken\n"
                       "I11  www.orvanel.org    taken\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out,
                       "I88  www.orvanel.org    taken\n"
                       "the JD-800 holds all that was sent: 64 patches and the internal special setup\n"))
      << run.out;
  EXPECT_FALSE(Contains(run.out, "not taken")) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Patches(), SeededPatches(32));
  EXPECT_EQ(session->Jd800().Read(InternalSpecialSetupAddress, SpecialSetupSize), SomeSpecialSetup());
  // The read-back asks for the setup, and for the bank at once.
  const std::vector<Heard>& heard = session->HeardByInstrument();
  ASSERT_EQ(heard.size(), 120U);
  EXPECT_EQ(heard[118].bytes, Rq1Message(InternalSpecialSetupAddress, SpecialSetupSize));
  EXPECT_EQ(heard[119].bytes, Rq1Message(BankBaseAddress, BankSize));
}

// Memory protect keeps the owner's bank; the temporary patch is no internal
// memory, and an audition takes all the same.
TEST_F(MidiCommands, WithMemoryProtectOnNothingTakesAndTheOldBankStays) {
  Session({.jd800 = {.memory_protect = true}});
  session->Jd800().Load(BankBaseAddress, SeededBank(33));
  const std::string file = BankFile(34);

  // Said once, with where it is switched off, not as 64 lines of "not taken".
  const ToolRun run = Tool({"send", file, "--interval", "0", "--yes", "--verify", "--no-backup"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "sent 96 messages (25536 bytes) to Virtual JD-800:in\n");
  EXPECT_EQ(run.err,
            "orvanel-bank: the JD-800 took none of it: its memory protect is on. Switch memory protect off on the "
            "JD-800 itself, then send again; it holds what it held before\n");
  EXPECT_EQ(Patches(), SeededPatches(33));

  const ToolRun audition = Tool({"audition", file, "I12", "--verify"});
  EXPECT_EQ(audition.exit_code, 0) << audition.err;
  EXPECT_EQ(audition.out,
            "I12  www.orvanel.org \n"
            "sent 2 messages (404 bytes) to Virtual JD-800:in\n"
            "temporary  www.orvanel.org    taken\n"
            "the JD-800 holds all that was sent: 1 patch\n");
  const Bytes bank = SeededPatches(34);
  EXPECT_EQ(session->Jd800().Read(TemporaryPatchAddress, PatchSize),
            Bytes(bank.begin() + PatchSize, bank.begin() + 2 * PatchSize));
}

// A unit number the instrument does not have: it neither takes the bank nor
// answers, and both the verify and a backup say what to look at.
TEST_F(MidiCommands, AnotherUnitNumberTakesNothingAndAnswersNothing) {
  session->Jd800().Load(BankBaseAddress, SeededBank(35));
  const ToolRun run =
      Tool({"send", BankFile(36), "--interval", "0", "--yes", "--device-id", "18", "--verify", "--no-backup"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "orvanel-bank: the JD-800 did not answer: is Rx Exclusive on, and is its unit number 18?\n");
  EXPECT_EQ(Patches(), SeededPatches(35));

  const std::string backup = folder / "backup.syx";
  const MidiTime start = session->Now();
  const ToolRun receive = Tool({"receive", backup, "--request", "--device-id", "18", "--timeout", "2"});
  EXPECT_EQ(receive.exit_code, 1);
  EXPECT_TRUE(Contains(receive.err, "the JD-800 did not answer: is Rx Exclusive on, and is its unit number 18? " +
                                        backup + " is not written\n"))
      << receive.err;
  EXPECT_FALSE(std::filesystem::exists(backup));
  // It gave up once the timeout had passed after the request went.
  EXPECT_EQ(session->Now() - start, WireTime(Rq1Message(0, 1).size()) * 2 + seconds(2));
}

// A message lost on the way: the patches it held are named, and --retry
// sends them once more.
TEST_F(MidiCommands, ALostMessageIsNamedAndRetryMendsIt) {
  const std::string file = BankFile(37);
  // The third message holds bytes 512 to 767 of the bank: the second half of I12.
  Session({.interface = {.drop_out = {3}}});
  const ToolRun run = Tool({"send", file, "--interval", "0", "--yes", "--verify", "--no-backup"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Contains(run.out, "I11  www.orvanel.org    taken\nI12  www.orvanel.org    not taken\n")) << run.out;
  EXPECT_EQ(run.err,
            "orvanel-bank: 1 patch of 64 patches did not take: I12; --retry sends what did not take once "
            "more\n");

  Session({.interface = {.drop_out = {3}}});
  const ToolRun retry = Tool({"send", file, "--interval", "0", "--yes", "--verify", "--retry", "--no-backup"});
  EXPECT_EQ(retry.exit_code, 0) << retry.err;
  EXPECT_EQ(retry.err, "orvanel-bank: I12 did not take: sending it once more\n");
  EXPECT_TRUE(Contains(retry.out,
                       "sent 2 messages (404 bytes) to Virtual JD-800:in\n"
                       "I12  www.orvanel.org    taken\n"
                       "the JD-800 holds all that was sent: 64 patches\n"))
      << retry.out;
  EXPECT_EQ(Patches(), SeededPatches(37));

  // Lost once more on the second try, it is said to have gone twice.
  Session({.interface = {.drop_out = {3, 98}}});
  const ToolRun twice = Tool({"send", file, "--interval", "0", "--yes", "--verify", "--retry", "--no-backup"});
  EXPECT_EQ(twice.exit_code, 1);
  EXPECT_TRUE(Contains(twice.err, "orvanel-bank: 1 patch of 64 patches did not take: I12, sent twice\n")) << twice.err;
}

// Answers lost on the way are asked for again; what never comes whole is
// neither taken nor not taken, and --retry sends it once more.
TEST_F(MidiCommands, ALostAnswerIsAskedForAgain) {
  const std::string file = ThreePatches();
  const Bytes sent = SeededPatches(3);
  // I11 - I13 come back in five messages, the third bytes 128 to 383 of I12;
  // asked again, they come in the sixth, and once more in the seventh.
  struct Case {
    std::vector<std::size_t> lost;
    bool retry;
    std::string i12;  // as the first reading back says
    std::string err;
  };
  const Case cases[] = {
      {{3}, false, "taken", ""},
      {{3, 6, 7},
       false,
       "no answer",
       "orvanel-bank: of I12 the JD-800 gave no whole answer, asked 3 times; --retry sends what did not take once "
       "more\n"},
      {{3, 6, 7}, true, "no answer", "orvanel-bank: I12 not known to have taken: sending it once more\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lost.size() == 1 ? "one answer lost"
                 : c.retry          ? "I12 never answered, --retry"
                                    : "I12 never answered");
    Session({.interface = {.drop_in = c.lost}});
    std::vector<std::string> arguments = {"send", file, "--interval", "0", "--yes", "--verify", "--no-backup"};
    if (c.retry) arguments.push_back("--retry");
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, c.err.empty() || c.retry ? 0 : 1) << run.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(Contains(run.out,
                         "sent 5 messages (1202 bytes) to Virtual JD-800:in\n"
                         "I11  www.orvanel.org    taken\n"
                         "I12  www.orvanel.org    " +
                             c.i12 +
                             "\n"
                             "I13  www.orvanel.org    taken\n"))
        << run.out;
    if (c.retry) {
      EXPECT_TRUE(
          Contains(run.out, "sent 2 messages (404 bytes) to Virtual JD-800:in\nI12  www.orvanel.org    taken\n"))
          << run.out;
    }
    EXPECT_EQ(Contains(run.out, "the JD-800 holds all that was sent: 3 patches\n"), run.exit_code == 0) << run.out;
    EXPECT_EQ(session->Jd800().Read(BankBaseAddress, 3 * PatchSize), Bytes(sent.begin(), sent.begin() + 3 * PatchSize));
    // Only what was lost is asked for again: I12's last 256 bytes.
    const std::vector<Heard>& heard = session->HeardByInstrument();
    EXPECT_EQ(heard[6].bytes, Rq1Message(SlotAddress(1) + 128, 256)) << heard.size();
  }
}

// The user presses nothing: the request brings the special setup and the
// bank, and the backup is what was sent, also when answers are lost.
TEST_F(MidiCommands, ReceiveOnRequestIsWhatWasSent) {
  const std::string file = testing::BackupFileIn(folder, "sent.syx", 38);
  for (const std::vector<std::size_t>& lost : {std::vector<std::size_t>{}, std::vector<std::size_t>{1, 30, 118}}) {
    SCOPED_TRACE(lost.size());
    Session({.interface = {.drop_in = lost}});
    session->Jd800().Load(InternalSpecialSetupArea.first, SomeSpecialSetup());
    session->Jd800().Load(BankBaseAddress, SeededPatches(38));
    const std::string backup = folder / ("backup-" + std::to_string(lost.size()) + ".syx");
    const ToolRun run = Tool({"receive", backup, "--request"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, backup + ": the internal special setup and the whole internal bank, 118 messages\n");
    EXPECT_EQ(run.err, "Asking the JD-800 for its memory through Virtual JD-800:in (Ctrl-C stops).\n");
    EXPECT_EQ(ReadBytes(backup), ReadBytes(file));
  }
}

// A dump started on the instrument's panel.
class DumpCases : public MidiCommands {
 protected:
  ToolRun Receive(const std::vector<Bytes>& dump, std::vector<std::string> more = {}) {
    session->Play(dump, seconds(3));  // the owner takes a while to start it
    std::vector<std::string> arguments = {"receive", backup};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Tool(arguments);
  }
  std::string backup = folder / "backup.syx";
};

TEST_F(DumpCases, ADumpInMessagesOfAnySizeIsWrittenAsItCame) {
  const Bank bank = SeededBank(13);
  // The JD-800's own messages, messages of 8 KiB, and of one byte each for a
  // patch: what a MIDI system passes on whole.
  Bytes long_messages;
  for (std::size_t at = 0; at < BankSize; at += 8192) {
    AppendDt1(long_messages, BankBaseAddress + static_cast<std::uint32_t>(at), std::span(bank).subspan(at, 8192));
  }
  Bytes tiny = Dt1Messages(BankBaseAddress + PatchSize, std::span(bank).subspan(PatchSize));
  for (std::size_t i = PatchSize; i-- > 0;) {
    Bytes one;
    AppendDt1(one, BankBaseAddress + static_cast<std::uint32_t>(i), std::span(bank).subspan(i, 1));
    tiny.insert(tiny.begin(), one.begin(), one.end());
  }
  struct Case {
    const char* what;
    Bytes file;
    std::size_t messages;
  };
  const Case cases[] = {
      {"266-byte messages", ReadBytes(BankFile(13)), 96},
      {"messages of 8 KiB", long_messages, 3},
      {"a patch a byte at a time", tiny, 384 + 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session({});
    const ToolRun run = Receive(Messages(c.file));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, backup + ": the whole internal bank, " + std::to_string(c.messages) + " messages\n");
    EXPECT_EQ(run.err, "Waiting for a bulk dump from Virtual JD-800:out: start it on the JD-800 (Ctrl-C stops).\n");
    EXPECT_EQ(ReadBytes(backup), c.file);
    std::filesystem::remove(backup);
  }
}

// The special setup may come before or after the patches; once the bank is
// whole, a second of quiet ends the dump.
TEST_F(DumpCases, ASpecialSetupAfterTheBankIsKept) {
  Bytes dump = ReadBytes(BankFile(22));
  const Bytes setup = Dt1Messages(InternalSpecialSetupAddress, Bytes(SpecialSetupSize, 0x2A));
  dump.insert(dump.end(), setup.begin(), setup.end());
  const ToolRun run = Receive(Messages(dump));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, backup + ": the internal special setup and the whole internal bank, 118 messages\n");
  EXPECT_EQ(ReadBytes(backup), dump);
  EXPECT_EQ(session->Now(), seconds(3) + WireTime(dump.size()) + seconds(1));
}

TEST_F(DumpCases, ADumpCutOffHalfWayIsWrittenAtTheTimeoutAndIncomplete) {
  const std::vector<Bytes> bank = Messages(ReadBytes(BankFile(14)));
  const std::vector<Bytes> half(bank.begin(), bank.begin() + 48);
  testing::ExpectHalfABankAtTheTimeout(Receive(half, {"--timeout", "2"}), backup, bank);
  EXPECT_EQ(session->Now(), seconds(3) + WireTime(48 * 266) + seconds(2));
}

TEST_F(DumpCases, ForeignMessagesAreIgnoredAndSaid) {
  const std::string file = BankFile(15);
  const std::vector<Bytes> bank = Messages(ReadBytes(file));
  Bytes wrong_checksum = bank[5];
  wrong_checksum[264] ^= 0x01;
  std::vector<Bytes> stream;
  for (std::size_t k = 0; k < bank.size(); ++k) {
    if (k == 3) stream.push_back({0x90, 0x3C, 0x64});
    if (k == 4) stream.push_back({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
    if (k == 5) stream.push_back(wrong_checksum);
    if (k % 10 == 0) stream.push_back({0xF8});
    stream.push_back(bank[k]);
  }
  const ToolRun run = Receive(stream);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadBytes(backup), ReadBytes(file));
  for (const char* line :
       {"ignored 1 channel message (a note, controller or program)\n",
        "ignored 10 real-time messages (clock, active sensing)\n", "ignored 1 SysEx message of another maker\n",
        "ignored the DT1 message to 05 0A 00: checksum "}) {
    EXPECT_TRUE(Contains(run.err, line)) << line << "\n" << run.err;
  }
}

// Clock and active sensing go on while the instrument is idle: they never
// keep a dump open, nor start one.
TEST_F(DumpCases, ActiveSensingNeverKeepsADumpOpen) {
  std::vector<Bytes> stream = Messages(ReadBytes(BankFile(16)));
  for (int i = 0; i < 40; ++i) stream.push_back({0xFE});
  const ToolRun run = Receive(stream, {"--timeout", "5"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(session->Now(), seconds(3) + WireTime(96 * 266) + seconds(1));
}

TEST_F(MidiCommands, CtrlCStopsBetweenTwoMessagesAndSaysWhatWentWhole) {
  const std::string file = BankFile(18);
  const std::vector<Bytes> bank = Messages(ReadBytes(file));
  Session({.interrupt_after = 5});
  const ToolRun run = Tool({"send", file, "--yes", "--no-backup"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "orvanel-bank: stopped by Ctrl-C after 5 of 96 messages (1330 of 25536 bytes); I11 - I13 went "
            "whole, it stopped in I14, I15 - I88 did not go\n");
  const std::vector<Heard>& heard = session->HeardByInstrument();
  ASSERT_EQ(heard.size(), 5U);
  for (std::size_t k = 0; k < heard.size(); ++k) EXPECT_EQ(heard[k].bytes, bank[k]) << k;

  // While reading back, and while a dump comes: what came is written.
  Session({.interrupt_at = seconds(14)});
  const ToolRun verify = Tool({"send", file, "--yes", "--verify", "--no-backup"});
  EXPECT_EQ(verify.exit_code, 1);
  EXPECT_EQ(verify.err, "orvanel-bank: stopped by Ctrl-C while reading back\n");
  Session({.interrupt_at = seconds(4)});
  session->Play({bank.begin(), bank.begin() + 10}, seconds(1));
  const std::string backup = folder / "backup.syx";
  const ToolRun received = Tool({"receive", backup});
  EXPECT_EQ(received.exit_code, 1);
  EXPECT_TRUE(Contains(received.err, "orvanel-bank: stopped by Ctrl-C\n")) << received.err;
  EXPECT_EQ(ReadBytes(backup).size(), 10U * 266U);
}

TEST_F(MidiCommands, AnInterfacePulledOutOrRefusingEndsTheTransferAsAFault) {
  const std::string file = BankFile(17);
  Session({.unplug_after = 3});
  const ToolRun gone = Tool({"send", file, "--interval", "0", "--yes", "--no-backup"});
  EXPECT_EQ(gone.exit_code, 1);
  EXPECT_EQ(gone.err,
            "orvanel-bank: Virtual JD-800:in has gone, after 3 of 96 messages (798 of 25536 bytes); I11 - "
            "I12 went whole, I13 - I88 did not go\n");
  Session({.refuse_after = 0, .refusal = "cannot send to Virtual JD-800:in: the driver is busy"});
  const ToolRun refused = Tool({"audition", file, "I11"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err,
            "orvanel-bank: cannot send to Virtual JD-800:in: the driver is busy, after 0 of 2 messages "
            "(0 of 404 bytes); no patch went whole, temporary did not go\n");
}

TEST_F(MidiCommands, RefusalsSendNothing) {
  const std::string bank = BankFile(16);
  const std::string faulty = folder / "faulty.syx";
  Bytes bytes = ReadBytes(bank);
  bytes[3 * 266 + 264] ^= 0x01;
  WriteBytes(faulty, bytes);
  const std::string text = folder / "notes.txt";
  WriteBytes(text, {'h', 'i', '\n'});
  const std::string existing = folder / "existing.syx";
  WriteBytes(existing, {1, 2, 3});
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string says;
  };
  const Case cases[] = {
      {{"send", faulty, "--yes"}, 1, "message 4, offset 1062: checksum "},
      {{"send", text, "--yes"}, 1, "not a valid JD-800 SysEx file (2 faults)"},
      {{"send", bank}, 2, "no terminal to ask: add --yes to send all the same"},
      {{"send", bank}, 2, "writes 64 internal patches, I11 - I88: "},
      {{"send", bank, "--port", "nowhere", "--yes"}, 2, "no MIDI output matches 'nowhere'"},
      {{"send", bank, "--port", "2", "--yes"}, 2, "no MIDI output matches '2'"},
      {{"send", bank, "--device-id", "16", "--yes"}, 2, "--device-id takes the unit number"},
      {{"send", bank, "--interval", "fast", "--yes"}, 2, "--interval takes whole milliseconds"},
      {{"send", bank, "--retry", "--yes"}, 2, "--retry goes with --verify"},
      {{"send", bank, "--in-port", "1", "--no-backup", "--yes"},
       2,
       "--in-port names the input that the backup and --verify read through: with --no-backup and no --verify, "
       "nothing is read"},
      {{"send", folder / "none.syx", "--yes"}, 2, "cannot read"},
      {{"audition", bank, "I99"}, 2, "'I99' is no patch: name one from I11 to I88, or temporary"},
      {{"audition", bank}, 2, "bank-16.syx: holds 64 patches: name one as PATCH"},
      {{"audition", bank, "I11", "--seed", "1"}, 2, "audition takes FILE and PATCH"},
      {{"audition", faulty, "I11"}, 1, "not a valid JD-800 SysEx file"},
      {{"audition", ThreePatches(), "I45"}, 1, "holds no whole patch I45"},
      {{"audition", "--in-port", "1"}, 2, "--in-port goes with --verify"},
      {{"receive", existing}, 1, "exists; add --force to replace it"},
      {{"receive", folder / "b.syx", "--port", "nowhere"}, 2, "no MIDI input matches 'nowhere'"},
      {{"receive", folder / "b.syx", "--timeout", "0"}, 2, "--timeout takes whole seconds from 1"},
      {{"receive", folder / "b.syx", "--out-port", "1"}, 2, "--out-port is where --request asks: add --request"},
      {{"ports", "extra"}, 2, "ports takes no arguments"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << ::testing::PrintToString(c.arguments) << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << ::testing::PrintToString(c.arguments) << "\n" << run.err;
  }
  EXPECT_EQ(ReadBytes(existing), (Bytes{1, 2, 3}));
  EXPECT_TRUE(session->HeardByInstrument().empty());
}

// What the JD-800 holds before a send: a bank whose patches have names of
// their owner's.
Bank OwnersBank() {
  Bank bank = SeededBank(41);
  for (std::size_t k = 0; k < PatchCount; ++k) {
    const std::string name = "Owner's " + std::to_string(k + 1);
    SetPatchName(PatchOf(bank, k + 1), name);
  }
  return bank;
}

// "000042_": how the 42nd backup's name begins.
std::string Numbered(std::size_t number) {
  std::string text = std::to_string(number);
  return text.insert(0, 6 - text.size(), '0') + "_";
}

// The files in the backups folder but each backup's note of what replaced
// it: a note whose backup is gone is listed.
std::vector<std::string> BackupsIn(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "data" / "backups")) {
    std::filesystem::path backup = entry.path();
    if (backup.extension() == ".txt" && std::filesystem::exists(backup.replace_extension(".syx"))) continue;
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Before a word of the file goes out, the JD-800 is asked for all it will
// overwrite; that is kept, and the patches it replaces are named as the
// instrument holds them.
TEST_F(MidiCommands, ASendTakesABackupFirstAndNamesWhatItReplaces) {
  const Bank owners = OwnersBank();
  const std::string file = ThreePatches();
  Session({.terminal = true, .answers = {"y"}});
  session->Jd800().Load(BankBaseAddress, owners);
  const ToolRun run = Tool({"send", file, "--interval", "0"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, file + " writes 3 internal patches, I11 - I13: what the JD-800 holds there now will "
                                       "be replaced.\n"
                                       "  I11  Owner's 1         becomes  www.orvanel.org \n"
                                       "  I12  Owner's 2         becomes  www.orvanel.org \n"
                                       "  I13  Owner's 3         becomes  www.orvanel.org \n"))
      << run.err;
  const std::vector<std::string> backups = BackupsIn(folder);
  ASSERT_EQ(backups.size(), 1U);
  const std::string backup = testing::Utf8(folder.Path() / "data" / "backups" / backups.front());
  EXPECT_TRUE(Contains(run.err, "Backed up in " + backup + ": orvanel-bank undo puts it back.\n")) << run.err;
  EXPECT_EQ(ReadBytes(backup), Dt1Messages(BankBaseAddress, std::span(owners).first(3 * PatchSize)));
  // Asked for first, at once; then the file.
  const std::vector<Heard>& heard = session->HeardByInstrument();
  ASSERT_EQ(heard.size(), 6U);
  EXPECT_EQ(heard[0].bytes, Rq1Message(BankBaseAddress, 3 * PatchSize));
  EXPECT_EQ(Joined({heard.begin() + 1, heard.end()}), ReadBytes(file));
  const Bytes three = SeededPatches(3);
  EXPECT_EQ(session->Jd800().Read(BankBaseAddress, 3 * PatchSize), Bytes(three.begin(), three.begin() + 3 * PatchSize));

  // undo puts it back and proves it; what it replaced is backed up in turn.
  const ToolRun undo = Tool({"undo", "--yes", "--interval", "0"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_TRUE(Contains(undo.err, "Putting back " + backup + ": 3 patches, I11 Owner's 1 to I13 Owner's 3\n"))
      << undo.err;
  EXPECT_TRUE(Contains(undo.out, "I11  Owner's 1          taken\n")) << undo.out;
  EXPECT_TRUE(Contains(undo.out, "the JD-800 holds all that was sent: 3 patches\n")) << undo.out;
  EXPECT_EQ(session->Jd800().Read(BankBaseAddress, BankSize), Bytes(owners.begin(), owners.end()));
  EXPECT_EQ(BackupsIn(folder).size(), 2U);
}

// Sent with --yes, as a script sends, with nobody to ask: the log still names
// the patches replaced, by the names they had on the JD-800, before anything
// goes; an undo's names what it puts back over. Without a backup nothing says
// what the JD-800 held, and nothing is named.
TEST_F(MidiCommands, WithYesTheLogStillNamesWhatASendReplaces) {
  const Bank owners = OwnersBank();
  const std::string file = ThreePatches();
  Session({});
  session->Jd800().Load(BankBaseAddress, owners);
  const ToolRun run = Tool({"send", file, "--yes", "--interval", "0"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string named = file +
                            " writes 3 internal patches, I11 - I13: what the JD-800 holds there now will be replaced.\n"
                            "  I11  Owner's 1         becomes  www.orvanel.org \n"
                            "  I12  Owner's 2         becomes  www.orvanel.org \n"
                            "  I13  Owner's 3         becomes  www.orvanel.org \n";
  EXPECT_TRUE(Contains(run.err, named)) << run.err;
  EXPECT_LT(run.err.find(named), run.err.find("Backed up in ")) << run.err;
  EXPECT_TRUE(session->Questions().empty());

  const ToolRun undo = Tool({"undo", "--yes", "--interval", "0"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_TRUE(Contains(undo.err,
                       " writes 3 internal patches, I11 - I13: what the JD-800 holds there now will be "
                       "replaced.\n"
                       "  I11  www.orvanel.org   becomes  Owner's 1       \n"
                       "  I12  www.orvanel.org   becomes  Owner's 2       \n"
                       "  I13  www.orvanel.org   becomes  Owner's 3       \n"))
      << undo.err;

  const ToolRun unsaved = Tool({"send", file, "--yes", "--interval", "0", "--no-backup"});
  EXPECT_EQ(unsaved.exit_code, 0) << unsaved.err;
  EXPECT_FALSE(Contains(unsaved.err, "becomes")) << unsaved.err;
}

TEST_F(MidiCommands, WithoutABackupTheSendSaysWhyAndWithoutAnAnswerNothingGoes) {
  const std::string file = ThreePatches();
  struct Case {
    const char* what;
    VirtualSession::Setup setup;
    std::vector<std::string> more;
    int exit_code;
    std::string says;
    bool sent;
  };
  const Case cases[] = {
      {"--no-backup", {}, {"--no-backup"}, 0, "", true},
      {"an output alone",
       {.inputs = {}},
       {},
       0,
       "orvanel-bank: no backup could be taken: Virtual JD-800:in has no input beside it (--in-port names one); to "
       "keep what the JD-800 holds, back it up first with orvanel-bank receive backup.syx --request\n",
       true},
      {"another unit",
       {.jd800 = {.device = 0x11}},
       {},
       1,
       "orvanel-bank: the JD-800 did not answer: is Rx Exclusive on, and is its unit number 17?: nothing sent\n",
       false},
      {"Ctrl-C while it backs up",
       {.interrupt_at = milliseconds(200)},
       {},
       1,
       "orvanel-bank: stopped by Ctrl-C while backing up: nothing sent\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session(c.setup);
    std::vector<std::string> arguments = {"send", file, "--yes", "--interval", "0"};
    arguments.insert(arguments.end(), c.more.begin(), c.more.end());
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    const std::filesystem::path backups = folder.Path() / "data" / "backups";
    EXPECT_TRUE(!std::filesystem::exists(backups) || std::filesystem::is_empty(backups)) << "a backup was kept";
    const Bytes three = SeededPatches(3);
    EXPECT_EQ(
        session->Jd800().Read(BankBaseAddress, 3 * PatchSize) == Bytes(three.begin(), three.begin() + 3 * PatchSize),
        c.sent);
  }
}

// The process's local time in a zone of the test's, and as it was again once
// this is gone.
class LocalZone {
 public:
  LocalZone() {
    const char* zone = std::getenv("TZ");
    if (zone != nullptr) before_ = zone;
  }
  ~LocalZone() { Put(before_ ? before_->c_str() : nullptr); }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;
  void Set(const char* zone) const { Put(zone); }

 private:
  // None: the system's own.
  static void Put(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone != nullptr ? zone : "");
    _tzset();
#else
    if (zone != nullptr) {
      setenv("TZ", zone, 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
#endif
  }
  std::optional<std::string> before_;
};

// The backups' numbers order them, whatever the clock said when they were
// taken: 50 sends 14 hours east of Greenwich, then one each further west, each
// named by a time earlier than the one before. The last send's backup is kept
// and put back; the user's files in the folder are neither counted nor
// removed.
TEST_F(MidiCommands, BackupsAreOrderedByTheirNumbersWhateverTheClockSaid) {
  const ToolRun none = Tool({"undo", "--yes"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.err, "orvanel-bank: there is no backup to put back: send takes one before it replaces anything\n");

  const std::filesystem::path backups = folder.Path() / "data" / "backups";
  std::filesystem::create_directories(backups);
  const std::vector<std::string> users = {"My Bank.syx",
                                          "1999 keep forever.syx",
                                          "2025-12-13_10-00-00 copy.syx",
                                          "12_2025-12-13_10-00-00.syx",
                                          "000007_taken.syx",
                                          "notes.txt"};
  for (const std::string& name : users) WriteBytes(testing::Utf8(backups / name), ReadBytes(BankFile(50)));
  const std::string file = ThreePatches();
  // As POSIX and Windows write a zone with no database: "EEE-14" is 14 hours
  // east of Greenwich.
  const LocalZone zone;
  const std::vector<const char*> zones(KeptBackups, "EEE-14");
  std::vector<const char*> west = zones;
  for (const char* name : {"JST-9", "PST8", "WWW12"}) west.push_back(name);
  Bytes replaced;  // by the last send
  for (std::size_t k = 0; k < west.size(); ++k) {
    zone.Set(west[k]);
    Session({});
    Bank owners = OwnersBank();
    SetPatchName(PatchOf(owners, 1), "Take " + std::to_string(k));
    session->Jd800().Load(BankBaseAddress, owners);
    replaced = Dt1Messages(BankBaseAddress, std::span(owners).first(3 * PatchSize));
    const ToolRun run = Tool({"send", file, "--yes", "--interval", "0"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  std::vector<std::string> names = BackupsIn(folder);
  for (const std::string& name : users) EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  std::erase_if(names, [&](const std::string& name) { return std::count(users.begin(), users.end(), name) != 0; });
  // The first three went.
  ASSERT_EQ(names.size(), KeptBackups);
  for (std::size_t k = 0; k < KeptBackups; ++k) {
    EXPECT_TRUE(names[k].starts_with(Numbered(k + 4))) << names[k];
  }
  const std::string latest = testing::Utf8(backups / names.back());
  EXPECT_EQ(ReadBytes(latest), replaced);
  Session({});
  const ToolRun undo = Tool({"undo", "--yes", "--interval", "0"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_TRUE(Contains(undo.err, "Putting back " + latest + ": 3 patches, I11 Take " + std::to_string(west.size() - 1) +
                                     " to I13 Owner's 3\n"))
      << undo.err;
  EXPECT_TRUE(Contains(undo.out, "I11  Take " + std::to_string(west.size() - 1))) << undo.out;
}

#ifndef _WIN32
// Sends that begin at once, each in a process of its own and most in one
// second: each keeps its own backup, under a number of its own.
TEST_F(MidiCommands, BackupsKeptAtOnceEachHaveTheirOwnNumber) {
  constexpr std::uint8_t Processes = 8;
  std::vector<pid_t> children;
  for (std::uint8_t k = 0; k < Processes; ++k) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        KeepBackup(DataFolder(), Dt1Messages(SlotAddress(0), Bytes(PatchSize, k)), "process " + std::to_string(k));
        _exit(0);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        _exit(1);
      }
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const std::vector<std::string> names = BackupsIn(folder);
  ASSERT_EQ(names.size(), Processes);
  std::set<std::uint8_t> held;
  for (std::size_t k = 0; k < names.size(); ++k) {
    EXPECT_TRUE(names[k].starts_with(Numbered(k + 1))) << names[k];
    const Bytes backup = ReadBytes(testing::Utf8(folder.Path() / "data" / "backups" / names[k]));
    ASSERT_EQ(backup.size(), 2U * 10U + PatchSize);
    held.insert(backup[8]);
  }
  EXPECT_EQ(held.size(), Processes);
}
#endif

// Backups that earlier versions named by the time they were taken alone
// stay backups: by their times, a second one of a second after the first,
// and all before every numbered one.
TEST_F(MidiCommands, BackupsNamedByTheTimeAloneComeFirstInTheirOrder) {
  const std::filesystem::path backups = folder.Path() / "data" / "backups";
  std::filesystem::create_directories(backups);
  const std::vector<std::string> oldest_first = {"2024-01-01_00-00-00.syx",       "2025-12-13_10-00-00.syx",
                                                 "2025-12-13_10-00-00_2.syx",     "2025-12-13_10-00-00_10.syx",
                                                 "2025-12-14_09-00-00.syx",       "000001_2020-01-01_00-00-00.syx",
                                                 "000002_2019-01-01_00-00-00.syx"};
  // Written newest first, so that the order they were made in says nothing.
  for (std::size_t k = oldest_first.size(); k-- > 0;) WriteBytes(testing::Utf8(backups / oldest_first[k]), {1});
  for (std::size_t k = oldest_first.size(); k-- > 0;) {
    EXPECT_EQ(LatestBackup(DataFolder()), testing::Utf8(backups / oldest_first[k]));
    std::filesystem::remove(backups / oldest_first[k]);
  }
  EXPECT_EQ(LatestBackup(DataFolder()), std::nullopt);

  // Pruned oldest first; the user's files stay.
  for (std::size_t k = 0; k < KeptBackups + 1; ++k) {
    WriteBytes(testing::Utf8(backups / ("2025-12-13_10-00-00_" + std::to_string(k + 2) + ".syx")), {1});
  }
  WriteBytes(testing::Utf8(backups / "2025-12-13_10-00-00.syx"), {1});
  WriteBytes(testing::Utf8(backups / "1999 keep forever.syx"), {1});
  PruneBackups(DataFolder());
  const std::vector<std::string> kept = BackupsIn(folder);
  EXPECT_EQ(kept.size(), KeptBackups + 1);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "1999 keep forever.syx"), 1);
  for (const char* gone : {"2025-12-13_10-00-00.syx", "2025-12-13_10-00-00_2.syx"}) {
    EXPECT_EQ(std::count(kept.begin(), kept.end(), gone), 0) << gone;
  }
}

TEST_F(MidiCommands, SendsInOneSecondEachKeepTheirBackup) {
  const std::string file = ThreePatches();
  for (int k = 0; k < 3; ++k) {
    Session({});
    session->Jd800().Load(BankBaseAddress, OwnersBank());
    const ToolRun run = Tool({"send", file, "--yes", "--interval", "0"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
  }
  const std::vector<std::string> names = BackupsIn(folder);
  ASSERT_EQ(names.size(), 3U);
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_TRUE(names[k].starts_with(Numbered(k + 1))) << names[k];
}

// What the interface brings while a backup is taken, besides the answer: the
// rest of a receive --request stopped by Ctrl-C, another unit's answer, a
// message more. The backup holds I11 - I13 of unit 17 alone, check finds it
// valid, and undo puts it back.
TEST_F(MidiCommands, ABackupHoldsWhatWasAskedForOfTheUnitAskedAlone) {
  const Bank owners = OwnersBank();
  const Bytes expected = Dt1Messages(BankBaseAddress, std::span(owners).first(3 * PatchSize));
  Bytes memory(AddressSpaceSize, 0);
  std::copy(owners.begin(), owners.end(), memory.begin() + BankBaseAddress);
  const auto answer = [&](std::uint32_t address, std::size_t size, std::uint8_t device) {
    return Messages(Dt1Messages(address, std::span(memory).subspan(address, size), device));
  };
  std::vector<Bytes> leftover = Messages(Dt1Messages(InternalSpecialSetupAddress, SomeSpecialSetup()));
  for (const Bytes& message : answer(BankBaseAddress, 7 * 256, DeviceId)) leftover.push_back(message);
  struct Case {
    const char* what;
    std::vector<Bytes> played;
    MidiTime at;
    std::string ignored;
  };
  const Case cases[] = {
      // Its first four messages are of I11 - I13, as the instrument holds them.
      {"the rest of an answer", leftover, MidiTime(0),
       "ignored " + std::to_string(leftover.size() - 4) + " DT1 messages outside what was asked for\n"},
      {"unit 18's answer", answer(BankBaseAddress, 3 * PatchSize, DeviceId + 1), MidiTime(0),
       "ignored 5 DT1 messages for other units\n"},
      {"a message more among the answer", answer(SlotAddress(3), 256, DeviceId), milliseconds(100),
       "ignored 1 DT1 message outside what was asked for\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder.Path() / "data");
    Session({});
    session->Jd800().Load(BankBaseAddress, owners);
    session->Play(c.played, c.at);
    const ToolRun run = Tool({"send", ThreePatches(), "--yes", "--interval", "0"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, c.ignored)) << run.err;
    const std::vector<std::string> backups = BackupsIn(folder);
    ASSERT_EQ(backups.size(), 1U);
    const std::string backup = testing::Utf8(folder.Path() / "data" / "backups" / backups.front());
    EXPECT_EQ(ReadBytes(backup), expected);
    const ToolRun check = Tool({"check", backup});
    EXPECT_EQ(check.exit_code, 0) << check.out;
    const ToolRun undo = Tool({"undo", "--yes", "--interval", "0"});
    EXPECT_EQ(undo.exit_code, 0) << undo.err;
    EXPECT_EQ(Patches(), Bytes(owners.begin(), owners.end()));
  }
}

// "2026-12-13 10:15:42", the time in a backup's name.
std::string TakenIn(const std::string& name) {
  std::string taken = name.substr(name.find('_') + 1, 19);
  taken[10] = ' ';
  taken[13] = ':';
  taken[16] = ':';
  return taken;
}

// Every backup within reach: undo --list says of each its number, when it
// was taken, what it holds by its patches' names, first and last, and what
// replaced it; undo puts back the one named by its number or its file, not
// only the latest.
TEST_F(MidiCommands, UndoListsTheBackupsAndPutsBackTheOneNamed) {
  const ToolRun none = Tool({"undo", "--list"});
  EXPECT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out, "There is no backup yet: send takes one before it replaces anything.\n");

  const Bank owners = OwnersBank();
  session->Jd800().Load(BankBaseAddress, owners);
  const std::string three = ThreePatches();
  const std::string bank = BankFile(52);
  ASSERT_EQ(Tool({"send", three, "--yes", "--interval", "0"}).exit_code, 0);
  ASSERT_EQ(Tool({"send", bank, "--yes", "--interval", "0"}).exit_code, 0);
  // Backup 1 holds the owner's I11 - I13; the latest, the whole bank.
  const ToolRun first = Tool({"undo", "--backup", "1", "--yes", "--interval", "0"});
  EXPECT_EQ(first.exit_code, 0) << first.err;
  Bytes expected = SeededPatches(52);
  std::copy(owners.begin(), owners.begin() + 3 * PatchSize, expected.begin());
  EXPECT_EQ(Patches(), expected);

  // Besides: one that an earlier version named by its time alone, one
  // changed since, and the user's own file, which is none.
  const std::filesystem::path backups = folder.Path() / "data" / "backups";
  WriteBytes(testing::Utf8(backups / "2025-12-13_10-00-00.syx"),
             Dt1Messages(SlotAddress(4), std::span(owners).subspan(4 * PatchSize, PatchSize)));
  Bytes two_units = Dt1Messages(SlotAddress(0), std::span(owners).first(PatchSize));
  const Bytes unit18 = Dt1Messages(SlotAddress(1), std::span(owners).subspan(PatchSize, PatchSize), DeviceId + 1);
  two_units.insert(two_units.end(), unit18.begin(), unit18.end());
  WriteBytes(testing::Utf8(backups / "000009_2026-01-02_03-04-05.syx"), two_units);
  WriteBytes(testing::Utf8(backups / "My Bank.syx"), ReadBytes(bank));
  // Numbered 1, 2, 3 and 9, then the one named by its time alone.
  std::vector<std::string> names = BackupsIn(folder);
  std::erase(names, "My Bank.syx");
  ASSERT_EQ(names.size(), 5U);
  const ToolRun list = Tool({"undo", "--list"});
  EXPECT_EQ(list.exit_code, 0) << list.err;
  EXPECT_EQ(list.out,
            "Backups in " + testing::Utf8(backups) + ", the latest last (undo --backup N puts one back):\n" +
                "  2025-12-13_10-00-00.syx  2025-12-13 10:00:00  1 patch, I15 Owner's 5\n" +  //
                "                        1  " + TakenIn(names[0]) +
                "  3 patches, I11 Owner's 1 to I13 Owner's 3; replaced by " + three + "\n" +  //
                "                        2  " + TakenIn(names[1]) +
                "  64 patches, I11 www.orvanel.org to I88 Owner's 64; replaced by " + bank + "\n" +  //
                "                        3  " + TakenIn(names[2]) +
                "  3 patches, I11 www.orvanel.org to I13 www.orvanel.org; replaced by backup 1\n" +  //
                "                        9  2026-01-02 03:04:05  no backup undo puts back: holds messages for "
                "unit 18\n");

  // By its file's name, or a path to it: backup 2 puts the whole bank back.
  const std::string second = testing::Utf8(backups / names[1]);
  for (const std::string& named : {names[1], second}) {
    SCOPED_TRACE(named);
    session->Jd800().Load(BankBaseAddress, SeededBank(53));
    const ToolRun undo = Tool({"undo", named, "--yes", "--interval", "0"});
    EXPECT_EQ(undo.exit_code, 0) << undo.err;
    EXPECT_TRUE(Contains(undo.err, "Putting back " + second + ": 64 patches, I11 www.orvanel.org to I88 Owner's 64\n"))
        << undo.err;
    // Neighbours of one name that become patches of one name are one line.
    EXPECT_TRUE(Contains(undo.err,
                         "  I11 - I13  www.orvanel.org   becomes  www.orvanel.org \n"
                         "  I14  www.orvanel.org   becomes  Owner's 4       \n"))
        << undo.err;
    Bytes held(owners.begin(), owners.end());
    const Bytes sent = SeededPatches(3);
    std::copy(sent.begin(), sent.begin() + 3 * PatchSize, held.begin());
    EXPECT_EQ(Patches(), held);
  }

  // Nothing goes where no backup is named as one.
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {
      {{"undo", "--backup", "7"}, "there is no backup 7: orvanel-bank undo --list lists them"},
      {{"undo", "--backup", "two"}, "--backup takes a backup's number, as undo --list shows it"},
      {{"undo", "My Bank.syx"},
       "My Bank.syx: is none of the backups (orvanel-bank undo --list lists them); send sends any other file"},
      {{"undo", three}, three + ": is none of the backups"},
      {{"undo", "--backup", "1", names[1]}, "undo puts back one backup: name it by --backup N or by FILE, not both"},
      {{"undo", "--list", "--backup", "1"}, "--list lists the backups and puts none back: give it alone"},
      {{"undo", names[1], names[2]}, "undo takes at most one FILE, a backup"},
  };
  const std::vector<std::string> before = BackupsIn(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Session({});
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--yes", "--interval", "0"});
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(Contains(run.err, "orvanel-bank: " + c.says)) << run.err;
    EXPECT_TRUE(session->HeardByInstrument().empty());
  }
  EXPECT_EQ(BackupsIn(folder), before);
}

// A latest backup that is none, as the file stands now, goes nowhere.
TEST_F(MidiCommands, UndoChecksTheBackupBeforeItSendsIt) {
  const std::filesystem::path backups = folder.Path() / "data" / "backups";
  std::filesystem::create_directories(backups);
  const Bank owners = OwnersBank();
  const Bytes i11 = Dt1Messages(SlotAddress(0), std::span(owners).first(PatchSize));
  Bytes wrong_checksum = i11;
  wrong_checksum[264] ^= 0x01;
  Bytes two_units = i11;
  const Bytes unit18 = Dt1Messages(SlotAddress(1), std::span(owners).subspan(PatchSize, PatchSize), DeviceId + 1);
  two_units.insert(two_units.end(), unit18.begin(), unit18.end());
  Bytes temporary = i11;
  const Bytes audition = Dt1Messages(TemporaryPatchAddress, std::span(owners).first(PatchSize));
  temporary.insert(temporary.end(), audition.begin(), audition.end());
  struct Case {
    const char* what;
    Bytes bytes;
    std::string says;
  };
  const Case cases[] = {
      {"a wrong checksum", wrong_checksum, "(1 fault); nothing goes out:\n  message 1, offset 264: checksum "},
      {"half of I11", Bytes(i11.begin(), i11.begin() + 266),
       "(2 faults); nothing goes out:\n  message 1, offset 8: writes only part of patch I11"},
      {"two units", two_units, "(1 fault); nothing goes out:\n  holds messages for unit 18\n"},
      {"the temporary patch besides", temporary,
       "(1 fault); nothing goes out:\n  writes 00 00 00 - 00 02 7F besides the parts it backs up\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session({});
    const std::string latest = testing::Utf8(backups / "000009_2026-12-13_10-00-00.syx");
    WriteBytes(latest, c.bytes);
    const ToolRun undo = Tool({"undo", "--yes", "--interval", "0"});
    EXPECT_EQ(undo.exit_code, 1);
    EXPECT_TRUE(Contains(undo.err, "orvanel-bank: " + latest + ": ")) << undo.err;
    EXPECT_TRUE(Contains(undo.err, c.says)) << undo.err;
    EXPECT_TRUE(session->HeardByInstrument().empty());
  }
}

// A send or undo that changed nothing on the JD-800 leaves the latest backup
// the latest: declined, refused by the MIDI system before anything went, or
// read back as it was (memory protect). Then undo, memory protect off, puts
// back what the first send replaced.
TEST_F(MidiCommands, ASendThatChangedNothingLeavesTheLatestBackupTheLatest) {
  const Bank owners = OwnersBank();
  session->Jd800().Load(BankBaseAddress, owners);
  ASSERT_EQ(Tool({"send", ThreePatches(), "--yes", "--interval", "0"}).exit_code, 0);
  const std::vector<std::string> first = BackupsIn(folder);
  ASSERT_EQ(first.size(), 1U);
  const std::string other = BankFile(51);
  struct Case {
    const char* what;
    VirtualSession::Setup setup;
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {
      {"declined", {.terminal = true, .answers = {"n"}}, {"send", other, "--interval", "0"}, "nothing sent\n"},
      {"refused before anything went",
       {.refuse_after = 1},
       {"send", other, "--yes", "--interval", "0"},
       "is removed, and undo puts back the backup before it\n"},
      {"memory protect, read back",
       {.jd800 = {.memory_protect = true}},
       {"send", other, "--yes", "--verify", "--interval", "0"},
       "is removed, and undo puts back the backup before it\n"},
      {"an undo with memory protect",
       {.jd800 = {.memory_protect = true}},
       {"undo", "--yes", "--interval", "0"},
       "is removed, and undo puts back the backup before it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes memory = session->Jd800().Memory();
    Session(c.setup);
    session->Jd800().Restore(memory);
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    EXPECT_EQ(BackupsIn(folder), first);
  }
  const Bytes memory = session->Jd800().Memory();
  Session({});
  session->Jd800().Restore(memory);
  const ToolRun undo = Tool({"undo", "--yes", "--interval", "0"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_TRUE(Contains(undo.err, "Putting back " + testing::Utf8(folder.Path() / "data" / "backups" / first.front())))
      << undo.err;
  EXPECT_EQ(Patches(), Bytes(owners.begin(), owners.end()));

  // Stopped half way, a send has changed the instrument: its backup stays.
  const Bytes undone = session->Jd800().Memory();
  Session({.interrupt_after = 3});
  session->Jd800().Restore(undone);
  const ToolRun stopped = Tool({"send", other, "--yes", "--interval", "0"});
  EXPECT_EQ(stopped.exit_code, 1);
  EXPECT_EQ(BackupsIn(folder).size(), 3U);
}

// After the backup, only what differs from what it found goes, and only that
// is read back: a bank the JD-800 holds but for one renamed patch is one
// message and its proof, not three times the wire's time of a bank. --all
// sends it all anyway; where it held everything, nothing goes. A send that
// changed nothing leaves no backup.
TEST_F(MidiCommands, ASendSendsOnlyWhatDiffersFromWhatTheBackupFound) {
  const Bank owners = OwnersBank();
  Bank renamed = owners;
  SetPatchName(PatchOf(renamed, 2), "Renamed keeper");
  const std::string file = folder / "renamed.syx";
  WriteBank(file, renamed);
  struct Case {
    const char* what;
    std::vector<std::string> more;
    std::string sent;      // the line that says what went
    std::string verdicts;  // I11 and I12's
    std::string said;
    std::size_t dt1;  // messages that went
    bool changed;     // the backup is kept
  };
  const Case cases[] = {
      {"one patch differs",
       {},
       "sent 1 of 96 messages (266 bytes) to Virtual JD-800:in: the JD-800 held the other 95 already\n",
       "I11  Owner's 1          held already\nI12  Renamed keeper     taken\nI13  Owner's 3          held already\n",
       "the JD-800 holds all that was sent: 64 patches (63 held already, 1 sent)\n",
       1,
       true},
      {"--all",
       {"--all"},
       "sent 96 messages (25536 bytes) to Virtual JD-800:in\n",
       "I11  Owner's 1          taken\nI12  Renamed keeper     taken\nI13  Owner's 3          taken\n",
       "the JD-800 holds all that was sent: 64 patches\n",
       96,
       false},
      {"sent again",
       {},
       "sent none of 96 messages to Virtual JD-800:in: the JD-800 held them all already\n",
       "I11  Owner's 1          held already\nI12  Renamed keeper     held already\n",
       "the JD-800 held all of it already: 64 patches; nothing was sent\n",
       0,
       false},
  };
  session->Jd800().Load(BankBaseAddress, owners);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes memory = session->Jd800().Memory();
    Session({});
    session->Jd800().Restore(memory);
    std::vector<std::string> arguments = {"send", file, "--yes", "--verify"};
    arguments.insert(arguments.end(), c.more.begin(), c.more.end());
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(c.sent)) << run.out;
    EXPECT_TRUE(Contains(run.out, c.verdicts)) << run.out;
    EXPECT_TRUE(run.out.ends_with(c.said)) << run.out;
    EXPECT_EQ(Patches(), Bytes(renamed.begin(), renamed.end()));
    std::vector<Bytes> dt1;
    for (const Heard& heard : session->HeardByInstrument()) {
      if (heard.bytes[4] == DataSet1) dt1.push_back(heard.bytes);
    }
    EXPECT_EQ(dt1.size(), c.dt1);
    EXPECT_EQ(BackupsIn(folder).size(), 1U);
    EXPECT_EQ(Contains(run.err, "nothing on the JD-800 changed"), !c.changed) << run.err;
    if (c.dt1 != 1) continue;
    // I12's name lies in the second message, with the end of I11: it went as
    // it is in the file, and I12 alone was read back.
    EXPECT_EQ(dt1.front(), Messages(ReadBytes(file))[1]);
    EXPECT_EQ(session->HeardByInstrument().back().bytes, Rq1Message(SlotAddress(1), PatchSize));
    // The backup of the bank, a message and its wire time and pause, I12's
    // request and answer: within 10 s, where the whole bank takes 25.5 s.
    const MidiTime bank = WireTime(25536) + WireTime(13);
    EXPECT_EQ(session->Now(), bank + WireTime(266) + DefaultInterval + WireTime(13) + WireTime(266 + 138));
    EXPECT_LT(session->Now(), seconds(10));
  }

  // undo, likewise, puts back the one message that differs.
  Session({});
  session->Jd800().Load(BankBaseAddress, renamed);
  const ToolRun undo = Tool({"undo", "--yes"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_TRUE(undo.out.starts_with(
      "sent 1 of 96 messages (266 bytes) to Virtual JD-800:in: the JD-800 held the other 95 already\n"))
      << undo.out;
  EXPECT_EQ(Patches(), Bytes(owners.begin(), owners.end()));
}

// Without a backup nothing is known of what the JD-800 holds: all goes.
TEST_F(MidiCommands, WithoutABackupAllGoes) {
  const std::string file = BankFile(52);
  session->Jd800().Load(BankBaseAddress, SeededBank(52));
  for (const VirtualSession::Setup& setup : {VirtualSession::Setup{}, VirtualSession::Setup{.inputs = {}}}) {
    Session(setup);
    session->Jd800().Load(BankBaseAddress, SeededBank(52));
    std::vector<std::string> arguments = {"send", file, "--yes", "--interval", "0"};
    if (!setup.inputs.empty()) arguments.push_back("--no-backup");
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "sent 96 messages (25536 bytes) to Virtual JD-800:in\n");
  }
}

// An input named unlike the output is named with --in-port, for the backup
// as for a read-back.
TEST_F(MidiCommands, AnInputNamedUnlikeTheOutputIsNamedForTheBackup) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "--in-port" : "no --in-port");
    Session({.inputs = {"Synth:out", "JD-800 B:out"}});
    std::vector<std::string> arguments = {"send", ThreePatches(), "--yes", "--interval", "0"};
    if (named) arguments.insert(arguments.end(), {"--in-port", "JD-800 B"});
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Contains(run.err,
                       "no backup could be taken: Virtual JD-800:in has no input beside it (--in-port names "
                       "one)"),
              !named)
        << run.err;
    EXPECT_EQ(Contains(run.err, "Backed up in "), named) << run.err;
  }
  EXPECT_EQ(BackupsIn(folder).size(), 1U);
}

// What keeps undo from finding a backup is said as it is.
TEST_F(MidiCommands, ABackupsFolderThatCannotBeReadIsSaid) {
  const std::filesystem::path data = folder.Path() / "data";
  const std::string backups = testing::Utf8(data / "backups");
  std::filesystem::create_directories(data);
  WriteBytes(backups, {1, 2, 3});
  const ToolRun file = Tool({"undo", "--yes"});
  EXPECT_EQ(file.exit_code, 1);
  EXPECT_EQ(file.err,
            "orvanel-bank: " + backups + ": is no folder, and the backups are kept in a folder of that name\n");
  session->Jd800().Load(BankBaseAddress, OwnersBank());
  const ToolRun send = Tool({"send", ThreePatches(), "--yes", "--interval", "0"});
  EXPECT_EQ(send.exit_code, 1);
  EXPECT_TRUE(Contains(send.err, "orvanel-bank: " + backups +
                                     ": is no folder, and the backups are kept in a folder of that name; nothing "
                                     "sent: --no-backup sends without a backup\n"))
      << send.err;
#ifndef _WIN32
  std::filesystem::remove(backups);
  std::filesystem::create_symlink("backups", data / "backups");
  const ToolRun loop = Tool({"undo", "--yes"});
  EXPECT_EQ(loop.exit_code, 1);
  EXPECT_EQ(loop.err, "orvanel-bank: " + backups + ": Too many levels of symbolic links\n");
#endif
  EXPECT_TRUE(session->HeardByInstrument().empty());
}

// A person at the terminal: asked which port of several, and whether to
// overwrite; anything but yes sends nothing.
TEST_F(MidiCommands, APersonIsAskedWhichPortAndBeforeTheInstrumentsMemoryIsOverwritten) {
  const std::string file = ThreePatches();
  Session({.outputs = {"JD-800:in", "Other:in"}, .terminal = true, .answers = {"1", "y"}});
  const ToolRun run = Tool({"send", file, "--interval", "0", "--no-backup"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(session->Questions(),
            (std::vector<std::string>{"Which MIDI output? [1-2] ", "Send to Virtual JD-800:in? [y/N] "}));
  EXPECT_TRUE(Contains(run.err, "  1  Virtual JD-800:in\n  2  Virtual Other:in\n")) << run.err;
  EXPECT_TRUE(Contains(run.err, "writes 3 internal patches, I11 - I13: ")) << run.err;
  EXPECT_TRUE(Contains(run.err, "memory protect off")) << run.err;
  EXPECT_EQ(Joined(session->HeardByInstrument()), ReadBytes(file));

  for (const char* answer : {"", "n", "yes please"}) {
    Session({.terminal = true, .answers = {answer}});
    const ToolRun declined = Tool({"send", file, "--no-backup"});
    EXPECT_EQ(declined.exit_code, 1) << answer;
    EXPECT_EQ(declined.err.substr(declined.err.rfind("orvanel-bank: ")), "orvanel-bank: nothing sent\n");
    EXPECT_TRUE(session->HeardByInstrument().empty());
  }
  Session({.outputs = {"JD-800:in", "Other:in"}, .terminal = true, .answers = {"3"}});
  const ToolRun none = Tool({"send", file, "--yes", "--no-backup"});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_TRUE(Contains(none.err, "orvanel-bank: '3' is none of them\n")) << none.err;
}

// With several interfaces, a read-back and a request take the input or
// output of the same interface, or the one named.
TEST_F(MidiCommands, TheOtherPortOfTheSameInterfaceIsTakenOrNamed) {
  const std::string file = ThreePatches();
  struct Case {
    std::vector<std::string> outputs, inputs, more;
    int exit_code;
    std::string says;
  };
  const Case cases[] = {
      {{"JD-800:in", "Synth:in"}, {"Synth:out", "JD-800:out"}, {"--port", "JD-800"}, 0, ""},
      {{"JD-800:in"}, {"JD-800:out", "Synth:out"}, {"--in-port", "JD-800:out"}, 0, ""},
      {{"JD-800:in"},
       {"Other:out"},
       {},
       2,
       "no MIDI input belongs with Virtual JD-800:in: name it with --in-port (orvanel-bank ports lists them)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Session({.outputs = c.outputs, .inputs = c.inputs});
    std::vector<std::string> arguments = {"send", file, "--yes", "--verify", "--no-backup"};
    arguments.insert(arguments.end(), c.more.begin(), c.more.end());
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
  }
}

// doctor finds the JD-800 at whatever unit, through whichever ports, and
// names what the interface between does to SysEx, one fault a case; it
// leaves the JD-800's memory as it found it, whatever it found.
TEST_F(MidiCommands, DoctorFindsTheJd800AndNamesWhatTheWayDoesToSysex) {
  const std::string found =
      "Virtual JD-800:in reaches a JD-800 at unit 17; it answers on Virtual JD-800:out in 12 ms.\n";
  const std::string whole_in =
      "From the JD-800, SysEx comes whole: the temporary patch came in its messages of up to 266 bytes.\n";
  const std::string whole_out = "To the JD-800, SysEx goes whole: a message of 266 bytes took.\n";
  const std::string no_echo = "Nothing sent to the JD-800 came back: there is no MIDI thru loop.\n";
  const std::string as_it_was = "The temporary patch is as it was read; nothing else was written.\n";
  const std::string unit_17 = "Its unit is 17, as orvanel-bank takes it to be: no --device-id is needed.\n";
  const std::string sound =
      "the way to the JD-800 is sound: unit 17, through Virtual JD-800:in and Virtual JD-800:out\n";
  const std::string checklist =
      "Look at these, in order:\n"
      "  1. the cable from the interface's MIDI OUT to the JD-800's MIDI IN\n"
      "  2. the cable from the JD-800's MIDI OUT to the interface's MIDI IN\n"
      "  3. Rx Exclusive, in the JD-800's MIDI settings: it must be on\n"
      "  4. the JD-800's unit number\n"
      "  5. another program holding a port\n";
  // Unit 20 behind an interface that cuts SysEx at 128 bytes, whether its
  // driver hands the cut message over at once or holds it until an F7.
  const std::vector<std::string> cut_at_128 = {
      "Virtual JD-800:in reaches a JD-800 at unit 20; it answers on Virtual JD-800:out in 12 ms.\n",
      "From the JD-800, SysEx is cut at 128 bytes: its longer messages came as their first 128 bytes alone; asked "
      "for in parts of 118 bytes, the temporary patch came whole.\n",
      "To the JD-800, SysEx is cut at 128 bytes: a message of 128 bytes took, one of 129 did not.\n",
      no_echo,
      as_it_was,
      "An interface that cuts SysEx cannot carry a bank: a send, a backup and an audition take messages of 266 "
      "bytes both ways. Use another MIDI interface, one that passes SysEx whole.\n",
      "Its unit is 20: give send, undo, audition and receive --request --device-id 20.\n"};
  const std::string cut_at_128_ended =
      "orvanel-bank: the way to the JD-800 is flawed: SysEx from it is cut at 128 bytes, SysEx to it is cut at 128 "
      "bytes\n";
  struct Case {
    const char* what;
    VirtualSession::Setup setup;
    std::vector<std::string> said;  // lines of its report, in order
    std::string ended;              // its last words: on the output where sound, else the fault's
    // In virtual time, at most: a sound way, or one that cuts, in 3 s.
    std::optional<MidiTime> within = std::nullopt;
  };
  const Case cases[] = {
      {"a sound way", {}, {found, whole_in, whole_out, no_echo, as_it_was, unit_17}, sound, seconds(3)},
      {"unit 20, SysEx cut at 128 bytes",
       {.jd800 = {.device = DeviceId + 3}, .interface = {.cut_at = 128}},
       cut_at_128,
       cut_at_128_ended,
       seconds(3)},
      {"unit 20, SysEx cut at 128 bytes and held back by the driver until an F7",
       {.jd800 = {.device = DeviceId + 3}, .interface = {.cut_at = 128, .hold_cut = true}},
       cut_at_128,
       cut_at_128_ended,
       seconds(3)},
      {"an answer dropped",
       {.interface = {.drop_in = {3}}},
       {found,
        "From the JD-800, messages are lost on the way: 1 part of its answers did not come, and came when asked "
        "again.\n",
        whole_out, no_echo, as_it_was,
        "What is lost now and then is lost in a transfer too: a backup asks again for what does not come, and "
        "--retry sends again what did not take. A USB port of its own for the interface, or another interface, may "
        "help.\n"},
       "orvanel-bank: the way to the JD-800 is flawed: messages are lost on the way\n"},
      {"a message to it dropped",
       {.interface = {.drop_out = {1}}},
       {found, whole_in,
        "To the JD-800, a message was lost on the way: the one of 266 bytes took only when sent once more.\n", no_echo,
        as_it_was},
       "orvanel-bank: the way to the JD-800 is flawed: messages are lost on the way\n"},
      {"its messages joined",
       {.interface = {.merge = true}},
       {found,
        "From the JD-800, messages come joined: of its answers' messages, 2 came each joined to the one before it, "
        "which a transfer takes for a broken message.\n",
        whole_out, no_echo, as_it_was,
        "Its driver hands over messages that come back to back as one: install the interface's latest driver, or use "
        "another interface.\n"},
       "orvanel-bank: the way to the JD-800 is flawed: messages from it come joined\n"},
      {"an echo",
       {.interface = {.echo = true}},
       {found, whole_in, whole_out,
        "What orvanel-bank sends comes back on Virtual JD-800:out: a MIDI thru loop, which a read-back cannot tell "
        "from the JD-800's answer. Switch off MIDI thru (soft thru) in the interface's settings and in other "
        "programs, or take the JD-800's MIDI THRU out of the loop.\n",
        as_it_was},
       "orvanel-bank: the way to the JD-800 is flawed: what is sent comes back\n"},
      {"a slow answer",
       {.jd800 = {.answers_after = milliseconds(800)}},
       {"Virtual JD-800:in reaches a JD-800 at unit 17; it answers on Virtual JD-800:out in 812 ms.\n",
        "It answers slowly: a JD-800 answers within milliseconds, so something between holds messages back: a MIDI "
        "merger or patch bay, a busy USB hub, a program passing them on.\n",
        whole_in, whole_out, as_it_was},
       sound},
      {"an answer too slow for a transfer",
       {.jd800 = {.answers_after = milliseconds(2500)}},
       {"Virtual JD-800:in reaches a JD-800 at unit 17; it answers on Virtual JD-800:out in 2.5 s.\n",
        "It answers too slowly for orvanel-bank, which waits 2 s for an answer: a JD-800 answers within "
        "milliseconds, so something between holds messages back: a MIDI merger or patch bay, a busy USB hub, a "
        "program passing them on.\n",
        as_it_was},
       "orvanel-bank: the way to the JD-800 is flawed: it answers too slowly\n"},
      {"Rx Exclusive off",
       {.jd800 = {.rx_exclusive = false}},
       {"No JD-800 answered: asked at every unit from 17 to 32 through Virtual JD-800:in, it was listened for 4 s on "
        "Virtual JD-800:out.\n",
        checklist, "Ruled out: 4, as every unit from 17 to 32 was asked; 5, as every port opened.\n"},
       "orvanel-bank: no JD-800 answered\n"},
      {"its input held by another program",
       {.outputs = {"Synth:in", "JD-800:in"}, .inputs = {"Synth:out", "JD-800:out"}, .busy = {"JD-800:out"}},
       {"No JD-800 answered: asked at every unit from 17 to 32 through Virtual Synth:in and Virtual JD-800:in, it "
        "was listened for 4 s on Virtual Synth:out.\n",
        checklist,
        "Virtual JD-800:out is held by another program: close it (a sequencer, another librarian), then test "
        "again.\n",
        "Ruled out: 4, as every unit from 17 to 32 was asked.\n"},
       "orvanel-bank: no JD-800 answered\n"},
      {"unit 20 behind the second output and input",
       {.jd800 = {.device = DeviceId + 3}, .outputs = {"Synth:in", "JD-800:in"}, .inputs = {"Synth:out", "JD-800:out"}},
       {"Virtual JD-800:in reaches a JD-800 at unit 20; it answers on Virtual JD-800:out in 12 ms.\n", whole_in,
        whole_out, no_echo, as_it_was,
        "Its unit is 20: give send, undo, audition and receive --request --device-id 20.\n",
        "Where orvanel-bank asks for ports, its output is Virtual JD-800:in and its input Virtual JD-800:out.\n"},
       "the way to the JD-800 is sound: unit 20, through Virtual JD-800:in and Virtual JD-800:out\n",
       seconds(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session(c.setup);
    session->Jd800().Load(BankBaseAddress, SeededBank(61));
    const Bank other = SeededBank(62);
    session->Jd800().Load(TemporaryPatchAddress, std::span(other).first(PatchSize));
    const Bytes before = session->Jd800().Memory();
    const ToolRun run = Tool({"doctor"});
    const bool sound_way = c.ended.starts_with("the way");
    EXPECT_EQ(run.exit_code, sound_way ? 0 : 1) << run.err;
    std::size_t at = 0;
    for (const std::string& line : c.said) {
      const std::size_t where = run.out.find(line, at);
      EXPECT_NE(where, std::string::npos) << line << "\nin\n" << run.out;
      if (where != std::string::npos) at = where + line.size();
    }
    EXPECT_TRUE((sound_way ? run.out : run.err).ends_with(c.ended)) << run.out << run.err;
    EXPECT_EQ(session->Jd800().Memory(), before);
    if (c.within) {
      EXPECT_LE(session->Now(), *c.within);
    }
  }
}

// With --port, the output named alone is asked through; with --in-port, the
// input named alone is listened on.
TEST_F(MidiCommands, DoctorAsksThroughThePortsNamedAlone) {
  Session({.outputs = {"Synth:in", "JD-800:in"}, .inputs = {"Synth:out", "JD-800:out"}});
  ToolRun run = Tool({"doctor", "--port", "Synth", "--in-port", "JD-800"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Contains(run.out,
                       "asked at every unit from 17 to 32 through Virtual Synth:in, it was listened for 4 s "
                       "on Virtual JD-800:out.\n"))
      << run.out;
  EXPECT_EQ(session->HeardByInstrument().size(), 0U);

  Session({.outputs = {"Synth:in", "JD-800:in"}, .inputs = {"Synth:out", "JD-800:out"}});
  run = Tool({"doctor", "--port", "JD-800", "--in-port", "JD-800"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.err.starts_with("Testing the way to the JD-800: asking through 1 output, listening on 1 input"))
      << run.err;
  // The 16 units' requests, each on its way to the JD-800.
  EXPECT_EQ(session->HeardByInstrument().front().bytes, Rq1Message(TemporaryPatchAddress, PatchNameSize, DeviceId));
  EXPECT_EQ(session->HeardByInstrument()[15].bytes,
            Rq1Message(TemporaryPatchAddress, PatchNameSize, static_cast<std::uint8_t>(DeviceId + 15)));
}

}  // namespace
}  // namespace orvanel
