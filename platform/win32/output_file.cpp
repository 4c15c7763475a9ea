/*
 * Creates or replaces a file through the Win32 calls held in the table that ActiveFileCalls
 * returns, so that a test can swap those calls. Write sends a span in one call, and Close ends the
 * handle once.
 */
#include "runtime/output_file.h"

#include <windows.h>

#include "platform/win32/file_calls.h"
#include "platform/win32/system_message.h"
#include "platform/win32/utf16.h"
#include "runtime/in_out_error.h"

namespace orvanel {
namespace {

// The shared code for an existing file must be the same as the code CreateFileW reports.
static_assert(FileExistsCode == ERROR_FILE_EXISTS);

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }


}  // namespace

FileCalls& ActiveFileCalls() {
  // Made on first use with the system's own calls; because a reference is returned, they can be
  // replaced.
  static FileCalls calls{::CreateFileW, ::WriteFile, ::CloseHandle};
  return calls;
}

OutputFile::OutputFile(const std::string& path, CreateMode mode)
    : handle_(reinterpret_cast<std::intptr_t>(
          ActiveFileCalls().create(Utf16(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   mode == CreateMode::New ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr))) {
  if (AsHandle(handle_) == INVALID_HANDLE_VALUE) throw LastSystemError();
}

OutputFile::~OutputFile() {
  // After Close the handle is invalid, so only a handle not yet closed is closed here.
  if (AsHandle(handle_) != INVALID_HANDLE_VALUE) ActiveFileCalls().close(AsHandle(handle_));
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  DWORD written = 0;
  if (!ActiveFileCalls().write(AsHandle(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                               nullptr)) {
    throw LastSystemError();
  }
  // A write that reports success yet writes fewer bytes counts as a full disk.
  if (written != bytes.size()) throw EInOutError(DiskFullCode);
}

void OutputFile::Close() {
  // A handle whose close fails is gone all the same: never closed twice.
  const HANDLE handle = AsHandle(handle_);
  handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  if (!ActiveFileCalls().close(handle)) throw EInOutError(CloseFailedCode);
}

}  // namespace orvanel
