// A lock on a file that several processes may rewrite at once, as git locks
// its index: a file beside it, NAME.lock, that only one process can make.
// What a process reads of the file while it holds the lock, and what it
// writes back, no other process that takes the lock comes between; an update
// lands whole after another, or is refused, never lost. The lock goes with
// its holder, also when a signal ends the program (on Windows, when the
// program ends in any way); one that a killed program left stays until the
// user removes it.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "runtime/in_out_error.h"

namespace orvanel {

// How long a lock that another holds is waited for: many times what a
// rewrite of any file of the tool's takes, and little for a user to wait
// before a lock left behind is said.
inline constexpr std::chrono::milliseconds LockWait{3000};

// The lock was there all the while: another process holds it, or left it.
class LockHeldError : public EInOutError {
 public:
  LockHeldError(const EInOutError& cause, std::string lock) : EInOutError(cause), lock_(std::move(lock)) {}
  // The lock file's path.
  const std::string& Lock() const { return lock_; }

 private:
  std::string lock_;
};

class FileLock {
 public:
  // Makes the lock of `path`, a file's own name (no link) in a folder that
  // is there: `path`.lock, its name cut short where the file system takes
  // no longer one. Waits up to LockWait for one that is there to go; raises
  // LockHeldError when it stays, EInOutError for any other failure.
  explicit FileLock(const std::string& path);
  // Removes it.
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  struct Native;

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace orvanel
