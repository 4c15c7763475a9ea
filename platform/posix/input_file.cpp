/*
 * Reads a file through a POSIX descriptor that is opened read-only when the object is built and
 * closed when it is destroyed. A failed open, read or fstat raises the I/O error that SystemError
 * makes from errno.
 */
#include "runtime/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/system_error.h"
#include "runtime/in_out_error.h"

namespace orvanel {

InputFile::InputFile(const std::string& path) : handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (handle_ < 0) throw SystemError(errno);
}

InputFile::~InputFile() { ::close(static_cast<int>(handle_)); }

std::size_t InputFile::Read(std::span<std::uint8_t> buffer) {
  for (;;) {
    // A read that a signal cuts short before any byte arrives is tried again. Zero comes back at
    // end of file or for an empty buffer.
    const ssize_t got = ::read(static_cast<int>(handle_), buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw SystemError(errno);
  }
}

std::uint64_t InputFile::Size() const {
  struct stat status = {};
  if (fstat(static_cast<int>(handle_), &status) != 0) throw SystemError(errno);
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace orvanel
