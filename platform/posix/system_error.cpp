#include "platform/posix/system_error.h"

#include <cerrno>
#include <cstring>

#include "runtime/output_file.h"

namespace orvanel {
namespace {

// A POSIX failure and the Windows error code for the same failure, a row
// each; what has no such code is told in the system's words alone.
struct ErrnoCode {
  int errno_value;
  int code;
};
constexpr ErrnoCode ErrnoCodes[] = {
    {ENOENT, 3},               // ERROR_PATH_NOT_FOUND, "Invalid filename"
    {ENOTDIR, 3},              // ERROR_PATH_NOT_FOUND
    {ENAMETOOLONG, 3},         // ERROR_PATH_NOT_FOUND
    {EACCES, 5},               // ERROR_ACCESS_DENIED, "File access denied"
    {EPERM, 5},                // ERROR_ACCESS_DENIED
    {EROFS, 5},                // ERROR_ACCESS_DENIED
    {EISDIR, 5},               // ERROR_ACCESS_DENIED
    {ETXTBSY, 5},              // ERROR_ACCESS_DENIED
    {EMFILE, 4},               // ERROR_TOO_MANY_OPEN_FILES, "Too many open files"
    {ENFILE, 4},               // ERROR_TOO_MANY_OPEN_FILES
    {ENOSPC, 112},             // ERROR_DISK_FULL
    {EDQUOT, 112},             // ERROR_DISK_FULL
    {EEXIST, FileExistsCode},  // ERROR_FILE_EXISTS
    {EBADF, 6},                // ERROR_INVALID_HANDLE
    {ENOMEM, 8},               // ERROR_NOT_ENOUGH_MEMORY
    {EXDEV, 17},               // ERROR_NOT_SAME_DEVICE
    {EOPNOTSUPP, 50},          // ERROR_NOT_SUPPORTED
    {EINVAL, 87},              // ERROR_INVALID_PARAMETER
    {ESPIPE, 132},             // ERROR_SEEK_ON_DEVICE
    {ENOTEMPTY, 145},          // ERROR_DIR_NOT_EMPTY
    {EBUSY, 170},              // ERROR_BUSY
    {EFBIG, 223},              // ERROR_FILE_TOO_LARGE
    {EIO, 1117},               // ERROR_IO_DEVICE
    {EMLINK, 1142},            // ERROR_TOO_MANY_LINKS
    {ELOOP, 1921},             // ERROR_CANT_RESOLVE_FILENAME
};

}  // namespace

std::optional<int> InOutCodeFromErrno(int errno_value) {
  for (const ErrnoCode& row : ErrnoCodes) {
    if (row.errno_value == errno_value) return row.code;
  }
  return std::nullopt;
}

EInOutError SystemError(int errno_value) {
  if (const std::optional<int> code = InOutCodeFromErrno(errno_value)) {
    return EInOutError(*code, std::strerror(errno_value));
  }
  return EInOutError::InSystemWords(-errno_value, std::strerror(errno_value));
}

}  // namespace orvanel
