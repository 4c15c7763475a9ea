// The backups that a send takes before it overwrites the JD-800's memory:
// files in the backups folder of the user's data folder, each named by a
// number that counts up as sends begin, then the local date and time for
// people: "000042_2026-12-13_10-15-42.syx". The numbers order them, whatever
// the clock said; those that earlier versions named by the date and time
// alone ("2026-12-13_10-15-42.syx", "..._2.syx") come before every numbered
// one. No other file in the folder is a backup: none is listed, sent or
// removed. The last 50 are kept. Beside each, a text file of its name
// ("000042_2026-12-13_10-15-42.txt") says what replaced it; it goes with it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvanel {

inline constexpr std::size_t KeptBackups = 50;

// Makes the backups folder where it is not there, before the JD-800 is
// asked for a backup: a fault where there is no data folder or the backups
// folder is none.
void ReadyBackups(const std::optional<std::string>& data_folder);

// Writes `bytes` as the newest backup, whole, and returns its path; beside
// it, `replaced_by`, what is sent in its place ("random.syx", "backup 41").
// The oldest stay until PruneBackups. A fault where there is no data folder,
// or the backup cannot be written there: then nothing is to be sent.
std::string KeepBackup(const std::optional<std::string>& data_folder, std::span<const std::uint8_t> bytes,
                       const std::string& replaced_by);

// Removes the newest backup, at `path`, which a send that changed nothing
// took, and what it says replaced it: the one before is the latest again.
void DropBackup(const std::string& path);

// Removes the oldest backups beyond KeptBackups, where it can; what keeps it
// from it is left for the next to find.
void PruneBackups(const std::optional<std::string>& data_folder);

// Where the backups are kept in `data_folder`.
std::string BackupsFolder(const std::string& data_folder);

// A backup as undo --list shows it and undo takes it.
struct ListedBackup {
  std::optional<std::uint64_t> number;  // none for one named by its time alone
  std::string path;
  std::string name;                        // the file's: "000042_2026-12-13_10-15-42.syx"
  std::string taken;                       // the local time in its name: "2026-12-13 10:15:42"
  std::optional<std::string> replaced_by;  // where it is known

  // "backup 42", or the file's name for one named by its time alone.
  std::string Called() const;
};

// Whether `file`, as a user names a backup, is `backup`: its file's name
// alone, or a path to it.
bool IsNamedBy(const ListedBackup& backup, const std::string& file);

// What the backup at `path` puts back, as HoldsText says it, or why undo
// would refuse it: "no backup undo puts back: holds messages for unit 18".
std::string HeldByBackup(const std::string& path);

// Every backup, oldest first. A fault where the backups folder is there but
// cannot be read: no folder, a loop of links, no permission.
std::vector<ListedBackup> ListBackups(const std::optional<std::string>& data_folder);

// The newest backup, if there is one; a fault as ListBackups.
std::optional<std::string> LatestBackup(const std::optional<std::string>& data_folder);

// What the help says of the backups: where they are kept, how many, and what
// moves them.
std::string BackupsHelp();

// The backup at `path`, refused unless it is one: valid as check finds it,
// for one unit, holding whole internal patches and the internal special setup
// alone.
std::vector<std::uint8_t> CheckedBackupFile(const std::string& path);

}  // namespace orvanel
