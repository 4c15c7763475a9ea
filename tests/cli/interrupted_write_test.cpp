// A write stopped half way: by a signal, by a limit on the file's size, by
// memory that runs out. Whatever stood under the name stays as it was, no
// temporary file is left behind, and the program ends as it should.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "bank/dt1_message.h"
#include "support/bank_tool_run.h"
#include "support/file_call_shim.h"
#include "support/tool_process.h"

namespace orvanel {
namespace {

using testing::BankTool;
using testing::Bytes;
using testing::ReadBytes;
using testing::RunSetup;
using testing::TemporaryKind;
using testing::ToolRun;
using testing::WriteBytes;

std::set<std::string> FileNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class InterruptedWrite : public BankTool {
 protected:
  // generate into the folder "w", a new file or in place of one there; the
  // outputs go beside it.
  ToolRun Generate(bool force, const RunSetup& setup) {
    std::filesystem::remove_all(Path("w"));
    std::filesystem::create_directory(Path("w"));
    if (force) WriteBytes(Path("w/bank.syx"), Old);
    std::vector<std::string> arguments = {"generate", Path("w/bank.syx"), "--seed", "8"};
    if (force) arguments.push_back("--force");
    return testing::ToolProcess(ORVANEL_BANK_TOOL, arguments, folder, setup).Wait();
  }

  // What stood there stays, and nothing else is there.
  void ExpectAsItWas(bool force) {
    if (force) {
      EXPECT_EQ(ReadBytes(Path("w/bank.syx")), Old);
      EXPECT_EQ(FileNames(Path("w")), std::set<std::string>{"bank.syx"});
    } else {
      EXPECT_EQ(FileNames(Path("w")), std::set<std::string>{});
    }
  }

  const Bytes Old = {1, 2, 3};
};

// The signal comes as the file is flushed to the disk: the temporary file is
// whole, and not in place.
TEST_F(InterruptedWrite, ASignalRemovesTheTemporaryFileAndEndsTheProgramAsItWould) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const TemporaryKind& kind :
         testing::BothTemporaryKinds({"ORVANEL_SHIM_SIGNAL_AT_FSYNC=" + std::to_string(signal)})) {
      for (const bool force : {false, true}) {
        SCOPED_TRACE(std::string(strsignal(signal)) + ", " + kind.name + (force ? ", --force" : ""));
        const ToolRun run = Generate(force, kind.setup);
        EXPECT_EQ(run.exit_code, -signal) << run.err;
        EXPECT_EQ(run.out, "");
        ExpectAsItWas(force);
      }
    }
  }
  // Nothing can catch SIGKILL: an unnamed file is gone with the process, the
  // lock stays. The next write says what to do of it, and is done once the
  // lock is removed.
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "SIGKILL, --force" : "SIGKILL");
    const ToolRun run = Generate(force, testing::WithShim({"ORVANEL_SHIM_SIGNAL_AT_FSYNC=" + std::to_string(SIGKILL)}));
    EXPECT_EQ(run.exit_code, -SIGKILL);
    const std::string lock = Path("w/bank.syx.lock");
    ASSERT_TRUE(std::filesystem::exists(lock));
    std::filesystem::remove(lock);
    ExpectAsItWas(force);
    if (force) continue;
    WriteBytes(lock, {});
    const ToolRun refused =
        testing::ToolProcess(ORVANEL_BANK_TOOL, {"generate", Path("w/bank.syx"), "--seed", "8"}, folder).Wait();
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "orvanel-bank: " + Path("w/bank.syx") + ": locked by " + lock +
                               ": another orvanel-bank is writing it, or one that was killed left the lock behind; "
                               "if none is running, remove " +
                               lock + " and try again\n");
    EXPECT_EQ(FileNames(Path("w")), std::set<std::string>{"bank.syx.lock"});
  }
  // Where the signal is ignored (nohup), it stays ignored: the file is written.
  RunSetup ignored = testing::WithShim({"ORVANEL_SHIM_SIGNAL_AT_FSYNC=" + std::to_string(SIGHUP)});
  const ToolRun run = [&] {
    const auto before = std::signal(SIGHUP, SIG_IGN);  // inherited through exec
    const ToolRun ended = Generate(true, ignored);
    std::signal(SIGHUP, before);
    return ended;
  }();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadBytes(Path("w/bank.syx")), testing::FileOf(testing::SeededBank(8), Path("expected.syx")));
}

// ulimit -f: the write fails as any other, in the system's words.
TEST_F(InterruptedWrite, AFileSizeLimitIsAFileTooLargeAndLeavesNoTemporaryFile) {
  for (TemporaryKind kind : testing::BothTemporaryKinds()) {
    kind.setup.soft_limits.emplace_back(RLIMIT_FSIZE, 10240);
    for (const bool force : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (force ? ", --force" : ""));
      const ToolRun run = Generate(force, kind.setup);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.err, "orvanel-bank: " + Path("w/bank.syx") + ": File too large\n");
      EXPECT_EQ(run.out, "");
      ExpectAsItWas(force);
    }
  }
}

// Every address written ten times over, 256 bytes a message: 22 MB, more
// than the program may hold under the limits below.
Bytes EveryAddressTenTimes() {
  const Bytes once = Dt1Messages(0, Bytes(AddressSpaceSize, 0x2A));
  Bytes file;
  file.reserve(10 * once.size());
  for (int pass = 0; pass < 10; ++pass) file.insert(file.end(), once.begin(), once.end());
  return file;
}

TEST_F(InterruptedWrite, MemoryThatRunsOutIsSaidAndLeavesNoFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than the limits give";
#endif
  const std::string file = Path("every address ten times.syx");
  WriteBytes(file, EveryAddressTenTimes());
  std::filesystem::create_directory(Path("w"));
  struct Case {
    std::vector<std::string> arguments;
    rlim_t address_space;  // as ulimit -v counts it, in KiB; start-up takes about 15 MB
  };
  const Case cases[] = {
      {{"export", file, Path("w/out.mid")}, 40000},
      {{"send", file, "--yes", "--port", "none"}, 40000},
      {{"check", file}, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const ToolRun run =
        testing::ToolProcess(ORVANEL_BANK_TOOL, c.arguments, folder, {{}, {{RLIMIT_AS, c.address_space * 1024}}})
            .Wait();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "orvanel-bank: out of memory\n");
    EXPECT_EQ(FileNames(Path("w")), std::set<std::string>{});
  }
}

}  // namespace
}  // namespace orvanel
