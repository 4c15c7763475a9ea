// orvanel-bank's MIDI commands through RtMidi's JACK back end, against a JACK
// server of the test's own with its dummy driver, with the virtual JD-800 as
// a JACK client on the cables: the cases every backend must pass
// (support/midi_backend_cases.h), and what only JACK has: a server that stops,
// no server at all, and a person at a real terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

#include "bank/data_request.h"
#include "bank/sysex_writer.h"
#include "midi/jack_jd800.h"
#include "midi/jack_server.h"
#include "support/midi_backend_cases.h"
#include "support/file_call_shim.h"
#include "support/tool_process.h"

namespace orvanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::Arrival;
using testing::JackJd800;
using testing::JackServer;
using testing::Messages;
using testing::ReadBytes;
using testing::SeededBank;
using testing::TempFolder;
using testing::ToolProcess;
using testing::ToolRun;

// The sender's clock and JACK's are both the system's monotonic clock; what
// is left is rounding.
constexpr Microseconds Slack = milliseconds(1);

// How long after an overrun JACK may take to say so, on a busy machine.
constexpr Microseconds XRunSaidWithin = seconds(1);

// Expects no two messages closer than the spacing of those between them. A
// message left the sender within its arrival's bracket, [sent_after, time]:
// a cycle that a busy machine holds back widens it. But when a cycle
// overran, the sender's part of it may not have run while the instrument's
// did, and a message may have waited in the sender's buffer for cycles
// before it went: near an overrun, the bracket says nothing, and those pairs
// are not judged.
void ExpectPaced(const std::vector<Arrival>& arrivals, const std::vector<Microseconds>& xruns,
                 const std::function<Microseconds(std::size_t)>& spacing) {
  const auto overran = [&](Microseconds from, Microseconds to) {
    return std::any_of(xruns.begin(), xruns.end(),
                       [&](Microseconds x) { return x >= from - XRunSaidWithin && x <= to + XRunSaidWithin; });
  };
  for (std::size_t k = 1; k < arrivals.size(); ++k) {
    Microseconds between{0};
    for (std::size_t j = k; j-- > 0;) {
      between += spacing(j + 1);
      const Microseconds widest = arrivals[k].time - arrivals[j].sent_after;
      if (widest >= between - Slack || overran(arrivals[j].sent_after, arrivals[k].time)) continue;
      ADD_FAILURE() << "messages " << j << " and " << k << " left at most " << widest.count() << " us apart, not "
                    << between.count() << " us";
      return;
    }
  }
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class JackBackend : public testing::MidiBackendCases {
 public:
  // Backups that a send takes go to the test's folder.
  JackBackend() { setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1); }
  ~JackBackend() override {
    for (std::thread& thread : helpers_) thread.join();
    unsetenv("XDG_DATA_HOME");
  }

  std::string OutputText() override { return "JACK JD-800:in"; }
  std::string InputText() override { return "JACK JD-800:out"; }
  std::string OutputPart() override { return "JD-800"; }

  std::unique_ptr<Running> Start(const std::vector<std::string>& arguments) override {
    return StartProcess<ToolProcess>(arguments);
  }

  std::vector<Bytes> Heard() override {
    std::vector<Bytes> heard;
    for (const Arrival& arrival : jd800.Arrivals()) heard.push_back(arrival.bytes);
    return heard;
  }
  std::size_t WaitForHeard(std::size_t count) override { return jd800.WaitFor(count, seconds(10)).size(); }
  void ExpectPaced(const std::function<Microseconds(std::size_t)>& spacing) override {
    orvanel::ExpectPaced(jd800.Arrivals(), jd800.XRuns(), spacing);
  }
  void PullOutAfter(std::size_t messages) override {
    helpers_.emplace_back([this, messages] {
      if (jd800.WaitFor(messages, seconds(20)).size() >= messages) jd800.DropIn();
    });
  }
  void PlayWhenListened(const std::vector<Bytes>& messages) override {
    helpers_.emplace_back([this, messages] {
      if (jd800.WaitForListener(seconds(20))) jd800.Play(messages);
      played_ = true;
    });
  }
  bool WaitUntilPlayed() override {
    const auto give_up = std::chrono::steady_clock::now() + seconds(30);
    while (!played_ || jd800.Playing()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(milliseconds(10));
    }
    // A cycle or two for the program to take the last one in.
    std::this_thread::sleep_for(milliseconds(300));
    return true;
  }
  Bytes Jd800Read(std::uint32_t address, std::uint32_t size) override { return jd800.Read(address, size); }
  void Jd800Load(std::uint32_t address, const Bytes& bytes) override { jd800.Load(address, bytes); }

 protected:
  JackServer server;  // first made, last stopped
  JackJd800 jd800{"JD-800", {}};

 private:
  std::vector<std::thread> helpers_;  // joined before the instrument goes
  std::atomic<bool> played_ = false;
};

