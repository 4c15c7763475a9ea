// orvanel-bank.exe against the virtual JD-800 behind the stand-in winmm.dll,
// as instrument_jack_tests meet it over JACK: what the instrument holds after
// a send, what --verify says of it, and the backup that receive --request
// asks it for. Each program loads a stand-in of its own; the instrument's
// memory lives on between them, as a real one's does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bank/memory_areas.h"
#include "support/midi_files.h"
#include "support/windows_process.h"
#include "winmm_stand_in.h"

namespace orvanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Contains;
using testing::ReadBytes;
using testing::SeededBank;
using testing::SomeSpecialSetup;
using testing::TempFolder;
using testing::ToolRun;
using testing::WindowsProcess;
using testing::WinmmStandIn;

// A USB MIDI interface as Windows lists it, its input and output under one
// name, after the synthesizer that Windows brings along; the JD-800 on its
// cables, set up as `settings` say ("protect", "lose 3").
std::vector<std::string> Interface(const std::string& settings = "") {
  return {"output Microsoft GS Wavetable Synth", "output UM-ONE", "input UM-ONE",
          "jd800 output 2 input 1 " + settings};
}

Bytes SeededPatches(std::uint64_t seed) {
  const Bank bank = SeededBank(seed);
  return {bank.begin(), bank.end()};
}

class InstrumentCommands : public ::testing::Test {
 protected:
  // Every case: the programs used WinMM as Windows wants it, and each port
  // they opened they closed.
  void TearDown() override { stand_in->ExpectUsedWell(); }

  ToolRun Tool(const std::vector<std::string>& arguments) {
    const std::string number = std::to_string(++runs_);
    return WindowsProcess(ORVANEL_BANK_TOOL, arguments, folder / ("stdout-" + number), folder / ("stderr-" + number))
        .Wait();
  }
  // Another instrument in its place, set up otherwise.
  void Instrument(const std::string& settings) {
    stand_in->ExpectUsedWell();
    stand_in.reset();  // which gives back the environment it was made in
    stand_in = std::make_unique<WinmmStandIn>(Interface(settings));
  }
  std::string BankFile(std::uint64_t seed) { return testing::BankFileIn(folder, seed); }
  Bytes Patches() const { return stand_in->Jd800Read(BankBaseAddress, BankSize); }
  // Nothing came back from the instrument.
  bool NothingAnswered() const { return stand_in->Events("played input ").empty(); }

  TempFolder folder;
  std::unique_ptr<WinmmStandIn> stand_in = std::make_unique<WinmmStandIn>(Interface());

 private:
  int runs_ = 0;
};

