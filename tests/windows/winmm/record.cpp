/*
 * Appends time-stamped lines to the record file in the folder that the environment variable names.
 * RecordHandle opens that file once, for appending only, and shares it for reading, writing and
 * deleting; every later call reuses the same handle. Record stamps a line with Now, and RecordAt
 * stamps it with a time the caller gives.
 */
#include "record.h"

#include <windows.h>

#include "stand_in_files.h"

namespace orvanel::stand_in {
namespace {

HANDLE RecordHandle() {
  static const HANDLE handle = [] {
    wchar_t folder[MAX_PATH];
    const DWORD size = GetEnvironmentVariableW(FolderVariable, folder, MAX_PATH);
    // When the variable is unset or too long for the buffer, the handle is INVALID_HANDLE_VALUE,
    // so every later write fails and nothing is recorded.
    if (size == 0 || size >= MAX_PATH) return INVALID_HANDLE_VALUE;
    const std::wstring path = std::wstring(folder) + L"\\" + RecordFile;
    return CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }();
  return handle;
}

}  // namespace

Microseconds Now() {
  return std::chrono::duration_cast<Microseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void Record(const std::string& text) { RecordAt(Now(), text); }

void RecordAt(Microseconds at, const std::string& text) {
  const std::string line = std::to_string(at.count()) + " " + text + "\n";
  DWORD written = 0;
  // One WriteFile call carries the whole line, so its time and text reach the file's end together.
  WriteFile(RecordHandle(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace orvanel::stand_in
