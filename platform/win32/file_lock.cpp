#include "runtime/file_lock.h"

#include <windows.h>

#include <thread>

#include "platform/win32/extended_path.h"
#include "platform/win32/system_message.h"
#include "platform/win32/utf16.h"

namespace orvanel {
namespace {

constexpr std::chrono::milliseconds LookAgain{5};
// The longest name NTFS and FAT take, in UTF-16 units.
constexpr std::size_t LongestName = 255;

// "NAME.lock"; NAME cut short, never between the halves of a surrogate pair,
// where the whole would not fit, in UTF-16 units or, under Wine, whose
// files are Linux's, in UTF-8 bytes. Every process finds the same.
std::wstring LockName(const std::wstring& name) {
  const std::wstring tail = L".lock";
  std::size_t keep = std::min(name.size(), LongestName - tail.size());
  while (keep > 0 &&
         ((name[keep] >= 0xDC00 && name[keep] <= 0xDFFF) || Utf8(name.substr(0, keep) + tail).size() > LongestName)) {
    --keep;
  }
  return name.substr(0, keep) + tail;
}

}  // namespace

// The lock is open for as long as it is held, and marked to go when its
// handle closes: whoever closes it, the program or Windows for a program
// that ended in any way.
struct FileLock::Native {
  ~Native() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }

  // Makes the lock, or finds it there; any other failure raises.
  bool Make() {
    handle = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return true;
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS) return false;
    // One whose holder has just closed it is refused until it has gone.
    if (code == ERROR_ACCESS_DENIED && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    throw EInOutError(static_cast<int>(code), SystemMessage(code));
  }

  std::wstring path;
  HANDLE handle = INVALID_HANDLE_VALUE;
};

FileLock::FileLock(const std::string& path) : native_(std::make_unique<Native>()) {
  Native& lock = *native_;
  const std::wstring given = Utf16(path);
  const std::size_t name = given.find_last_of(L"/\\") + 1;  // 0 where there is no folder
  const std::wstring lock_path = given.substr(0, name) + LockName(given.substr(name));
  lock.path = ExtendedPath(lock_path);
  const auto until = std::chrono::steady_clock::now() + LockWait;
  while (!lock.Make()) {
    if (std::chrono::steady_clock::now() >= until) {
      throw LockHeldError(EInOutError(ERROR_FILE_EXISTS, SystemMessage(ERROR_FILE_EXISTS)), Utf8(lock_path));
    }
    std::this_thread::sleep_for(LookAgain);
  }
}

FileLock::~FileLock() = default;

}  // namespace orvanel
