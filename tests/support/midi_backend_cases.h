// What only a real MIDI backend can show, written once: the program as a user
// starts it, its ports listed and chosen, a real send's pace, an interface
// pulled out, Ctrl-C in a real process, and one transfer each way with the
// virtual JD-800 on the cables. Each backend's suite derives its harness from
// MidiBackendCases and runs these cases with ORVANEL_MIDI_BACKEND_CASES; the
// transfers' own logic is held in process, in tests/cli/midi_commands_test.cpp.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bank/memory_areas.h"
#include "midi/pacing.h"
#include "support/midi_files.h"

namespace orvanel::testing {

class MidiBackendCases : public ::testing::Test {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // The program while it runs.
  class Running {
   public:
    virtual ~Running() = default;
    virtual void Interrupt() = 0;  // Ctrl-C, as the terminal or the console delivers it
    virtual ToolRun Wait() = 0;
    virtual std::string ErrSoFar() = 0;
  };

  // How the program names the JD-800's two ports: "JACK JD-800:in".
  virtual std::string OutputText() = 0;
  virtual std::string InputText() = 0;
  // A part of the output's name that only it has.
  virtual std::string OutputPart() = 0;

  virtual std::unique_ptr<Running> Start(const std::vector<std::string>& arguments) = 0;
  // Start with a Process of the platform's (ToolProcess, WindowsProcess),
  // its outputs in files of the test's folder.
  template <class Process>
  std::unique_ptr<Running> StartProcess(const std::vector<std::string>& arguments) {
    class Started : public Running {
     public:
      Started(const std::vector<std::string>& arguments, const std::string& out, const std::string& err)
          : process_(ORVANEL_BANK_TOOL, arguments, out, err) {}
      void Interrupt() override { process_.Interrupt(); }
      ToolRun Wait() override { return process_.Wait(); }
      std::string ErrSoFar() override { return process_.ErrSoFar(); }

     private:
      Process process_;
    };
    const std::string number = std::to_string(++runs_);
    return std::make_unique<Started>(arguments, folder / ("stdout-" + number), folder / ("stderr-" + number));
  }
  ToolRun Tool(const std::vector<std::string>& arguments) { return Start(arguments)->Wait(); }

  // What reached the JD-800, in order; once `count` have, or a while has passed.
  virtual std::vector<Bytes> Heard() = 0;
  virtual std::size_t WaitForHeard(std::size_t count) = 0;
  // Holds what reached the JD-800 to its having left no sooner than
  // `spacing`(k) after the message before, as far as this backend can see.
  virtual void ExpectPaced(const std::function<Microseconds(std::size_t)>& spacing) = 0;
  // The interface goes once `messages` have gone to it.
  virtual void PullOutAfter(std::size_t messages) = 0;
  // The JD-800 starts a dump of `messages` from its panel, once the program
  // listens; WaitUntilPlayed returns once the program can have taken all.
  virtual void PlayWhenListened(const std::vector<Bytes>& messages) = 0;
  virtual bool WaitUntilPlayed() = 0;
  virtual Bytes Jd800Read(std::uint32_t address, std::uint32_t size) = 0;
  // Makes it hold `bytes` from `address` on, as its owner left it.
  virtual void Jd800Load(std::uint32_t address, const Bytes& bytes) = 0;

  TempFolder folder;

