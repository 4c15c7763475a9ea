#include "runtime/file_lock.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <thread>

#include "platform/posix/removal_on_signal.h"
#include "platform/posix/system_error.h"

namespace orvanel {
namespace {

constexpr std::chrono::milliseconds LookAgain{5};

// The longest name the folder's file system takes.
std::size_t LongestName(int folder) {
  struct statfs about = {};
  if (fstatfs(folder, &about) != 0 || about.f_namelen <= 0) return NAME_MAX;
  return std::min<std::size_t>(static_cast<std::size_t>(about.f_namelen), NAME_MAX);
}

// "NAME.lock"; NAME cut short, never in the middle of a UTF-8 character,
// where the whole would not fit `longest`. Every process finds the same.
std::string LockName(const std::string& name, std::size_t longest) {
  constexpr std::string_view Tail = ".lock";
  std::size_t keep = name.size();
  if (keep + Tail.size() > longest) {
    keep = longest - Tail.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0U) == 0x80U) --keep;
  }
  return name.substr(0, keep).append(Tail);
}

}  // namespace

struct FileLock::Native {
  ~Native() {
    if (made) {
      const SignalsHeld held;
      unlinkat(folder, name.c_str(), 0);
      removal.Forget();
    }
    if (folder >= 0) close(folder);
  }

  // Makes the lock, or finds it there; any other failure raises.
  bool Make() {
    int fd;
    {
      // A signal finds the lock either not made or known to be removed.
      const SignalsHeld held;
      fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        removal.Remember(folder, name);
        made = true;
      }
    }
    if (fd >= 0) {
      close(fd);
      return true;
    }
    if (errno != EEXIST) throw SystemError(errno);
    return false;
  }

  int folder = -1;  // open as a path, for every call by name in it
  std::string name;
  bool made = false;
  SignalRemoval removal;
};

FileLock::FileLock(const std::string& path) : native_(std::make_unique<Native>()) {
  Native& lock = *native_;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  lock.folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (lock.folder < 0) throw SystemError(errno);
  lock.name = LockName(slash == std::string::npos ? path : path.substr(slash + 1), LongestName(lock.folder));
  const auto until = std::chrono::steady_clock::now() + LockWait;
  while (!lock.Make()) {
    if (std::chrono::steady_clock::now() >= until) {
      throw LockHeldError(SystemError(EEXIST), path.substr(0, slash + 1) + lock.name);
    }
    std::this_thread::sleep_for(LookAgain);
  }
}

FileLock::~FileLock() = default;

}  // namespace orvanel
