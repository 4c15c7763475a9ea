// Reading a file that nobody vouches for, in pieces. It fails as OutputFile
// does: EInOutError, with the system's own words for what stopped it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace orvanel {

class InputFile {
 public:
  // `path` in UTF-8.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Fills the front of `buffer`: the count read, 0 at the end of the file.
  std::size_t Read(std::span<std::uint8_t> buffer);
  // Its size in bytes, as the system has it now.
  std::uint64_t Size() const;

 private:
  std::intptr_t handle_;  // a descriptor or a HANDLE
};

}  // namespace orvanel
