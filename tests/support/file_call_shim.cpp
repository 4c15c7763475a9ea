// Loaded into orvanel-bank with LD_PRELOAD by the file tests, to take away
// what a file system may not offer and to stop a write where a test wants it:
//   ORVANEL_SHIM_NO_TMPFILE=1       unnamed files (O_TMPFILE) fail with
//                                   EOPNOTSUPP, as on a file system without them
//   ORVANEL_SHIM_NAMES_TAKEN=1      every new name (O_CREAT | O_EXCL) is taken
//   ORVANEL_SHIM_SIGNAL_AT_FSYNC=N  the process sends itself signal N as it
//                                   flushes a file, half way through a write
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>

namespace {

bool Set(const char* name) { return std::getenv(name) != nullptr; }

}  // namespace

extern "C" int openat(int folder, const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  if ((flags & O_TMPFILE) == O_TMPFILE && Set("ORVANEL_SHIM_NO_TMPFILE")) {
    errno = EOPNOTSUPP;
    return -1;
  }
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) && Set("ORVANEL_SHIM_NAMES_TAKEN")) {
    errno = EEXIST;
    return -1;
  }
  return static_cast<int>(syscall(SYS_openat, folder, path, flags, mode));
}

extern "C" int fsync(int fd) {
  if (const char* number = std::getenv("ORVANEL_SHIM_SIGNAL_AT_FSYNC")) raise(std::atoi(number));
  return static_cast<int>(syscall(SYS_fsync, fd));
}
