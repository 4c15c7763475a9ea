// The system calls behind OutputFile and WholeFile on POSIX, replaceable so
// that tests can count the writes, make a close fail or take away what a file
// system offers.
#pragma once

#include <sys/types.h>

namespace orvanel {

struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*close)(int fd);
  int (*openat)(int folder, const char* path, int flags, mode_t mode);
};

FileCalls& ActiveFileCalls();

}  // namespace orvanel
