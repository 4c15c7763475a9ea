#include "runtime/whole_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/extended_path.h"
#include "platform/win32/file_calls.h"
#include "platform/win32/system_message.h"
#include "platform/win32/utf16.h"
#include "runtime/in_out_error.h"

namespace orvanel {
namespace {

constexpr int Attempts = 100;
// The longest name NTFS and FAT take, in UTF-16 units.
constexpr std::size_t LongestName = 255;

// ".NAME.PID-N.part", hidden beside the target; NAME is cut short, never
// between the halves of a surrogate pair, where the whole would not fit, so
// that any name the file system takes has a temporary name too. It fits in
// UTF-8 bytes as well: under Wine the files are Linux's, whose names count
// those.
std::wstring TemporaryName(const std::wstring& name, int attempt) {
  const std::wstring tail = L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".part";
  const auto whole = [&](std::size_t keep) { return L"." + name.substr(0, keep) + tail; };
  std::size_t keep = std::min(name.size(), LongestName - 1 - tail.size());
  while (keep > 0 && ((name[keep] >= 0xDC00 && name[keep] <= 0xDFFF) || Utf8(whole(keep)).size() > LongestName)) {
    --keep;
  }
  return whole(keep);
}

// The folder of `path`, as the user named it.
std::string FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? "." : Utf8(path.substr(0, slash));
}

// A file marked so goes when its last handle closes, whoever closes it:
// the program, or Windows for a program that Ctrl-C, a closed console or
// Task Manager ended.
bool DeleteOnClose(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition = {static_cast<BOOLEAN>(deleted)};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

// The temporary file: hidden beside the target, removed unless it was moved
// into place, by Windows too if the program ends before it could. Its calls
// go through the same seam as OutputFile's, so that a test can fill the disk.
struct WholeFile::Native {
  ~Native() {
    if (handle != INVALID_HANDLE_VALUE) ActiveFileCalls().close(handle);
    if (!path.empty()) DeleteFileW(path.c_str());
  }

  void Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      DWORD written = 0;
      const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30U));
      if (!ActiveFileCalls().write(handle, bytes.data(), wanted, &written, nullptr)) throw LastSystemError();
      if (written == 0) throw EInOutError(DiskFullCode);
      bytes = bytes.subspan(written);
    }
  }

  void FlushAndClose() {
    if (!FlushFileBuffers(handle)) throw LastSystemError();
    // Kept from here on, until it is moved into place or removed.
    if (!DeleteOnClose(handle, false)) throw LastSystemError();
    const HANDLE written = handle;
    handle = INVALID_HANDLE_VALUE;
    if (!ActiveFileCalls().close(written)) throw LastSystemError();
  }

  void MoveTo(const std::wstring& target) {
    // The rename is the one step in which the file appears, or replaces the
    // one there; the hidden attribute goes first, so that it appears as any
    // other file does.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    const DWORD replace = mode == CreateMode::Replace ? MOVEFILE_REPLACE_EXISTING : 0;
    if (!MoveFileExW(path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH | replace)) {
      // The file that is there already, in the words CreateFileW uses for it.
      if (GetLastError() == ERROR_ALREADY_EXISTS) throw EInOutError(FileExistsCode, SystemMessage(ERROR_FILE_EXISTS));
      throw LastSystemError();
    }
    path.clear();
  }

  CreateMode mode = CreateMode::New;
  std::wstring target;
  std::wstring path;  // of the temporary file, until it is moved into place
  HANDLE handle = INVALID_HANDLE_VALUE;
};

WholeFile::WholeFile(const std::string& path, CreateMode mode) : native_(std::make_unique<Native>()) {
  Native& file = *native_;
  file.mode = mode;
  const std::wstring given = Utf16(path);
  const std::size_t given_slash = given.find_last_of(L"/\\");
  // What the move would find out only once the bytes are written.
  if (given.size() - (given_slash == std::wstring::npos ? 0 : given_slash + 1) > LongestName) {
    throw EInOutError(ERROR_FILENAME_EXCED_RANGE, SystemMessage(ERROR_FILENAME_EXCED_RANGE));
  }
  file.target = ExtendedPath(given);
  const std::size_t name = file.target.find_last_of(L'\\') + 1;
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    file.path = file.target.substr(0, name) + TemporaryName(file.target.substr(name), attempt);
    file.handle = ActiveFileCalls().create(file.path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file.handle != INVALID_HANDLE_VALUE) {
      // A file system that cannot mark it leaves it to the program alone.
      DeleteOnClose(file.handle, true);
      return;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS) {
      file.path.clear();
      const EInOutError error(static_cast<int>(code), SystemMessage(code));
      // A new file refused in a folder that is there: the folder's doing.
      if (code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT) throw FolderRefusedError(error, FolderOf(given));
      throw error;
    }
  }
  file.path.clear();
  throw TemporaryFileError(EInOutError(FileExistsCode, "every name it tries there is taken"), FolderOf(given));
}

WholeFile::~WholeFile() = default;

void WholeFile::Write(std::span<const std::uint8_t> bytes) {
  Native& file = *native_;
  if (file.handle == INVALID_HANDLE_VALUE) throw EInOutError(CloseFailedCode);  // written once already
  file.Write(bytes);
  file.FlushAndClose();
  file.MoveTo(file.target);
}

}  // namespace orvanel
