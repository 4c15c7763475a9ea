// The JACK tests' own harness: servers killed without a word do not stop the
// next test from starting one, and a crash of orvanel-bank leaves what a
// person needs to find it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "midi/jack_server.h"
#include "support/temp_folder.h"
#include "support/tool_process.h"

namespace orvanel {
namespace {

using std::chrono::seconds;
using testing::JackServer;
using testing::TempFolder;
using testing::ToolProcess;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Unused where the sanitizers take the crash (below).
[[maybe_unused]] std::string TextOf(const std::string& path) {
  const std::vector<std::uint8_t> bytes = testing::ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// A JACK client of the default server with a MIDI output "out", for a
// program to listen to.
class Client {
 public:
  explicit Client(const char* name) {
    client_ = jack_client_open(name, static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), nullptr);
    if (client_ == nullptr) throw std::runtime_error(std::string("no JACK client ") + name);
    out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (out_ == nullptr || jack_activate(client_) != 0) {
      jack_client_close(client_);
      throw std::runtime_error(std::string("JACK client ") + name + " cannot start");
    }
  }
  ~Client() { jack_client_close(client_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool WaitForListener(seconds timeout) const {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (; std::chrono::steady_clock::now() < give_up; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
      if (jack_port_connected(out_) > 0) return true;
    }
    return false;
  }

 private:
  jack_client_t* client_;
  jack_port_t* out_;
};

// A test process that holds a server and is then killed with SIGKILL, as
// ctest kills a test at its timeout: its server dies with it and leaves its
// entry in JACK's registry.
class DoomedHolder {
 public:
  DoomedHolder() {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("no pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
      close(ends[0]);
      std::string said;
      try {
        const JackServer server;
        said = server.Name();
        if (write(ends[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) _exit(1);
        close(ends[1]);
        pause();
      } catch (const std::exception& error) {
        said = std::string("failed: ") + error.what();
        if (write(ends[1], said.data(), said.size()) < 0) _exit(1);
      }
      _exit(1);
    }
    close(ends[1]);
    std::array<char, 4096> text{};
    std::size_t size = 0;
    for (ssize_t got; size < text.size() && (got = read(ends[0], text.data() + size, text.size() - size)) > 0;) {
      size += static_cast<std::size_t>(got);
      if (Contains(std::string(text.data(), size), "orvanel-test-")) break;
    }
    close(ends[0]);
    said_ = std::string(text.data(), size);
  }
  ~DoomedHolder() { Kill(); }
  DoomedHolder(const DoomedHolder&) = delete;
  DoomedHolder& operator=(const DoomedHolder&) = delete;

  // The name of its server, or why it has none.
  const std::string& Said() const { return said_; }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string said_;
};

// Eight servers killed, two at a time: with a name of its own for each, they
// would fill JACK's registry and no server would start after them.
TEST(JackServers, EightKilledLeaveRoomForTheNext) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    DoomedHolder first;
    DoomedHolder second;
    EXPECT_TRUE(first.Said().starts_with("orvanel-test-")) << first.Said();
    EXPECT_TRUE(second.Said().starts_with("orvanel-test-")) << second.Said();
    EXPECT_NE(first.Said(), second.Said());
    first.Kill();
    second.Kill();
  }
  // Two at once again, so that both names' dead entries are taken over and
  // left clean; each server answers a client.
  const JackServer first;
  {
    const Client client("first-client");
    EXPECT_EQ(std::getenv("JACK_DEFAULT_SERVER"), first.Name());
  }
  const JackServer second;
  EXPECT_NE(first.Name(), second.Name());
  const Client client("second-client");
}

// The core's pattern, and whether cores may be dumped at all.
[[maybe_unused]] std::string CorePattern() {
  std::ifstream in("/proc/sys/kernel/core_pattern");
  std::string pattern;
  std::getline(in, pattern);
  return pattern;
}

[[maybe_unused]] bool CoresAllowed() {
  rlimit limit{};
  return getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_max != 0;
}

TEST(Crashes, ACrashOfOrvanelBankFailsTheTestWithWhatItLeft) {
  const JackServer server;
  const Client instrument("instrument");
  const TempFolder folder;
  ToolProcess receive(ORVANEL_BANK_TOOL, {"receive", folder / "backup.syx", "--port", "instrument:out"}, folder);
  ASSERT_TRUE(instrument.WaitForListener(seconds(10))) << receive.ErrSoFar();
  receive.Signal(SIGSEGV);
  ::testing::TestPartResultArray failures;
  {
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    receive.Wait();
  }
  ASSERT_EQ(failures.size(), 1);
  const std::string report = failures.GetTestPartResult(0).message();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own handler reports the fault, with its stack.
  EXPECT_TRUE(Contains(report, "ERROR: AddressSanitizer: SEGV")) << report;
#else
  EXPECT_TRUE(Contains(report, "orvanel-bank (process ")) << report;
  EXPECT_TRUE(Contains(report, "crashed: Segmentation fault")) << report;
  const std::string pattern = CorePattern();
  if (!CoresAllowed()) {
    EXPECT_TRUE(Contains(report, "left no core")) << report;
  } else if (pattern.starts_with("|")) {
    EXPECT_TRUE(Contains(report, "the system's core handler took its core")) << report;
  } else if (!pattern.starts_with("/") && !Contains(pattern, "%")) {
    // Debian's default: beside the tests, in cores/, with gdb's backtrace.
    const std::size_t start = report.find("its core: ");
    const std::size_t end = report.find(", and its backtrace beside it:\n");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << report;
    const std::filesystem::path core = report.substr(start + 10, end - start - 10);
    EXPECT_EQ(core.parent_path(), std::filesystem::current_path() / "cores");
    EXPECT_TRUE(std::filesystem::is_regular_file(core)) << core;
    const std::string backtrace = TextOf(core.string() + ".backtrace");
    EXPECT_TRUE(Contains(backtrace, "#0 ")) << backtrace;
    EXPECT_TRUE(Contains(backtrace, " in main ")) << backtrace;
    EXPECT_TRUE(Contains(report, backtrace)) << report;
    std::filesystem::remove(core);
    std::filesystem::remove(core.string() + ".backtrace");
  }
#endif
}

}  // namespace
}  // namespace orvanel
