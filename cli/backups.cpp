#include "cli/backups.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

#include "cli/command_error.h"
#include "cli/tool_file.h"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

fs::path FromUtf8(const std::string& path) { return {std::u8string(path.begin(), path.end())}; }

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// "2026-12-13_10-15-42": the local time, as people read it and names sort.
std::string TimeName() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char text[32];
  // No thread of the program's but this one reads the time.
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", std::localtime(&now));
  return text;
}

// Every backup, oldest first.
std::vector<fs::path> Backups(const fs::path& folder) {
  std::vector<fs::path> backups;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".syx" && entry.is_regular_file(error)) backups.push_back(entry.path());
  }
  std::sort(backups.begin(), backups.end());
  return backups;
}

}  // namespace

std::string KeepBackup(const std::optional<std::string>& data_folder, std::span<const std::uint8_t> bytes) {
  if (!data_folder) {
    throw FaultError(
        "the system names no data folder to keep a backup in: nothing sent; --no-backup sends without one");
  }
  const fs::path folder = FromUtf8(*data_folder) / "backups";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error)
    throw FaultError(ToUtf8(folder) + ": " + error.message() + "; nothing sent: --no-backup sends without a backup");
  // Two sends within a second: the second's name sorts after the first's.
  const std::string name = TimeName();
  std::string path = ToUtf8(folder / (name + ".syx"));
  for (int again = 2; Exists(path); ++again) path = ToUtf8(folder / (name + "_" + std::to_string(again) + ".syx"));
  WriteToolFile(path, bytes, false);
  std::vector<fs::path> backups = Backups(folder);
  for (std::size_t i = 0; i + KeptBackups < backups.size(); ++i) fs::remove(backups[i], error);
  return path;
}

std::optional<std::string> LatestBackup(const std::optional<std::string>& data_folder) {
  if (!data_folder) return std::nullopt;
  const std::vector<fs::path> backups = Backups(FromUtf8(*data_folder) / "backups");
  if (backups.empty()) return std::nullopt;
  return ToUtf8(backups.back());
}

}  // namespace orvanel
