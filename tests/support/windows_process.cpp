/*
 * Starts a program with CreateProcessW while the test goes on, building its command line from
 * UTF-8 arguments converted to UTF-16 and quoted one by one, with standard input read from NUL and
 * both outputs written to files through inheritable handles. When the start fails, the constructor
 * keeps Windows' explanation in place of a process handle, and Wait then returns exit code -1 with
 * that text. Interrupt delivers Ctrl-C through a thread created in the child. The destructor ends
 * any process that Wait has not collected. Both output files are read back with CR LF turned into
 * LF.
 */
#include "support/windows_process.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "platform/win32/system_message.h"
#include "platform/win32/utf16.h"
#include "support/temp_folder.h"

namespace orvanel::testing {
namespace {

// One argument as the C runtime's command-line parser reads it back:
// quoted when it holds blanks or quotes, with the backslashes before a quote
// doubled.
std::wstring Quoted(const std::wstring& argument) {
  // A non-empty argument with no blank, tab, newline, vertical tab or quote passes unchanged. An
  // empty one becomes "" so that it still counts as an argument.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A run of backslashes is doubled only before a quote, plus one more to escape that quote, and
    // is kept as it is anywhere else. For example, a\"b becomes "a\\\"b", which the parser reads
    // back as a\"b.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    quoted.push_back(c);
    backslashes = 0;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

// Owns one handle and closes it at the end of its scope. Both INVALID_HANDLE_VALUE, which
// CreateFileW returns on failure, and null are skipped.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// bInheritHandle TRUE, together with CreateProcessW's inherit flag, gives the child copies of the
// handles made with these attributes.
SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};

HANDLE InheritedOutput(const std::string& path) {
  // CREATE_ALWAYS empties a file left from an earlier run. Sharing read and write lets ErrSoFar
  // read the file while the child still writes to it.
  return CreateFileW(Utf16(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The console's line ends back to "\n".
std::string Text(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only a CR directly followed by LF is dropped; a lone CR is kept.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(static_cast<char>(bytes[i]));
  }
  return text;
}

}  // namespace

WindowsProcess::WindowsProcess(const std::string& program, const std::vector<std::string>& arguments,
                               std::string out_path, std::string err_path)
    : out_path_(std::move(out_path)), err_path_(std::move(err_path)) {
  std::wstring command_line = Quoted(Utf16(program));
  for (const std::string& argument : arguments) command_line += L" " + Quoted(Utf16(argument));
  // These three handles close when the constructor returns. The child keeps its own inherited
  // copies.
  const Handle in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  const Handle out(InheritedOutput(out_path_));
  const Handle err(InheritedOutput(err_path_));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    const DWORD code = GetLastError();
    not_started_ = "cannot start " + program + ": CreateProcessW failed with error " + std::to_string(code) + ", " +
                   SystemMessage(code);
    ADD_FAILURE() << not_started_;
    return;
  }
  // Only the process handle is needed to wait, interrupt or terminate.
  CloseHandle(process.hThread);
  process_ = process.hProcess;
}

WindowsProcess::~WindowsProcess() {
  if (process_ == nullptr) return;
  // A program still running is ended with exit code 1, and the wait makes sure it is gone before
  // its handle closes.
  TerminateProcess(process_, 1);
  WaitForSingleObject(process_, INFINITE);
  CloseHandle(process_);
}

void WindowsProcess::Interrupt() const {
  if (process_ == nullptr) return;
  // Windows runs a console's handlers in a thread at kernel32's CtrlRoutine,
  // which lies at the same address in every process.
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  ASSERT_NE(routine, nullptr) << "kernel32.dll has no CtrlRoutine";
  const Handle thread(CreateRemoteThread(process_, nullptr, 0, routine, reinterpret_cast<void*>(CTRL_C_EVENT), 0, nullptr));
  EXPECT_NE(thread.get(), nullptr) << "no Ctrl-C: " << SystemMessage(GetLastError());
}

std::string WindowsProcess::ErrSoFar() const { return Text(err_path_); }

ProgramRun WindowsProcess::Wait() {
  if (process_ == nullptr) return {-1, {}, not_started_};
  WaitForSingleObject(process_, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process_, &exit_code);
  CloseHandle(process_);
  // Nulled so that the destructor neither terminates nor closes it a second time.
  process_ = nullptr;
  return {static_cast<int>(exit_code), Text(out_path_), Text(err_path_)};
}

}  // namespace orvanel::testing
