// orvanel-bank.exe's MIDI commands as a user runs them, through the stand-in
// winmm.dll of winmm/: the real program makes its real WinMM calls, to named
// ports that record what they carry and play what a test gives them, with the
// virtual JD-800 behind a pair of them. The cases every backend must pass
// (support/midi_backend_cases.h), and what only WinMM has: driver buffers
// filled in any sizes, what a driver reports broken, a port another program
// holds, ports named in any script. The transfers' own logic is held in
// process, in tests/cli/midi_commands_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bank/dt1_message.h"
#include "midi/pacing.h"
#include "midi/sysex_messages.h"
#include "support/midi_backend_cases.h"
#include "support/windows_process.h"
#include "winmm_stand_in.h"

namespace orvanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Heard = testing::WinmmStandIn::Heard;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::Contains;
using testing::Messages;
using testing::ReadBytes;
using testing::SeededBank;
using testing::TempFolder;
using testing::ToolRun;
using testing::WindowsProcess;
using testing::WinmmStandIn;
using testing::WriteBytes;

const std::vector<std::string> OnePortEach = {"output Stand-in Out", "input Stand-in In"};

// The program's clock lets a message go a moment before the stand-in takes
// it; a machine busy elsewhere may hold the program between the two now and
// then. A wire time or an interval not kept is off by far more.
constexpr Microseconds Slack = milliseconds(20);

// Message k is handed over no sooner than `spacing`(k) after message k - 1.
// Should the program be held between its clock and the driver, the message
// after it keeps the pace of the two together.
void ExpectPaced(const std::vector<Heard>& heard, const std::function<Microseconds(std::size_t)>& spacing) {
  for (std::size_t k = 1; k < heard.size(); ++k) {
    if (heard[k].handed - heard[k - 1].handed >= spacing(k) - Slack) continue;
    ASSERT_GE(k, 2U) << "message 1 came too soon after message 0";
    EXPECT_GE(heard[k].handed - heard[k - 2].handed, spacing(k - 1) + spacing(k) - Slack)
        << "messages " << k - 1 << " and " << k << " came too soon";
  }
}

Bytes Joined(const std::vector<Heard>& heard) {
  Bytes bytes;
  for (const Heard& message : heard) bytes.insert(bytes.end(), message.bytes.begin(), message.bytes.end());
  return bytes;
}

std::vector<std::string> DataLines(const std::vector<Bytes>& messages) {
  std::vector<std::string> lines;
  for (const Bytes& message : messages) lines.push_back(WinmmStandIn::Line("data", message));
  return lines;
}

class WinmmCommands : public ::testing::Test {
 protected:
  // Every case: the program used WinMM as Windows wants it, and each port it
  // opened it closed.
  void TearDown() override { stand_in->ExpectUsedWell(); }

  // Other ports, once the ones before have been held to the same.
  void Ports(const std::vector<std::string>& setup) {
    stand_in->ExpectUsedWell();
    stand_in.reset();  // which gives back the environment it was made in
    stand_in = std::make_unique<WinmmStandIn>(setup);
  }

  std::unique_ptr<WindowsProcess> Start(const std::vector<std::string>& arguments) {
    const std::string number = std::to_string(++runs_);
    return std::make_unique<WindowsProcess>(ORVANEL_BANK_TOOL, arguments, folder / ("stdout-" + number),
                                            folder / ("stderr-" + number));
  }
  ToolRun Tool(const std::vector<std::string>& arguments) { return Start(arguments)->Wait(); }

  std::string BankFile(std::uint64_t seed) { return testing::BankFileIn(folder, seed); }
  std::string ThreePatches() { return testing::ThreePatchesIn(folder); }

  TempFolder folder;
  std::unique_ptr<WinmmStandIn> stand_in = std::make_unique<WinmmStandIn>(OnePortEach);

 private:
  int runs_ = 0;
};

// A USB MIDI interface as Windows lists it, its input and output under one
// name, after the synthesizer that Windows brings along; the JD-800 on its
// cables.
const std::vector<std::string> Interface = {"output Microsoft GS Wavetable Synth", "output UM-ONE", "input UM-ONE",
                                            "jd800 output 2 input 1"};
constexpr std::size_t Jd800Output = 2;

class WinmmBackend : public testing::MidiBackendCases {
 public:
  // Every case: the programs used WinMM as Windows wants it, and each port
  // they opened they closed.
  void TearDown() override { stand_in->ExpectUsedWell(); }

  std::string OutputText() override { return "WinMM UM-ONE"; }
  std::string InputText() override { return "WinMM UM-ONE"; }
  std::string OutputPart() override { return "UM-ONE"; }

  std::unique_ptr<Running> Start(const std::vector<std::string>& arguments) override {
    return StartProcess<WindowsProcess>(arguments);
  }