ORVANEL_MIDI_BACKEND_CASES(JackBackend)

TEST_F(JackBackend, AServerThatStopsMidSendOrMidReceiveEndsThemAsAFault) {
  ToolProcess send(
      ORVANEL_BANK_TOOL,
      {"send", testing::BankFileIn(folder, 19), "--port", "JD-800", "--interval", "0", "--yes", "--no-backup"}, folder);
  const std::string backup = folder / "backup.syx";
  ToolProcess receive(ORVANEL_BANK_TOOL, {"receive", backup, "--port", "JD-800:out"}, folder);
  ASSERT_TRUE(jd800.WaitForListener(seconds(10))) << receive.ErrSoFar();
  ASSERT_GE(jd800.WaitFor(3, seconds(10)).size(), 3U) << send.ErrSoFar();
  server.Stop();
  const ToolRun sent = send.Wait();
  EXPECT_EQ(sent.exit_code, 1);
  EXPECT_TRUE(Contains(sent.err, "orvanel-bank: JACK JD-800:in has gone, after ")) << sent.err;
  const ToolRun received = receive.Wait();
  EXPECT_EQ(received.exit_code, 1);
  EXPECT_TRUE(Contains(received.err, "orvanel-bank: JACK JD-800:out has gone\n")) << received.err;
  EXPECT_TRUE(Contains(received.err, "nothing came from a JD-800; " + backup + " is not written")) << received.err;
  EXPECT_FALSE(std::filesystem::exists(backup));
}

// receive makes its file ready before it listens, its temporary file and its
// lock with it: a signal that ends it while it listens takes them along. A
// named temporary file goes at SIGTERM and SIGHUP, as the lock does; an
// unnamed one even at SIGKILL, which leaves the lock for the user to remove.
TEST_F(JackBackend, ASignalWhileReceiveListensLeavesNoFile) {
  struct Case {
    int signal;
    const char* kind;
    testing::RunSetup setup;
  };
  std::vector<Case> cases;
  for (const int signal : {SIGTERM, SIGHUP}) {
    for (testing::TemporaryKind& kind : testing::BothTemporaryKinds()) cases.push_back({signal, kind.name, kind.setup});
  }
  cases.push_back({SIGKILL, "unnamed", testing::WithShim({})});
  const std::string backup = folder / "w/backup.syx";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + ", " + c.kind);
    std::filesystem::create_directory(folder / "w");
    ToolProcess receive(ORVANEL_BANK_TOOL, {"receive", backup, "--port", "JD-800"}, folder, c.setup);
    ASSERT_TRUE(jd800.WaitForListener(seconds(10))) << receive.ErrSoFar();
    receive.Signal(c.signal);
    EXPECT_EQ(receive.Wait().exit_code, -c.signal);
    if (c.signal == SIGKILL) {
      EXPECT_TRUE(std::filesystem::remove(backup + ".lock"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder / "w"));
    // The port is gone with the program before the next one opens.
    for (int wait = 0; wait < 500 && jd800.Listened(); ++wait) std::this_thread::sleep_for(milliseconds(20));
    ASSERT_FALSE(jd800.Listened());
  }
}

