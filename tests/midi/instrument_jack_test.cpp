// orvanel-bank against a virtual JD-800 on a JACK server of the test's own:
// what the instrument holds after a send, what --verify says of it, and the
// backup that receive --request asks it for.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bank/memory_areas.h"
#include "bank/sysex_writer.h"
#include "midi/jack_jd800.h"
#include "midi/jack_server.h"
#include "support/midi_files.h"
#include "support/temp_folder.h"
#include "support/tool_process.h"

namespace orvanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::JackJd800;
using testing::JackServer;
using testing::ReadBytes;
using testing::SeededBank;
using testing::SomeSpecialSetup;
using testing::TempFolder;
using testing::ToolProcess;
using testing::ToolRun;
using testing::VirtualJd800;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

Bytes SeededPatches(std::uint64_t seed) {
  const Bank bank = SeededBank(seed);
  return {bank.begin(), bank.end()};
}

class InstrumentCommands : public ::testing::Test {
 protected:
  ToolRun Tool(std::vector<std::string> arguments) {
    return ToolProcess(ORVANEL_BANK_TOOL, std::move(arguments), folder).Wait();
  }
  // Another instrument in its place, set up otherwise.
  void Instrument(VirtualJd800::Setup setup) {
    jd800.reset();
    jd800 = std::make_unique<JackJd800>("JD-800", setup);
  }
  std::string BankFile(std::uint64_t seed) { return testing::BankFileIn(folder, seed); }
  Bytes Patches() { return jd800->Read(BankBaseAddress, BankSize); }

  JackServer server;  // first made, last stopped
  TempFolder folder;
  std::unique_ptr<JackJd800> jd800 = std::make_unique<JackJd800>("JD-800", VirtualJd800::Setup{});
};

