// What the MIDI commands stand on, on Windows: Ctrl-C as a request that a
// wait takes, waits that end on time and never early, and a file that
// appears whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <windows.h>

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
using testing::Utf8Path;
using testing::WriteBytes;

std::vector<std::string> FileNames(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.push_back(testing::Utf8(entry.path().filename()));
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

// Ctrl-C as Windows delivers it: a new thread that runs the console's
// handlers.
void PressCtrlC() {
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  ASSERT_NE(routine, nullptr);
  const HANDLE thread = CreateThread(nullptr, 0, routine, reinterpret_cast<void*>(CTRL_C_EVENT), 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

TEST(WholeFile, AppearsUnderItsNameOnlyWholeAndReplacesOnlyWhenAsked) {
  TempFolder folder;
  const std::string path = folder / "Ωmega backup.syx";
  WriteWholeFile(path, Bytes{1, 2, 3}, CreateMode::New);
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));

  EXPECT_EQ(CodeOf([&] { WriteWholeFile(path, Bytes{4, 5}, CreateMode::New); }), FileExistsCode);
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
  WriteWholeFile(path, Bytes{4, 5}, CreateMode::Replace);
  EXPECT_EQ(ReadBytes(path), (Bytes{4, 5}));
  // Neither hidden nor read-only: the file as any other.
  EXPECT_EQ(GetFileAttributesW(Utf8Path(path).c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0U);

  // A folder that is not there: Windows' own code, "Invalid filename".
  EXPECT_EQ(CodeOf([&] { WriteWholeFile(folder / "missing/backup.syx", Bytes{1}, CreateMode::New); }),
            ERROR_PATH_NOT_FOUND);
  // No temporary file is left behind, whatever happened.
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{"Ωmega backup.syx"});
}

TEST(WholeFile, LeavesWhatIsThereAsItWasWhenTheMoveFails) {
  TempFolder folder;
  const std::string path = folder / "backup.syx";
  std::filesystem::create_directory(Utf8Path(path));
  WriteBytes(path + "/inside", {9, 9});
  EXPECT_EQ(CodeOf([&] { WriteWholeFile(path, Bytes{1}, CreateMode::Replace); }), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadBytes(path + "/inside"), (Bytes{9, 9}));
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{"backup.syx"});
}

TEST(Interrupts, CtrlCEndsASleepAtOnceAndIsNoKill) {
  Interrupts interrupts;
  const Clock::time_point start = Clock::now();
  std::thread presser([] {
    std::this_thread::sleep_for(milliseconds(100));
    PressCtrlC();
  });
  EXPECT_FALSE(interrupts.SleepUntil(start + std::chrono::seconds(20)));
  presser.join();
  EXPECT_TRUE(interrupts.Interrupted());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(interrupts.Wait(nullptr, start), Interrupts::Wake::Interrupted);  // it stays pressed
}

TEST(Interrupts, ANewOneStartsUnpressed) {
  {
    Interrupts interrupts;
    PressCtrlC();
    EXPECT_TRUE(interrupts.Interrupted());
  }
  Interrupts interrupts;
  EXPECT_FALSE(interrupts.Interrupted());
  EXPECT_TRUE(interrupts.SleepUntil(Clock::now() + milliseconds(1)));
}

TEST(Interrupts, SleepsUntilTheDeadlineNeverLessAndWakesForASignal) {
  Interrupts interrupts;
  // Below the system's tick of 15.6 ms, and across it.
  for (const int micros : {0, 300, 2'500, 30'000}) {
    const std::chrono::microseconds wait(micros);
    const Clock::time_point deadline = Clock::now() + wait;
    EXPECT_TRUE(interrupts.SleepUntil(deadline));
    EXPECT_GE(Clock::now(), deadline) << wait.count();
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

}  // namespace
}  // namespace orvanel
