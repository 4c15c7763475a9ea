#include "cli/tool_file.h"

#include "runtime/error_text.h"
#include "runtime/output_file.h"

namespace orvanel {

CommandError WriteError(const std::string& path, const EInOutError& error) {
  if (error.ErrorCode() == FileExistsCode) return FaultError(path + ": exists; add --force to replace it");
  return FaultError(path + ": " + ErrorDisplayText(error.what()));
}

void WriteToolFile(const std::string& path, std::span<const std::uint8_t> bytes, bool force) {
  try {
    OutputFile file(path, force ? CreateMode::Replace : CreateMode::New);
    file.Write(bytes);
    file.Close();
  } catch (const EInOutError& error) {
    throw WriteError(path, error);
  }
}

}  // namespace orvanel