 private:
  int runs_ = 0;
};

inline bool Says(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline void PortsAreListedAndOneIsChosenByAPartOfItsName(MidiBackendCases& h) {
  const ToolRun ports = h.Tool({"ports"});
  EXPECT_EQ(ports.exit_code, 0) << ports.err;
  EXPECT_TRUE(Says(ports.out, "MIDI outputs, for send and audition:\n")) << ports.out;
  EXPECT_TRUE(Says(ports.out, "  " + h.OutputText() + "\n")) << ports.out;
  EXPECT_TRUE(Says(ports.out, "MIDI inputs, for receive:\n")) << ports.out;
  EXPECT_TRUE(Says(ports.out, "  " + h.InputText() + "\n")) << ports.out;

  const std::string file = ThreePatchesIn(h.folder);
  const ToolRun run = h.Tool({"send", file, "--port", h.OutputPart(), "--interval", "0", "--yes", "--no-backup"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "sent 5 messages (1202 bytes) to " + h.OutputText() + "\n");
  ASSERT_EQ(h.WaitForHeard(5), 5U);
  EXPECT_EQ(h.Heard(), Messages(ReadBytes(file)));
}

inline void ARealSendKeepsTheWiresPace(MidiBackendCases& h) {
  const std::string file = BankFileIn(h.folder, 11);
  const ToolRun run = h.Tool({"send", file, "--port", h.OutputPart(), "--interval", "0", "--yes", "--no-backup"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(h.WaitForHeard(96), 96U);
  EXPECT_EQ(h.Heard(), Messages(ReadBytes(file)));
  h.ExpectPaced([](std::size_t) { return WireTime(266); });
}

inline void ARealSendKeepsTheInterval(MidiBackendCases& h) {
  const std::string file = ThreePatchesIn(h.folder);
  const std::vector<MidiBackendCases::Bytes> sent = Messages(ReadBytes(file));
  const ToolRun run = h.Tool({"send", file, "--port", h.OutputPart(), "--interval", "200", "--yes", "--no-backup"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(h.WaitForHeard(5), 5U);
  EXPECT_EQ(h.Heard(), sent);
  h.ExpectPaced([&](std::size_t k) { return WireTime(sent[k - 1].size()) + std::chrono::milliseconds(200); });
}

inline void AnInterfacePulledOutHalfWayEndsTheSend(MidiBackendCases& h) {
  h.PullOutAfter(3);
  const ToolRun run =
      h.Tool({"send", BankFileIn(h.folder, 17), "--port", h.OutputPart(), "--interval", "0", "--yes", "--no-backup"});
  EXPECT_EQ(run.exit_code, 1);
  // How far it went, in the backend's words for the interface that went.
  const std::string after = ", after ";
  const std::size_t at = run.err.find(after);
  ASSERT_NE(at, std::string::npos) << run.err;
  const std::size_t sent = std::stoul(run.err.substr(at + after.size()));
  EXPECT_GE(sent, 3U) << run.err;
  EXPECT_TRUE(
      Says(run.err, std::to_string(sent) + " of 96 messages (" + std::to_string(sent * 266) + " of 25536 bytes)"))
      << run.err;
  // The last message handed over may go with the interface, before the
  // MIDI system passed it on.
  EXPECT_TRUE(h.Heard().size() == sent || h.Heard().size() + 1 == sent) << h.Heard().size() << " heard";
}

inline void CtrlCStopsARealProcessBetweenTwoMessages(MidiBackendCases& h) {
  const std::string file = BankFileIn(h.folder, 18);
  const std::vector<MidiBackendCases::Bytes> bank = Messages(ReadBytes(file));
  {
    const std::unique_ptr<MidiBackendCases::Running> send =
        h.Start({"send", file, "--port", h.OutputPart(), "--yes", "--no-backup"});
    ASSERT_GE(h.WaitForHeard(3), 3U) << send->ErrSoFar();
    send->Interrupt();
    const ToolRun run = send->Wait();
    EXPECT_EQ(run.exit_code, 1);
    const std::string said = "orvanel-bank: stopped by Ctrl-C after ";
    const std::size_t at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    const std::size_t sent = std::stoul(run.err.substr(at + said.size()));
    EXPECT_TRUE(
        Says(run.err, std::to_string(sent) + " of 96 messages (" + std::to_string(sent * 266) + " of 25536 bytes)"))
        << run.err;
    EXPECT_EQ(h.Heard(),
              std::vector<MidiBackendCases::Bytes>(bank.begin(), bank.begin() + static_cast<std::ptrdiff_t>(sent)));
  }

  // receive takes Ctrl-C as the end of a dump, and writes what came.
  h.PlayWhenListened({bank.begin(), bank.begin() + 10});
  const std::string backup = h.folder / "backup.syx";
  const std::unique_ptr<MidiBackendCases::Running> receive = h.Start({"receive", backup});
  ASSERT_TRUE(h.WaitUntilPlayed()) << receive->ErrSoFar();
  receive->Interrupt();
  const ToolRun received = receive->Wait();
  EXPECT_EQ(received.exit_code, 1);
  EXPECT_TRUE(Says(received.err, "stopped by Ctrl-C\n")) << received.err;
  EXPECT_EQ(ReadBytes(backup).size(), 10U * 266U);
}

inline void SendVerifyReadsWhatTheJd800Took(MidiBackendCases& h) {
  const std::string file = ThreePatchesIn(h.folder);
  const ToolRun run =
      h.Tool({"send", file, "--port", h.OutputPart(), "--interval", "0", "--yes", "--verify", "--no-backup"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "sent 5 messages (1202 bytes) to " + h.OutputText() +
                         "\n"
                         "I11  www.orvanel.org    taken\n"
                         "I12  www.orvanel.org    taken\n"
                         "I13  www.orvanel.org    taken\n"
                         "the JD-800 holds all that was sent: 3 patches\n");
  const Bank bank = SeededBank(3);
  EXPECT_EQ(h.Jd800Read(BankBaseAddress, 3 * PatchSize),
            MidiBackendCases::Bytes(bank.begin(), bank.begin() + 3 * PatchSize));
}

inline void ReceiveRequestBringsBackWhatTheJd800Holds(MidiBackendCases& h) {
  const Bank bank = SeededBank(38);
  h.Jd800Load(InternalSpecialSetupAddress, SomeSpecialSetup());
  h.Jd800Load(BankBaseAddress, MidiBackendCases::Bytes(bank.begin(), bank.end()));
  const std::string backup = h.folder / "backup.syx";
  const ToolRun run = h.Tool({"receive", backup, "--request", "--port", h.OutputPart()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, backup + ": the internal special setup and the whole internal bank, 118 messages\n");
  EXPECT_TRUE(Says(run.err, "Asking the JD-800 for its memory through " + h.OutputText())) << run.err;
  EXPECT_EQ(ReadBytes(backup), ReadBytes(BackupFileIn(h.folder, "sent.syx", 38)));
}

inline void ADumpStartedOnThePanelArrivesWhole(MidiBackendCases& h) {
  const std::string file = BankFileIn(h.folder, 13);
  h.PlayWhenListened(Messages(ReadBytes(file)));
  const std::string backup = h.folder / "backup.syx";
  const ToolRun run = h.Tool({"receive", backup});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, backup + ": the whole internal bank, 96 messages\n");
  EXPECT_TRUE(Says(run.err, "Waiting for a bulk dump from " + h.InputText())) << run.err;
  EXPECT_EQ(ReadBytes(backup), ReadBytes(file));
}

}  // namespace orvanel::testing

// The cases, for a backend's harness.
#define ORVANEL_MIDI_BACKEND_CASES(Harness)                                                                        \
  TEST_F(Harness, PortsAreListedAndOneIsChosenByAPartOfItsName) {                                                  \
    ::orvanel::testing::PortsAreListedAndOneIsChosenByAPartOfItsName(*this);                                       \
  }                                                                                                                \
  TEST_F(Harness, ARealSendKeepsTheWiresPace) { ::orvanel::testing::ARealSendKeepsTheWiresPace(*this); }           \
  TEST_F(Harness, ARealSendKeepsTheInterval) { ::orvanel::testing::ARealSendKeepsTheInterval(*this); }             \
  TEST_F(Harness, AnInterfacePulledOutHalfWayEndsTheSend) {                                                        \
    ::orvanel::testing::AnInterfacePulledOutHalfWayEndsTheSend(*this);                                             \
  }                                                                                                                \
  TEST_F(Harness, CtrlCStopsARealProcessBetweenTwoMessages) {                                                      \
    ::orvanel::testing::CtrlCStopsARealProcessBetweenTwoMessages(*this);                                           \
  }                                                                                                                \
  TEST_F(Harness, SendVerifyReadsWhatTheJd800Took) { ::orvanel::testing::SendVerifyReadsWhatTheJd800Took(*this); } \
  TEST_F(Harness, ReceiveRequestBringsBackWhatTheJd800Holds) {                                                     \
    ::orvanel::testing::ReceiveRequestBringsBackWhatTheJd800Holds(*this);                                          \
  }                                                                                                                \
  TEST_F(Harness, ADumpStartedOnThePanelArrivesWhole) { ::orvanel::testing::ADumpStartedOnThePanelArrivesWhole(*this); }