  std::vector<Bytes> Heard() override {
    std::vector<Bytes> heard;
    for (const WinmmStandIn::Heard& message : stand_in->HeardOn(Jd800Output)) heard.push_back(message.bytes);
    return heard;
  }
  std::size_t WaitForHeard(std::size_t count) override {
    return stand_in->WaitForHeard(Jd800Output, count, seconds(30));
  }
  void ExpectPaced(const std::function<Microseconds(std::size_t)>& spacing) override {
    orvanel::ExpectPaced(stand_in->HeardOn(Jd800Output), spacing);
  }
  void PullOutAfter(std::size_t messages) override {
    std::vector<std::string> setup = Interface;
    setup.push_back("unplug output " + std::to_string(Jd800Output) + " after " + std::to_string(messages));
    Ports(setup);
  }
  void PlayWhenListened(const std::vector<Bytes>& messages) override {
    stand_in->Play(1, DataLines(messages));
    to_play_ = messages.size();
  }
  bool WaitUntilPlayed() override {
    if (!stand_in->WaitFor("played input 1 " + std::to_string(to_play_), seconds(30))) return false;
    std::this_thread::sleep_for(milliseconds(1000));  // for the program to take the last one in
    return true;
  }
  Bytes Jd800Read(std::uint32_t address, std::uint32_t size) override { return stand_in->Jd800Read(address, size); }
  void Jd800Load(std::uint32_t address, const Bytes& bytes) override { stand_in->Jd800Load(address, bytes); }

 private:
  void Ports(const std::vector<std::string>& setup) {
    stand_in->ExpectUsedWell();
    stand_in.reset();  // which gives back the environment it was made in
    stand_in = std::make_unique<WinmmStandIn>(setup);
  }

  std::unique_ptr<WinmmStandIn> stand_in = std::make_unique<WinmmStandIn>(Interface);
  std::size_t to_play_ = 0;
};

ORVANEL_MIDI_BACKEND_CASES(WinmmBackend)

TEST_F(WinmmCommands, ReceiveWritesTheDumpAsItCameWhateverTheBuffersItFills) {
  const Bank bank = SeededBank(13);
  // The JD-800's own messages fill a buffer each; messages of 8 KiB run on
  // through nine buffers of the program's.
  Bytes long_messages;
  for (std::size_t at = 0; at < BankSize; at += 8192) {
    AppendDt1(long_messages, BankBaseAddress + static_cast<std::uint32_t>(at), std::span(bank).subspan(at, 8192));
  }
  struct Case {
    const char* what;
    Bytes file;
    std::size_t messages;
  };
  const Case cases[] = {
      {"266-byte messages", ReadBytes(BankFile(13)), 96},
      {"messages longer than a buffer", long_messages, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ports(OnePortEach);
    stand_in->Play(1, DataLines(Messages(c.file)));
    const std::string backup = folder / (std::string(c.what) + ".syx");
    const ToolRun run = Tool({"receive", backup, "--port", "Stand-in In"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, backup + ": the whole internal bank, " + std::to_string(c.messages) + " messages\n");
    EXPECT_TRUE(Contains(run.err, "Waiting for a bulk dump from WinMM Stand-in In")) << run.err;
    EXPECT_EQ(ReadBytes(backup), c.file);
  }
}

TEST_F(WinmmCommands, ReceiveCountsWhatTheDriverFoundBrokenAmongWhatItKeepsNot) {
  const std::vector<Bytes> bank = Messages(ReadBytes(BankFile(15)));
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < bank.size(); ++k) {
    if (k == 3) lines.push_back("data 90 3C 64");
    if (k == 4) lines.push_back("error 3C");
    // A DT1 message that the driver says went wrong: not kept, whole as it looks.
    if (k == 5) lines.push_back(WinmmStandIn::Line("longerror", bank[k]));
    if (k % 10 == 0) lines.push_back("data F8");
    lines.push_back(WinmmStandIn::Line("data", bank[k]));
  }
  stand_in->Play(1, lines);
  const std::string backup = folder / "backup.syx";
  const ToolRun run = Tool({"receive", backup});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Messages(ReadBytes(backup)), bank);
  for (const char* line : {"ignored 1 channel message (a note, controller or program)\n",
                           "ignored 10 real-time messages (clock, active sensing)\n",
                           "ignored 1 broken SysEx message\n", "ignored 1 data byte without a status byte\n"}) {
    EXPECT_TRUE(Contains(run.err, line)) << line << "\n" << run.err;
  }
}

