// What the commands stand on, on POSIX: Ctrl-C as a request, and a file that
// appears whole or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/posix/file_calls.h"
#include "runtime/in_out_error.h"
#include "runtime/interrupts.h"
#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace orvanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = Interrupts::Clock;
using std::chrono::milliseconds;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

std::vector<std::string> FileNames(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int CodeOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const EInOutError& error) {
    return error.ErrorCode();
  }
  return 0;
}

TEST(WholeFile, AppearsUnderItsNameOnlyWholeAndReplacesOnlyWhenAsked) {
  TempFolder folder;
  const std::string path = folder / "backup.syx";
  WriteWholeFile(path, Bytes{1, 2, 3}, CreateMode::New);
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));

  EXPECT_EQ(CodeOf([&] { WriteWholeFile(path, Bytes{4, 5}, CreateMode::New); }), FileExistsCode);
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
  WriteWholeFile(path, Bytes{4, 5}, CreateMode::Replace);
  EXPECT_EQ(ReadBytes(path), (Bytes{4, 5}));

  // A folder that is not there: "Invalid filename", as the writer says it.
  EXPECT_EQ(CodeOf([&] { WriteWholeFile(folder / "missing/backup.syx", Bytes{1}, CreateMode::New); }), 3);
  // No temporary file is left behind, whatever happened.
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{"backup.syx"});
}

TEST(WholeFile, LeavesWhatIsThereAsItWasWhenTheRenameFails) {
  TempFolder folder;
  const std::string path = folder / "backup.syx";
  std::filesystem::create_directory(path);
  WriteBytes(path + "/inside", {9, 9});
  EXPECT_EQ(CodeOf([&] { WriteWholeFile(path, Bytes{1}, CreateMode::Replace); }), 5);  // "File access denied"
  EXPECT_EQ(ReadBytes(path + "/inside"), (Bytes{9, 9}));
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{"backup.syx"});
}

// The disk fills half way through: a short write, then ENOSPC.
ssize_t FillingWrite(int fd, const void* data, size_t size) {
  static int calls = 0;
  if (++calls % 2 == 1) return ::write(fd, data, size / 2);
  errno = ENOSPC;
  return -1;
}

TEST(WholeFile, AFullDiskLeavesWhatWasThereAndNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder / "backup.syx";
  WriteBytes(path, {1, 2, 3});
  const FileCalls saved = ActiveFileCalls();
  ActiveFileCalls().write = FillingWrite;
  std::string said;
  const int code = CodeOf([&] {
    try {
      WriteWholeFile(path, Bytes(25536, 4), CreateMode::Replace);
    } catch (const EInOutError& error) {
      said = error.SystemText();
      throw;
    }
  });
  ActiveFileCalls() = saved;
  EXPECT_EQ(code, 112);
  EXPECT_EQ(said, "No space left on device");
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{"backup.syx"});
}

// A file system without unnamed files (O_TMPFILE), as some are.
int OpenWithoutUnnamedFiles(int folder, const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return ::openat(folder, path, flags, mode);
}

// Swaps the file calls' openat for one test.
class OpenAt {
 public:
  explicit OpenAt(decltype(FileCalls::openat) call) : saved_(ActiveFileCalls().openat) {
    ActiveFileCalls().openat = call;
  }
  ~OpenAt() { ActiveFileCalls().openat = saved_; }
  OpenAt(const OpenAt&) = delete;
  OpenAt& operator=(const OpenAt&) = delete;

 private:
  decltype(FileCalls::openat) saved_;
};

// Made ready and then given up, as receive gives up a file when nothing came:
// nothing is left, whatever kind of temporary file it was.
TEST(WholeFile, AFileMadeReadyAndNeverWrittenLeavesNothing) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    const OpenAt open_at(unnamed ? ActiveFileCalls().openat : OpenWithoutUnnamedFiles);
    TempFolder folder;
    WriteBytes(folder / "old.syx", {1, 2});
    {
      WholeFile ready(folder / "new.syx", CreateMode::New);
      WholeFile replacing(folder / "old.syx", CreateMode::Replace);
      EXPECT_EQ(FileNames(folder).size(), unnamed ? 1U : 3U);  // the named ones hidden beside
    }
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"old.syx"});
    EXPECT_EQ(ReadBytes(folder / "old.syx"), (Bytes{1, 2}));
    WholeFile written(folder / "new.syx", CreateMode::New);
    written.Write(Bytes{3});
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"new.syx", "old.syx"}));
    EXPECT_EQ(CodeOf([&] { written.Write(Bytes{4}); }), CloseFailedCode);  // once only
  }
}

