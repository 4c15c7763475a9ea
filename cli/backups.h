// The backups that a send takes before it overwrites the JD-800's memory:
// files in the user's data folder, named by the date and time they were
// taken, so that their names sort as they were taken; the last 50 are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvanel {

inline constexpr std::size_t KeptBackups = 50;

// Writes `bytes` as the newest backup in the program's data folder, whole,
// and removes the oldest beyond KeptBackups; returns its path. A fault where
// there is no data folder.
std::string KeepBackup(const std::optional<std::string>& data_folder, std::span<const std::uint8_t> bytes);

// The newest backup, if there is one.
std::optional<std::string> LatestBackup(const std::optional<std::string>& data_folder);

}  // namespace orvanel