// The one-shot send as before: the bank lands, and nothing is asked back.
TEST_F(InstrumentCommands, SendLeavesExactlyThatBankInTheInstrument) {
  const std::string file = BankFile(31);
  const ToolRun run = Tool({"send", file, "--port", "UM-ONE", "--interval", "0", "--yes"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "sent 96 messages (25536 bytes) to WinMM UM-ONE\n");
  EXPECT_EQ(Patches(), SeededPatches(31));
  EXPECT_TRUE(stand_in->Events("open input ").empty()) << stand_in->Events("open input ").front();
  EXPECT_TRUE(NothingAnswered());
}

TEST_F(InstrumentCommands, VerifyReadsEachPatchAndTheSpecialSetupBack) {
  const std::string file = testing::BackupFileIn(folder, "backup.syx", 32);
  const ToolRun run = Tool({"send", file, "--port", "WinMM UM-ONE", "--interval", "0", "--yes", "--verify"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "sent 118 messages (31134 bytes) to WinMM UM-ONE\n"
                                "the internal special setup   taken\n"
                                "I11  www.orvanel.org    taken\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "I88  www.orvanel.org    taken\n"
                                "the JD-800 holds all that was sent: 64 patches and the internal special setup\n"))
      << run.out;
  EXPECT_FALSE(Contains(run.out, "not taken")) << run.out;
  EXPECT_EQ(Patches(), SeededPatches(32));
  EXPECT_EQ(stand_in->Jd800Read(InternalSpecialSetupAddress, SpecialSetupSize), SomeSpecialSetup());
}

// Memory protect keeps the owner's bank; the temporary patch is no internal
// memory, and an audition takes all the same.
TEST_F(InstrumentCommands, WithMemoryProtectOnNothingTakesAndTheOldBankStays) {
  Instrument("protect");
  stand_in->Jd800Load(BankBaseAddress, SeededBank(33));
  const std::string file = BankFile(34);

  const ToolRun run = Tool({"send", file, "--port", "UM-ONE", "--interval", "0", "--yes", "--verify"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Contains(run.out, "I11  www.orvanel.org    not taken\n")) << run.out;
  EXPECT_EQ(run.err, "orvanel-bank: the JD-800 took none of it: is its memory protect off? It holds what it held "
                     "before\n");
  EXPECT_EQ(Patches(), SeededPatches(33));

  const ToolRun audition = Tool({"audition", file, "I12", "--port", "UM-ONE", "--verify"});
  EXPECT_EQ(audition.exit_code, 0) << audition.err;
  EXPECT_EQ(audition.out, "I12  www.orvanel.org \n"
                          "sent 2 messages (404 bytes) to WinMM UM-ONE\n"
                          "temporary  www.orvanel.org    taken\n"
                          "the JD-800 holds all that was sent: 1 patch\n");
  const Bytes bank = SeededPatches(34);
  EXPECT_EQ(stand_in->Jd800Read(TemporaryPatchAddress, PatchSize),
            Bytes(bank.begin() + PatchSize, bank.begin() + 2 * PatchSize));
}

// A unit number the instrument does not have: it neither takes the bank nor
// answers, and both the verify and a backup say what to look at.
TEST_F(InstrumentCommands, AnotherUnitNumberTakesNothingAndAnswersNothing) {
  stand_in->Jd800Load(BankBaseAddress, SeededBank(35));
  const ToolRun run =
      Tool({"send", BankFile(36), "--port", "UM-ONE", "--interval", "0", "--yes", "--device-id", "18", "--verify"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "orvanel-bank: the JD-800 did not answer: is Rx Exclusive on, and is its unit number 18?\n");
  EXPECT_EQ(Patches(), SeededPatches(35));

  const std::string backup = folder / "backup.syx";
  const ToolRun receive =
      Tool({"receive", backup, "--request", "--port", "UM-ONE", "--device-id", "18", "--timeout", "2"});
  EXPECT_EQ(receive.exit_code, 1);
  EXPECT_TRUE(Contains(receive.err, "the JD-800 did not answer: is Rx Exclusive on, and is its unit number 18? " +
                                        backup + " is not written\n"))
      << receive.err;
  testing::ExpectNothingWrittenYet(folder, backup);
  EXPECT_TRUE(NothingAnswered());
}

// A message lost on the way: the patches it held are named, and --retry
// sends them once more. The line loses the third DT1 message of each run.
TEST_F(InstrumentCommands, ALostMessageIsNamedAndRetryMendsIt) {
  const std::string file = BankFile(37);
  // The third message holds bytes 512 to 767 of the bank: the second half of I12.
  Instrument("lose 3");
  const ToolRun run = Tool({"send", file, "--port", "UM-ONE", "--interval", "0", "--yes", "--verify"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Contains(run.out, "I11  www.orvanel.org    taken\nI12  www.orvanel.org    not taken\n")) << run.out;
  EXPECT_EQ(run.err, "orvanel-bank: 1 patch of 64 patches did not take: I12; --retry sends what did not take once "
                     "more\n");

  const ToolRun retry = Tool({"send", file, "--port", "UM-ONE", "--interval", "0", "--yes", "--verify", "--retry"});
  EXPECT_EQ(retry.exit_code, 0) << retry.err;
  EXPECT_EQ(retry.err, "orvanel-bank: I12 did not take: sending it once more\n");
  EXPECT_TRUE(Contains(retry.out, "sent 2 messages (404 bytes) to WinMM UM-ONE\n"
                                  "I12  www.orvanel.org    taken\n"
                                  "the JD-800 holds all that was sent: 64 patches\n"))
      << retry.out;
  EXPECT_EQ(Patches(), SeededPatches(37));
}

// The user presses nothing: the request brings the special setup and the
// bank, and the backup is what was sent.
TEST_F(InstrumentCommands, ReceiveOnRequestIsWhatWasSent) {
  const std::string file = testing::BackupFileIn(folder, "sent.syx", 38);
  ASSERT_EQ(Tool({"send", file, "--port", "UM-ONE", "--interval", "0", "--yes"}).exit_code, 0);

  const std::string backup = folder / "backup.syx";
  const ToolRun run = Tool({"receive", backup, "--request", "--port", "UM-ONE"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, backup + ": the internal special setup and the whole internal bank, 118 messages\n");
  EXPECT_TRUE(Contains(run.err, "Asking the JD-800 for its memory through WinMM UM-ONE")) << run.err;
  EXPECT_EQ(ReadBytes(backup), ReadBytes(file));
}

}  // namespace
}  // namespace orvanel