TEST_F(WinmmCommands, APortThatAnotherProgramHoldsIsAUsageErrorAndNothingGoes) {
  Ports({"output Stand-in Out", "input Stand-in In", "busy output 1", "busy input 1"});
  const std::string backup = folder / "backup.syx";
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {
      {{"send", BankFile(16), "--yes"}, "orvanel-bank: WinMM Stand-in Out is in use by another program\n"},
      {{"audition", "--seed", "1"}, "orvanel-bank: WinMM Stand-in Out is in use by another program\n"},
      {{"receive", backup}, "orvanel-bank: WinMM Stand-in In is in use by another program\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.exit_code, 2) << c.arguments[0];
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
  }
  EXPECT_TRUE(stand_in->Events().empty()) << stand_in->Events().front();
  EXPECT_FALSE(std::filesystem::exists(testing::Utf8Path(backup)));
}

TEST_F(WinmmCommands, RefusalsOpenNoPort) {
  const std::string bank = BankFile(16);
  const std::string faulty = folder / "faulty.syx";
  Bytes bytes = ReadBytes(bank);
  bytes[3 * 266 + 264] ^= 0x01;
  WriteBytes(faulty, bytes);
  const std::string existing = folder / "Ωmega.syx";
  WriteBytes(existing, {1, 2, 3});
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string says;
  };
  // Standard input is NUL, which the C runtime takes for a terminal and
  // Windows does not.
  const Case cases[] = {
      {{"send", faulty, "--yes"}, 1, "message 4, offset 1062: checksum "},
      {{"send", bank}, 2, "no terminal to ask: add --yes to send all the same"},
      {{"send", bank, "--port", "nowhere", "--yes"}, 2, "no MIDI output matches 'nowhere'"},
      {{"audition", faulty, "I11"}, 1, "not a valid JD-800 SysEx file"},
      {{"receive", existing}, 1, "Ωmega.syx: exists; add --force to replace it"},
      {{"receive", folder / "b.syx", "--port", "nowhere"}, 2, "no MIDI input matches 'nowhere'"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << ::testing::PrintToString(c.arguments) << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << ::testing::PrintToString(c.arguments) << "\n" << run.err;
  }
  EXPECT_EQ(ReadBytes(existing), (Bytes{1, 2, 3}));
  EXPECT_TRUE(stand_in->Events("open ").empty()) << stand_in->Events("open ").front();
}

TEST_F(WinmmCommands, PortsAreListedAndChosenAsWindowsNamesThem) {
  Ports({"output Stand-in Out", "output Ωmega MIDI 2", "input Stand-in In"});
  const ToolRun run = Tool({"ports"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "MIDI outputs, for send and audition:\n  1  WinMM Stand-in Out\n  2  WinMM Ωmega MIDI 2\n"
            "MIDI inputs, for receive:\n  1  WinMM Stand-in In\n");

  const std::string file = ThreePatches();
  const ToolRun unchosen = Tool({"send", file, "--yes"});
  EXPECT_EQ(unchosen.exit_code, 2);
  EXPECT_TRUE(Contains(unchosen.err, "2 MIDI outputs: choose one with --port")) << unchosen.err;
  const ToolRun chosen = Tool({"send", file, "--yes", "--interval", "0", "--port", "Ωmega"});
  EXPECT_EQ(chosen.exit_code, 0) << chosen.err;
  EXPECT_EQ(chosen.out, "sent 5 messages (1202 bytes) to WinMM Ωmega MIDI 2\n");
  EXPECT_EQ(Joined(stand_in->HeardOn(2)), ReadBytes(file));
  EXPECT_TRUE(stand_in->HeardOn(1).empty());

  Ports({});
  const ToolRun none = Tool({"ports"});
  EXPECT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out, "MIDI outputs, for send and audition:\n  none\nMIDI inputs, for receive:\n  none\n");
  const ToolRun nowhere = Tool({"send", file, "--yes"});
  EXPECT_EQ(nowhere.exit_code, 2);
  EXPECT_EQ(nowhere.err, "orvanel-bank: no MIDI output on WinMM\n");
}

// receive makes its file ready before it listens: a program ended from
// outside while it listens, as Task Manager ends it, takes its temporary file
// along, which Windows removes as it closes the program's handles.
TEST_F(WinmmCommands, AReceiveEndedWhileItListensLeavesNoFile) {
  std::filesystem::create_directory(testing::Utf8Path(folder / "w"));
  {
    const std::unique_ptr<WindowsProcess> receive = Start({"receive", folder / "w/backup.syx"});
    ASSERT_TRUE(stand_in->WaitFor("start input 1", seconds(30))) << receive->ErrSoFar();
  }  // TerminateProcess, and its end waited for
  // Wine's server closes the ended program's files as it can, soon after.
  const auto empty = [&] { return std::filesystem::is_empty(testing::Utf8Path(folder / "w")); };
  for (int wait = 0; wait < 250 && !empty(); ++wait) std::this_thread::sleep_for(milliseconds(20));
  EXPECT_TRUE(empty());
  // A program ended so closes no port: what TearDown holds it to is a new
  // stand-in's.
  stand_in.reset();
  stand_in = std::make_unique<WinmmStandIn>(OnePortEach);
}

}  // namespace
}  // namespace orvanel
