#include "runtime/whole_file.h"

#include <algorithm>
#include <windows.h>

#include "platform/win32/file_calls.h"
#include "platform/win32/system_message.h"
#include "platform/win32/utf16.h"
#include "runtime/in_out_error.h"

namespace orvanel {
namespace {

// The temporary file: hidden beside the target, removed unless it was moved
// into place. Its calls go through the same seam as OutputFile's, so that a
// test can fill the disk.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    const std::size_t slash = target.find_last_of("/\\");
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    for (int attempt = 0;; ++attempt) {
      path_ = Utf16(target.substr(0, name) + "." + target.substr(name) + "." +
                    std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".part");
      handle_ = ActiveFileCalls().create(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN,
                                         nullptr);
      if (handle_ != INVALID_HANDLE_VALUE) return;
      if (GetLastError() != ERROR_FILE_EXISTS || attempt == 99) {
        path_.clear();
        throw LastSystemError();
      }
    }
  }
  ~TemporaryFile() {
    if (handle_ != INVALID_HANDLE_VALUE) ActiveFileCalls().close(handle_);
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      DWORD written = 0;
      const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30U));
      if (!ActiveFileCalls().write(handle_, bytes.data(), wanted, &written, nullptr)) throw LastSystemError();
      if (written == 0) throw EInOutError(DiskFullCode);
      bytes = bytes.subspan(written);
    }
  }

  void FlushAndClose() {
    if (!FlushFileBuffers(handle_)) throw LastSystemError();
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!ActiveFileCalls().close(handle)) throw LastSystemError();
  }

  void MoveTo(const std::string& target, CreateMode mode) {
    // The rename is the one step in which the file appears, or replaces the
    // one there; the hidden attribute goes first, so that it appears as any
    // other file does.
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    const DWORD replace = mode == CreateMode::Replace ? MOVEFILE_REPLACE_EXISTING : 0;
    if (!MoveFileExW(path_.c_str(), Utf16(target).c_str(), MOVEFILE_WRITE_THROUGH | replace)) {
      // The file that is there already, in the words CreateFileW uses for it.
      if (GetLastError() == ERROR_ALREADY_EXISTS) throw EInOutError(FileExistsCode, SystemMessage(ERROR_FILE_EXISTS));
      throw LastSystemError();
    }
    path_.clear();
  }

 private:
  std::wstring path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, CreateMode mode) {
  TemporaryFile temporary(path);
  temporary.Write(bytes);
  temporary.FlushAndClose();
  temporary.MoveTo(path, mode);
}

}  // namespace orvanel
