#include "runtime/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/posix/file_calls.h"
#include "platform/posix/removal_on_signal.h"
#include "platform/posix/system_error.h"
#include "runtime/in_out_error.h"

namespace orvanel {
namespace {

constexpr int Attempts = 100;

[[noreturn]] void RaiseErrno() { throw SystemError(errno); }

// The longest name the folder's file system takes.
std::size_t LongestName(int folder) {
  struct statfs about = {};
  if (fstatfs(folder, &about) != 0 || about.f_namelen <= 0) return NAME_MAX;
  return std::min<std::size_t>(static_cast<std::size_t>(about.f_namelen), NAME_MAX);
}

// ".NAME.PID-N.part", hidden beside the target; NAME is cut short, never in
// the middle of a UTF-8 character, where the whole would not fit `longest`,
// so that any name the file system takes has a temporary name too.
std::string TemporaryName(const std::string& name, int attempt, std::size_t longest) {
  // Appended, not added: g++ 12 warns wrongly of overlap in "." + string.
  const std::string tail =
      std::string(".").append(std::to_string(getpid())).append("-").append(std::to_string(attempt)).append(".part");
  std::size_t keep = name.size();
  if (1 + keep + tail.size() > longest) {
    keep = longest > 1 + tail.size() ? longest - 1 - tail.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0U) == 0x80U) --keep;
  }
  return std::string(".").append(name, 0, keep).append(tail);
}

// A file opened unnamed (O_TMPFILE) is linked in through /proc: without it,
// the file could never be named.
bool Linkable(int fd) { return access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) == 0; }

}  // namespace

struct WholeFile::Native {
  ~Native() {
    if (fd >= 0) ActiveFileCalls().close(fd);
    RemoveName();
    if (folder >= 0) close(folder);
  }

  // The unnamed file where the file system offers one, so that not even
  // SIGKILL leaves it behind; a hidden one with a name where it does not.
  void MakeTemporary() {
    fd = ActiveFileCalls().openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 && Linkable(fd)) return;
    if (fd >= 0) ActiveFileCalls().close(fd);
    fd = -1;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
      const std::string name = TemporaryName(target_name, attempt, longest);
      const SignalsHeld held;
      fd = ActiveFileCalls().openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        Named(name);
        return;
      }
      if (errno != EEXIST) throw TemporaryFileError(SystemError(errno), folder_path);
    }
    throw TemporaryFileError(EInOutError(FileExistsCode, "every name it tries there is taken"), folder_path);
  }

  // The file it replaces keeps its mode, and its owner and group where the
  // program may give them; before the bytes go in, so that they are never
  // open to more readers than the file they replace.
  void KeepModeOfTarget() const {
    struct stat target = {};
    if (fstatat(folder, target_name.c_str(), &target, 0) != 0 || !S_ISREG(target.st_mode)) return;
    // A file system without owners or modes (FAT) has none to keep.
    [[maybe_unused]] const int owner_kept = fchown(fd, target.st_uid, target.st_gid);
    [[maybe_unused]] const int mode_kept = fchmod(fd, target.st_mode & 07777);
  }

  void WriteAll(std::span<const std::uint8_t> bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = ActiveFileCalls().write(fd, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) RaiseErrno();
      if (written == 0) throw EInOutError(DiskFullCode);
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
  }

  void PutInPlace() {
    if (!temporary_name.empty()) return RenameInPlace();
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (mode == CreateMode::New) {
      // The file appears under the target's name in one step, or not at all
      // where a file is there by now; it has been on the disk since fsync.
      if (linkat(AT_FDCWD, self.c_str(), folder, target_name.c_str(), AT_SYMLINK_FOLLOW) != 0) RaiseErrno();
      ActiveFileCalls().close(fd);
      fd = -1;
      return;
    }
    // Nothing renames an unnamed file over another: it gets a name for the
    // moment that the rename takes.
    for (int attempt = 0; temporary_name.empty(); ++attempt) {
      const std::string name = TemporaryName(target_name, attempt, longest);
      const SignalsHeld held;
      if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        Named(name);
      } else if (errno != EEXIST || attempt + 1 == Attempts) {
        RaiseErrno();
      }
    }
    RenameInPlace();
  }

  void RenameInPlace() {
    const int written = fd;
    fd = -1;
    if (ActiveFileCalls().close(written) != 0) RaiseErrno();
    const SignalsHeld held;
    if (mode == CreateMode::Replace) {
      if (renameat(folder, temporary_name.c_str(), folder, target_name.c_str()) != 0) RaiseErrno();
    } else if (renameat2(folder, temporary_name.c_str(), folder, target_name.c_str(), RENAME_NOREPLACE) != 0) {
      // A file system that cannot refuse to replace in a rename still can in
      // a link.
      if (errno != EINVAL && errno != ENOSYS) RaiseErrno();
      if (linkat(folder, temporary_name.c_str(), folder, target_name.c_str(), 0) != 0) RaiseErrno();
      unlinkat(folder, temporary_name.c_str(), 0);
    }
    removal.Forget();
    temporary_name.clear();
  }

  // Called under SignalsHeld, as the name is made.
  void Named(const std::string& name) {
    temporary_name = name;
    removal.Remember(folder, name);
  }

  void RemoveName() {
    if (temporary_name.empty()) return;
    const SignalsHeld held;
    unlinkat(folder, temporary_name.c_str(), 0);
    removal.Forget();
    temporary_name.clear();
  }

  CreateMode mode = CreateMode::New;
  std::string folder_path;
  std::string target_name;
  int folder = -1;  // open as a path, for every call by name in it
  std::size_t longest = NAME_MAX;
  SignalRemoval removal;
  int fd = -1;                 // the temporary file, until it is closed
  std::string temporary_name;  // while it has a name: removed unless renamed
};

WholeFile::WholeFile(const std::string& path, CreateMode mode) : native_(std::make_unique<Native>()) {
  Native& file = *native_;
  file.mode = mode;
  const std::size_t slash = path.rfind('/');
  file.folder_path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  file.target_name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file.target_name.empty() || file.target_name == "." || file.target_name == "..") throw SystemError(EISDIR);
  file.folder = open(file.folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (file.folder < 0) RaiseErrno();
  // What the rename would find out only once the bytes are written.
  if (access(file.folder_path.c_str(), W_OK | X_OK) != 0) {
    if (errno == EACCES || errno == EROFS || errno == EPERM) {
      throw FolderRefusedError(SystemError(errno), file.folder_path);
    }
    RaiseErrno();
  }
  file.longest = LongestName(file.folder);
  if (file.target_name.size() > file.longest) throw SystemError(ENAMETOOLONG);
  file.MakeTemporary();
}

WholeFile::~WholeFile() = default;

void WholeFile::Write(std::span<const std::uint8_t> bytes) {
  Native& file = *native_;
  if (file.fd < 0) throw EInOutError(CloseFailedCode);  // written once already
  if (file.mode == CreateMode::Replace) file.KeepModeOfTarget();
  file.WriteAll(bytes);
  if (fsync(file.fd) != 0) RaiseErrno();
  file.PutInPlace();
}

}  // namespace orvanel
