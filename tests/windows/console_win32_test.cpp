// What the MIDI commands stand on, on Windows: Ctrl-C as a request that a
// wait takes, waits that end on time and never early, and a file that
// appears whole or not at all.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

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

// Made ready and then given up, as receive gives up a file when nothing came:
// nothing is left.
TEST(WholeFile, AFileMadeReadyAndNeverWrittenLeavesNothing) {
  TempFolder folder;
  WriteBytes(folder / "old.syx", {1, 2});
  {
    WholeFile ready(folder / "new.syx", CreateMode::New);
    WholeFile replacing(folder / "old.syx", CreateMode::Replace);
  }
  EXPECT_EQ(FileNames(folder), std::vector<std::string>{"old.syx"});
  EXPECT_EQ(ReadBytes(folder / "old.syx"), (Bytes{1, 2}));
  WholeFile written(folder / "new.syx", CreateMode::New);
  written.Write(Bytes{3});
  EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"new.syx", "old.syx"}));
  EXPECT_EQ(GetFileAttributesW(Utf8Path(folder / "new.syx").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U);
}

// Any name Windows takes, up to 255 units of UTF-16, has a temporary name
// too, cut to fit, wherever the folder is.
TEST(WholeFile, AnyNameWindowsTakesCanBeWritten) {
  TempFolder folder;
  std::string greek;  // 127 units of UTF-16, and 254 bytes of UTF-8: as long as Wine's Linux files take
  for (int i = 0; i < 127; ++i) greek += "Ω";
  for (const std::string& name : {std::string(244, 'a'), std::string(255, 'b'), greek}) {
    SCOPED_TRACE(name.size());
    WriteWholeFile(folder / name, Bytes{1}, CreateMode::New);
    WriteWholeFile(folder / name, Bytes{2}, CreateMode::Replace);
    EXPECT_EQ(ReadBytes(folder / name), Bytes{2});
    // By a relative name too, whose temporary file's whole path is made.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    WriteWholeFile(name, Bytes{3}, CreateMode::Replace);
    std::filesystem::current_path(before);
    EXPECT_EQ(ReadBytes(folder / name), Bytes{3});
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{name});
    std::filesystem::remove(Utf8Path(folder / name));
  }
  EXPECT_EQ(CodeOf([&] { WriteWholeFile(folder / std::string(256, 'c'), Bytes{1}, CreateMode::New); }),
            ERROR_FILENAME_EXCED_RANGE);
  EXPECT_TRUE(FileNames(folder).empty());
}

// Every name it would try is taken: the temporary file is at fault, and says
// so, never that the target is there.
TEST(WholeFile, EveryTemporaryNameTakenIsAFailureOfTheTemporaryFile) {
  TempFolder folder;
  for (int attempt = 0; attempt < 100; ++attempt) {
    WriteBytes(folder / (".new.syx." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".part"),
               {0});
  }
  try {
    WriteWholeFile(folder / "new.syx", Bytes{1}, CreateMode::New);
    ADD_FAILURE() << "written";
  } catch (const TemporaryFileError& error) {
    EXPECT_EQ(error.SystemText(), "every name it tries there is taken");
    EXPECT_EQ(Utf8Path(error.Folder()), folder.Path());
  }
  EXPECT_EQ(FileNames(folder).size(), 100U);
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
