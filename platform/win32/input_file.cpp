/*
 * Reads a file through a Win32 handle kept as an integer: opened at construction, read in pieces,
 * and closed at destruction.
 */
#include "runtime/input_file.h"

#include <algorithm>
#include <windows.h>

#include "platform/win32/system_message.h"
#include "platform/win32/utf16.h"

namespace orvanel {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

InputFile::InputFile(const std::string& path)
    : handle_(reinterpret_cast<std::intptr_t>(CreateFileW(Utf16(path).c_str(), GENERIC_READ,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr))) {
  if (AsHandle(handle_) == INVALID_HANDLE_VALUE) throw LastSystemError();
}

InputFile::~InputFile() { CloseHandle(AsHandle(handle_)); }

std::size_t InputFile::Read(std::span<std::uint8_t> buffer) {
  // At most 1 GiB per call, since ReadFile counts in a DWORD; the caller reads again for the rest,
  // and 0 bytes means the end.
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1U << 30U));
  DWORD got = 0;
  if (!ReadFile(AsHandle(handle_), buffer.data(), wanted, &got, nullptr)) throw LastSystemError();
  return got;
}

std::uint64_t InputFile::Size() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(AsHandle(handle_), &size)) throw LastSystemError();
  return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace orvanel
