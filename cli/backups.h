// The backups that a send takes before it overwrites the JD-800's memory:
// files in the backups folder of the user's data folder, each named by a
// number that counts up as sends begin, then the local date and time for
// people: "000042_2026-12-13_10-15-42.syx". The numbers order them, whatever
// the clock said; those that earlier versions named by the date and time
// alone ("2026-12-13_10-15-42.syx", "..._2.syx") come before every numbered
// one. No other file in the folder is a backup: none is listed, sent or
// removed. The last 50 are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvanel {

inline constexpr std::size_t KeptBackups = 50;

// Makes the backups folder where it is not there, before the JD-800 is
// asked for a backup: a fault where there is no data folder or the backups
// folder is none.
void ReadyBackups(const std::optional<std::string>& data_folder);

// Writes `bytes` as the newest backup, whole, and returns its path; the
// oldest stay until PruneBackups. A fault where there is no data folder, or
// the backup cannot be written there: then nothing is to be sent.
std::string KeepBackup(const std::optional<std::string>& data_folder, std::span<const std::uint8_t> bytes);

// Removes the newest backup, at `path`, which a send that changed nothing
// took: the one before is the latest again.
void DropBackup(const std::string& path);

// Removes the oldest backups beyond KeptBackups, where it can; what keeps it
// from it is left for the next to find.
void PruneBackups(const std::optional<std::string>& data_folder);

// The newest backup, if there is one. A fault where the backups folder is
// there but cannot be read: no folder, a loop of links, no permission.
std::optional<std::string> LatestBackup(const std::optional<std::string>& data_folder);

// What the help says of the backups: where they are kept, how many, and what
// moves them.
std::string BackupsHelp();

// Refuses the backup at `path` unless it is one: valid as check finds it,
// for one unit, holding whole internal patches and the internal special setup
// alone.
void CheckBackupFile(const std::string& path);

}  // namespace orvanel