// A person at a terminal: send asks which port and whether to overwrite, and
// shows its progress.
class Terminal {
 public:
  explicit Terminal(std::vector<std::string> arguments) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ < 0) throw std::runtime_error("no pseudo-terminal");
    if (pid_ == 0) {
      std::vector<char*> argv{const_cast<char*>(ORVANEL_BANK_TOOL)};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Terminal() {
    close(master_);
    if (pid_ > 0) {  // never -1: that would be every process there is
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Reads the screen until `text` is on it, or the program ends.
  bool ReadUntil(const std::string& text, seconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (!Contains(screen, text) && std::chrono::steady_clock::now() < give_up) {
      pollfd readable = {master_, POLLIN, 0};
      if (poll(&readable, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      screen.append(buffer, static_cast<std::size_t>(got));
    }
    return Contains(screen, text);
  }
  void Type(const std::string& text) { ASSERT_EQ(write(master_, text.data(), text.size()), ssize_t(text.size())); }
  int ExitCode() {
    ReadUntil("\x04never", seconds(20));  // to the end
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string screen;

 private:
  int master_ = -1;
  pid_t pid_ = 0;  // 0 once waited for
};

TEST_F(JackBackend, OnATerminalSendAsksWhichPortAndBeforeItOverwritesAndShowsProgress) {
  const JackJd800 other("other", {});
  const std::string file = testing::ThreePatchesIn(folder);
  {
    Terminal terminal({"send", file, "--interval", "0"});
    ASSERT_TRUE(terminal.ReadUntil("Which MIDI output? [1-2] ", seconds(10))) << terminal.screen;
    const std::size_t line = terminal.screen.find("  JACK JD-800:in");
    ASSERT_NE(line, std::string::npos) << terminal.screen;
    terminal.Type(terminal.screen.substr(line - 1, 1) + "\n");
    ASSERT_TRUE(terminal.ReadUntil("Send to JACK JD-800:in? [y/N] ", seconds(10))) << terminal.screen;
    EXPECT_TRUE(Contains(terminal.screen, "writes 3 internal patches, I11 - I13: ")) << terminal.screen;
    EXPECT_TRUE(Contains(terminal.screen, "memory protect off")) << terminal.screen;
    // Kept once the answer is yes.
    EXPECT_FALSE(Contains(terminal.screen, "orvanel-bank undo puts it back")) << terminal.screen;
    terminal.Type("y\n");
    EXPECT_EQ(terminal.ExitCode(), 0) << terminal.screen;
    EXPECT_TRUE(Contains(terminal.screen, "orvanel-bank undo puts it back")) << terminal.screen;
    EXPECT_TRUE(Contains(terminal.screen, "\rpatch 3 of 3, ")) << terminal.screen;
    EXPECT_TRUE(Contains(terminal.screen, "sent 5 messages (1202 bytes) to JACK JD-800:in")) << terminal.screen;
  }
  // The backup's request, then the file.
  ASSERT_EQ(WaitForHeard(6), 6U);
  std::vector<Bytes> expected = Messages(ReadBytes(file));
  expected.insert(expected.begin(), Rq1Message(BankBaseAddress, 3 * PatchSize));
  EXPECT_EQ(Heard(), expected);

  Terminal declined({"send", file, "--port", "JD-800", "--no-backup"});
  ASSERT_TRUE(declined.ReadUntil("[y/N] ", seconds(10))) << declined.screen;
  declined.Type("\n");
  EXPECT_EQ(declined.ExitCode(), 1);
  EXPECT_TRUE(Contains(declined.screen, "nothing sent")) << declined.screen;
  EXPECT_EQ(jd800.Arrivals().size(), 6U);
}

TEST(MidiWithoutAServer, SaysThatNoMidiSystemIsRunning) {
  if (std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "ALSA's sequencer runs here";
  setenv("JACK_DEFAULT_SERVER", ("orvanel-none-" + std::to_string(getpid())).c_str(), 1);
  TempFolder folder;
  const std::string file = folder / "bank.syx";
  WriteBank(file, SeededBank(1));
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"ports"}, {"send", file, "--yes"}, {"audition"}, {"receive", folder / "b.syx"}}) {
    const ToolRun run = ToolProcess(ORVANEL_BANK_TOOL, arguments, folder).Wait();
    EXPECT_EQ(run.exit_code, 2) << arguments[0];
    EXPECT_TRUE(Contains(run.err, "orvanel-bank: no MIDI system is running: start a JACK server, or load ALSA's "
                                  "sequencer (snd-seq)\n"))
        << run.err;
  }
  unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace
}  // namespace orvanel
