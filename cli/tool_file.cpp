#include "cli/tool_file.h"

#include <filesystem>
#include <system_error>

#include "runtime/file_lock.h"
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
  constexpr int MaxLinks = 40;  // as Linux follows them
  if (path.empty()) throw UsageError("the name of the file to write is empty");
  std::error_code error;
  fs::path target = FromUtf8(path);
  // What the system finds through every link: /dev/stdout is a pipe or a
  // terminal. What cannot be looked at is for the write to find out, in its
  // own words.
  const fs::file_type type = fs::status(target, error).type();
  if (type != fs::file_type::not_found && type != fs::file_type::regular && type != fs::file_type::none) {
    throw UsageError(path + ": is " + KindOf(type) + ", not a file to write");
  }
  // A link to nothing is followed as a link to a file is: the file it names
  // is made.
  for (int links = 0; fs::is_symlink(fs::symlink_status(target, error)); ++links) {
    if (links == MaxLinks) {
      throw FaultError(path + ": " + std::make_error_code(std::errc::too_many_symbolic_link_levels).message());
    }
    const fs::path named = fs::read_symlink(target, error);
    if (error) throw FaultError(path + ": " + error.message());
    target = named.is_absolute() ? named : target.parent_path() / named;
  }
  return ToUtf8(target);
}

std::unique_ptr<FileLock> LockToolFile(const std::string& path) {
  try {
    return std::make_unique<FileLock>(path);
  } catch (const LockHeldError& error) {
    throw FaultError(path + ": locked by " + error.Lock() +
                     ": another orvanel-bank is writing it, or one that was killed left the lock behind; if none "
                     "is running, remove " +
                     error.Lock() + " and try again");
  } catch (const EInOutError& error) {
    throw FaultError(path + ": cannot make its lock: " + error.SystemText());
  }
}

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(FromUtf8(path), error);
}

ToolFile::ToolFile(const std::string& path, bool force) : path_(path) {
  const std::string target = WriteTarget(path);
  // Said before anything is made; the step that puts the file in place still
  // settles a name taken meanwhile.
  if (!force && Exists(target)) throw ExistsError(path);
  try {
    file_ = std::make_unique<WholeFile>(target, force ? CreateMode::Replace : CreateMode::New);
  } catch (const TemporaryFileError& error) {
    throw FaultError(path + ": cannot make a temporary file in " + error.Folder() + ": " + error.SystemText());
  } catch (const FolderRefusedError& error) {
    throw FaultError(path + ": cannot write in " +
                     (error.Folder() == "." ? std::string("the current folder") : "its folder " + error.Folder()) +
                     ": " + error.SystemText());
  } catch (const EInOutError& error) {
    throw WriteError(path, error);
  }
  // Once the temporary file is made, what the lock's own file meets there is
  // the lock's alone.
  lock_ = LockToolFile(target);
}

ToolFile::~ToolFile() = default;

void ToolFile::Write(std::span<const std::uint8_t> bytes) {
  try {
    file_->Write(bytes);
  } catch (const EInOutError& error) {
    throw WriteError(path_, error);
  }
}

void WriteToolFile(const std::string& path, std::span<const std::uint8_t> bytes, bool force) {
  ToolFile(path, force).Write(bytes);
}

}  // namespace orvanel