// The one-shot send as before: the bank lands, and nothing is asked back.
TEST_F(InstrumentCommands, SendLeavesExactlyThatBankInTheInstrument) {
  const std::string file = BankFile(31);
  const ToolRun run = Tool({"send", file, "--port", "JD-800", "--interval", "0", "--yes"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "sent 96 messages (25536 bytes) to JACK JD-800:in\n");
  EXPECT_EQ(Patches(), SeededPatches(31));
  EXPECT_EQ(jd800->Answered(), 0U);
}

TEST_F(InstrumentCommands, VerifyReadsEachPatchAndTheSpecialSetupBack) {
  const std::string file = testing::BackupFileIn(folder, "backup.syx", 32);
  const ToolRun run = Tool({"send", file, "--port", "JD-800:in", "--interval", "0", "--yes", "--verify"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "sent 118 messages (31134 bytes) to JACK JD-800:in\n"
                                "the internal special setup   taken\n"
                                "I11  www.orvanel.org    taken\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "I88  www.orvanel.org    taken\n"
                                "the JD-800 holds all that was sent: 64 patches and the internal special setup\n"))
      << run.out;
  EXPECT_FALSE(Contains(run.out, "not taken")) << run.out;
  EXPECT_EQ(Patches(), SeededPatches(32));
  EXPECT_EQ(jd800->Read(InternalSpecialSetupAddress, SpecialSetupSize), SomeSpecialSetup());
}

// Memory protect keeps the owner's bank; the temporary patch is no internal
// memory, and an audition takes all the same.
TEST_F(InstrumentCommands, WithMemoryProtectOnNothingTakesAndTheOldBankStays) {
  Instrument({.memory_protect = true});
  jd800->Load(BankBaseAddress, SeededBank(33));
  const std::string file = BankFile(34);

  const ToolRun run = Tool({"send", file, "--port", "JD-800", "--interval", "0", "--yes", "--verify"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Contains(run.out, "I11  www.orvanel.org    not taken\n")) << run.out;
  EXPECT_EQ(run.err, "orvanel-bank: the JD-800 took none of it: is its memory protect off? It holds what it held "
                     "before\n");
  EXPECT_EQ(Patches(), SeededPatches(33));

  const ToolRun audition = Tool({"audition", file, "I12", "--port", "JD-800", "--verify"});
  EXPECT_EQ(audition.exit_code, 0) << audition.err;
  EXPECT_EQ(audition.out, "I12  www.orvanel.org \n"
                          "sent 2 messages (404 bytes) to JACK JD-800:in\n"
                          "temporary  www.orvanel.org    taken\n"
                          "the JD-800 holds all that was sent: 1 patch\n");
  const Bytes bank = SeededPatches(34);
  EXPECT_EQ(jd800->Read(TemporaryPatchAddress, PatchSize), Bytes(bank.begin() + PatchSize, bank.begin() + 2 * PatchSize));
}

// A unit number the instrument does not have: it neither takes the bank nor
// answers, and both the verify and a backup say what to look at.
TEST_F(InstrumentCommands, AnotherUnitNumberTakesNothingAndAnswersNothing) {
  jd800->Load(BankBaseAddress, SeededBank(35));
  const ToolRun run =
      Tool({"send", BankFile(36), "--port", "JD-800", "--interval", "0", "--yes", "--device-id", "18", "--verify"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "orvanel-bank: the JD-800 did not answer: is Rx Exclusive on, and is its unit number 18?\n");
  EXPECT_EQ(Patches(), SeededPatches(35));

  const std::string backup = folder / "backup.syx";
  const ToolRun receive = Tool({"receive", backup, "--request", "--port", "JD-800", "--device-id", "18", "--timeout", "2"});
  EXPECT_EQ(receive.exit_code, 1);
  EXPECT_TRUE(Contains(receive.err, "the JD-800 did not answer: is Rx Exclusive on, and is its unit number 18? " +
                                        backup + " is not written\n"))
      << receive.err;
  testing::ExpectNothingWrittenYet(folder, backup);
}

// A message lost on the way: the patches it held are named, and --retry
// sends them once more.
TEST_F(InstrumentCommands, ALostMessageIsNamedAndRetryMendsIt) {
  const std::string file = BankFile(37);
  // The third message holds bytes 512 to 767 of the bank: the second half of I12.
  Instrument({.lose_dt1 = {3}});
  const ToolRun run = Tool({"send", file, "--port", "JD-800", "--interval", "0", "--yes", "--verify"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Contains(run.out, "I11  www.orvanel.org    taken\nI12  www.orvanel.org    not taken\n")) << run.out;
  EXPECT_EQ(run.err, "orvanel-bank: 1 patch of 64 patches did not take: I12; --retry sends what did not take once "
                     "more\n");

  Instrument({.lose_dt1 = {3}});
  const ToolRun retry = Tool({"send", file, "--port", "JD-800", "--interval", "0", "--yes", "--verify", "--retry"});
  EXPECT_EQ(retry.exit_code, 0) << retry.err;
  EXPECT_EQ(retry.err, "orvanel-bank: I12 did not take: sending it once more\n");
  EXPECT_TRUE(Contains(retry.out, "sent 2 messages (404 bytes) to JACK JD-800:in\n"
                                  "I12  www.orvanel.org    taken\n"
                                  "the JD-800 holds all that was sent: 64 patches\n"))
      << retry.out;
  EXPECT_EQ(Patches(), SeededPatches(37));
}

// Answers lost on the way are asked for again; what never comes whole is
// neither taken nor not taken, and --retry sends it once more.
TEST_F(InstrumentCommands, ALostAnswerIsAskedForAgain) {
  const std::string file = testing::ThreePatchesIn(folder);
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
      {{3, 6, 7}, false, "no answer",
       "orvanel-bank: of I12 the JD-800 gave no whole answer, asked 3 times; --retry sends what did not take once "
       "more\n"},
      {{3, 6, 7}, true, "no answer", "orvanel-bank: I12 not known to have taken: sending it once more\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lost.size() == 1 ? "one answer lost" : c.retry ? "I12 never answered, --retry" : "I12 never answered");
    Instrument({.lose_answers = c.lost});
    std::vector<std::string> arguments = {"send", file, "--port", "JD-800", "--interval", "0", "--yes", "--verify"};
    if (c.retry) arguments.push_back("--retry");
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, c.err.empty() || c.retry ? 0 : 1) << run.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(Contains(run.out, "sent 5 messages (1202 bytes) to JACK JD-800:in\n"
                                  "I11  www.orvanel.org    taken\n"
                                  "I12  www.orvanel.org    " + c.i12 + "\n"
                                  "I13  www.orvanel.org    taken\n"))
        << run.out;
    if (c.retry) {
      EXPECT_TRUE(Contains(run.out, "sent 2 messages (404 bytes) to JACK JD-800:in\nI12  www.orvanel.org    taken\n"))
          << run.out;
    }
    EXPECT_EQ(Contains(run.out, "the JD-800 holds all that was sent: 3 patches\n"), run.exit_code == 0) << run.out;
    EXPECT_EQ(jd800->Read(BankBaseAddress, 3 * PatchSize), Bytes(sent.begin(), sent.begin() + 3 * PatchSize));
  }
}

// The user presses nothing: the request brings the special setup and the
// bank, and the backup is what was sent.
TEST_F(InstrumentCommands, ReceiveOnRequestIsWhatWasSent) {
  const std::string file = testing::BackupFileIn(folder, "sent.syx", 38);
  ASSERT_EQ(Tool({"send", file, "--port", "JD-800", "--interval", "0", "--yes"}).exit_code, 0);

  const std::string backup = folder / "backup.syx";
  const ToolRun run = Tool({"receive", backup, "--request", "--port", "JD-800"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, backup + ": the internal special setup and the whole internal bank, 118 messages\n");
  EXPECT_TRUE(Contains(run.err, "Asking the JD-800 for its memory through JACK JD-800:in")) << run.err;
  EXPECT_EQ(ReadBytes(backup), ReadBytes(file));

  // Answers lost on the way are asked for again, and the backup is the same.
  Instrument({.lose_answers = {1, 30, 118}});
  jd800->Load(InternalSpecialSetupArea.first, SomeSpecialSetup());
  jd800->Load(BankBaseAddress, SeededPatches(38));
  const std::string again = folder / "again.syx";
  const ToolRun lost = Tool({"receive", again, "--request", "--port", "JD-800"});
  EXPECT_EQ(lost.exit_code, 0) << lost.err;
  EXPECT_EQ(lost.out, again + ": the internal special setup and the whole internal bank, 118 messages\n");
  EXPECT_EQ(ReadBytes(again), ReadBytes(file));
}

}  // namespace
}  // namespace orvanel
