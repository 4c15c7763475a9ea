// What the commands stand on, on POSIX: Ctrl-C as a request, and a file that
// appears whole or not at all.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <unistd.h>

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