// Every name it would try is taken, on a file system without unnamed files:
// the temporary file is at fault, and says so, never that the target is
// there.
TEST(WholeFile, EveryTemporaryNameTakenIsAFailureOfTheTemporaryFile) {
  const OpenAt open_at(OpenWithoutUnnamedFiles);
  TempFolder folder;
  for (int attempt = 0; attempt < 100; ++attempt) {
    WriteBytes(folder / (".new.syx." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part"), {0});
  }
  try {
    WriteWholeFile(folder / "new.syx", Bytes{1}, CreateMode::New);
    ADD_FAILURE() << "written";
  } catch (const TemporaryFileError& error) {
    EXPECT_EQ(error.SystemText(), "every name it tries there is taken");
    EXPECT_EQ(error.Folder(), folder.Path().string());
  }
  EXPECT_EQ(FileNames(folder).size(), 100U);
}

void (*HandlerOf(int number))(int) {
  struct sigaction action = {};
  sigaction(number, nullptr, &action);
  return action.sa_handler;
}

// receive makes its file ready, then listens under Interrupts: Ctrl-C is the
// command's while it listens, and every signal is as it was once both end.
TEST(WholeFile, LeavesCtrlCToInterruptsAndGivesEverySignalBack) {
  TempFolder folder;
  const int ending[] = {SIGINT, SIGTERM, SIGHUP};
  {
    WholeFile file(folder / "backup.syx", CreateMode::New);
    const auto own = HandlerOf(SIGTERM);
    EXPECT_NE(own, SIG_DFL);
    for (const int number : ending) EXPECT_EQ(HandlerOf(number), own) << number;
    EXPECT_EQ(HandlerOf(SIGXFSZ), SIG_IGN);  // a short write, told as "File too large"
    {
      Interrupts interrupts;
      EXPECT_NE(HandlerOf(SIGINT), own);
      EXPECT_EQ(HandlerOf(SIGTERM), own);
      WholeFile inside(folder / "second.syx", CreateMode::New);
      EXPECT_NE(HandlerOf(SIGINT), own);
    }
    EXPECT_EQ(HandlerOf(SIGINT), own);
  }
  for (const int number : ending) EXPECT_EQ(HandlerOf(number), SIG_DFL) << number;
  EXPECT_EQ(HandlerOf(SIGXFSZ), SIG_DFL);
  // One the program ignores stays ignored.
  std::signal(SIGHUP, SIG_IGN);
  {
    WholeFile file(folder / "backup.syx", CreateMode::New);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  }
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  std::signal(SIGHUP, SIG_DFL);
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{});
}

TEST(Interrupts, CtrlCEndsASleepAtOnceAndIsNoKill) {
  Interrupts interrupts;
  const Clock::time_point start = Clock::now();
  std::thread presser([] {
    std::this_thread::sleep_for(milliseconds(100));
    kill(getpid(), SIGINT);  // to the process, as a terminal sends it
  });
  EXPECT_FALSE(interrupts.SleepUntil(start + std::chrono::seconds(20)));
  presser.join();
  EXPECT_TRUE(interrupts.Interrupted());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(interrupts.Wait(nullptr, start), Interrupts::Wake::Interrupted);  // it stays pressed
}

TEST(Interrupts, SleepsUntilTheDeadlineAndWakesForAReadableDescriptor) {
  Interrupts interrupts;
  for (const milliseconds wait : {milliseconds(0), milliseconds(1), milliseconds(30)}) {
    const Clock::time_point deadline = Clock::now() + wait;
    EXPECT_TRUE(interrupts.SleepUntil(deadline));
    EXPECT_GE(Clock::now(), deadline);
  }
  WakeSignal signal;
  EXPECT_EQ(interrupts.Wait(&signal, Clock::now() + milliseconds(10)), Interrupts::Wake::Deadline);
  std::thread waker([&] {
    std::this_thread::sleep_for(milliseconds(50));
    signal.Raise();
  });
  EXPECT_EQ(interrupts.Wait(&signal, std::nullopt), Interrupts::Wake::Ready);
  waker.join();
  signal.Clear();
  EXPECT_EQ(interrupts.Wait(&signal, Clock::now()), Interrupts::Wake::Deadline);
  EXPECT_FALSE(interrupts.Interrupted());
}

TEST(Interrupts, GivesBackTheDefaultCtrlCWhenItEnds) {
  { Interrupts interrupts; }
  struct sigaction action = {};
  sigaction(SIGINT, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  EXPECT_EQ(sigismember(&mask, SIGINT), 0);
}

}  // namespace
}  // namespace orvanel
