#include "cli/tool_file.h"

#include <filesystem>

#include "runtime/output_file.h"
#include "runtime/whole_file.h"

namespace orvanel {
namespace {

std::filesystem::path FromUtf8(const std::string& path) { return {std::u8string(path.begin(), path.end())}; }

std::string ToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

const char* KindOf(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::directory:
      return "a folder";
    case std::filesystem::file_type::fifo:
      return "a FIFO";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
      return "a device";
    case std::filesystem::file_type::socket:
      return "a socket";
    default:
      return "no regular file";
  }
}

}  // namespace

CommandError ExistsError(const std::string& path) { return FaultError(path + ": exists; add --force to replace it"); }

CommandError WriteError(const std::string& path, const EInOutError& error) {
  if (error.ErrorCode() == FileExistsCode) return ExistsError(path);
  return FaultError(path + ": " + error.SystemText());
}

std::string WriteTarget(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target = FromUtf8(path);
  if (fs::is_symlink(target, error)) {
    target = fs::weakly_canonical(target, error);
    if (error) throw FaultError(path + ": " + error.message());
  }
  // What cannot be looked at is for the write to find out, in its own words.
  const fs::file_type type = fs::status(target, error).type();
  if (type != fs::file_type::not_found && type != fs::file_type::regular && type != fs::file_type::none) {
    throw UsageError(path + ": is " + KindOf(type) + ", not a file to write");
  }
  return ToUtf8(target);
}

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(FromUtf8(path), error);
}

void WriteToolFile(const std::string& path, std::span<const std::uint8_t> bytes, bool force) {
  const std::string target = WriteTarget(path);
  // Said before a whole file is written for nothing; the rename that will not
  // replace still settles a name taken meanwhile.
  if (!force && Exists(target)) throw ExistsError(path);
  try {
    WriteWholeFile(target, bytes, force ? CreateMode::Replace : CreateMode::New);
  } catch (const EInOutError& error) {
    throw WriteError(path, error);
  }
}

}  // namespace orvanel
