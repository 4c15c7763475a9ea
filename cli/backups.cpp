#include "cli/backups.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

#include "bank/whole_number.h"
#include "cli/command_error.h"
#include "cli/options.h"
#include "cli/sysex_file.h"
#include "cli/tool_file.h"
#include "midi/backup.h"
#include "runtime/data_folder.h"
#include "runtime/file_lock.h"
#include "runtime/input_file.h"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

fs::path FromUtf8(const std::string& path) { return {std::u8string(path.begin(), path.end())}; }

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

fs::path FolderIn(const std::string& data_folder) { return FromUtf8(data_folder) / "backups"; }

constexpr int NumberDigits = 6;
// The date and time in a backup's name: '0' stands for a digit.
constexpr std::string_view StampForm = "0000-00-00_00-00-00";

// "2026-12-13_10-15-42": the local time, as people read it.
std::string TimeName() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  // No thread of the program's but this one reads the time.
  return BackupStamp(*std::localtime(&now));
}

bool IsStamp(std::string_view text) {
  if (text.size() != StampForm.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (StampForm[i] == '0' ? text[i] < '0' || text[i] > '9' : text[i] != StampForm[i]) return false;
  }
  return true;
}

bool IsNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where a backup stands among the others, oldest first.
struct Place {
  bool numbered;
  std::uint64_t number;  // of a numbered one
  std::string stamp;     // before numbering: the time, then how many were taken in that second, 1 for the first
  std::uint64_t again;

  auto operator<=>(const Place&) const = default;
};

// The place of a backup named `name`; nothing for a file that is none.
std::optional<Place> PlaceOf(std::string_view name) {
  if (!name.ends_with(".syx")) return std::nullopt;
  name.remove_suffix(4);
  // Before numbering: "2026-12-13_10-15-42", "2026-12-13_10-15-42_2".
  if (IsStamp(name.substr(0, StampForm.size()))) {
    const std::string_view again = name.substr(StampForm.size());
    if (again.empty()) return Place{false, 0, std::string(name), 1};
    if (!again.starts_with('_') || !IsNumber(again.substr(1))) return std::nullopt;
    const std::optional<std::uint64_t> number = ParseWholeNumber(again.substr(1));
    if (!number) return std::nullopt;
    return Place{false, 0, std::string(name.substr(0, StampForm.size())), *number};
  }
  // "000042_2026-12-13_10-15-42".
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos || underscore < NumberDigits) return std::nullopt;
  const std::string_view number_text = name.substr(0, underscore);
  const std::string_view stamp = name.substr(underscore + 1);
  if (!IsNumber(number_text) || !IsStamp(stamp)) return std::nullopt;
  const std::optional<std::uint64_t> number = ParseWholeNumber(number_text);
  if (!number) return std::nullopt;
  return Place{true, *number, {}, 0};
}

struct Backup {
  Place place;
  fs::path path;
};

// What a backup says replaced it: its name, as a text file.
fs::path NoteOf(fs::path backup) { return backup.replace_extension(".txt"); }

// "2026-12-13 10:15:42", from the date and time in a backup's name.
std::string TakenIn(std::string_view name) {
  const std::size_t underscore = name.find('_');
  std::string_view stamp = IsStamp(name.substr(0, StampForm.size())) || underscore == std::string_view::npos
                               ? name.substr(0, StampForm.size())
                               : name.substr(underscore + 1, StampForm.size());
  std::string text(stamp);
  if (text.size() == StampForm.size()) {
    text[10] = ' ';
    text[13] = ':';
    text[16] = ':';
  }
  return text;
}

// Every backup in `folder`, oldest first; a fault where the folder is there
// and cannot be read.
std::vector<Backup> Backups(const fs::path& folder) {
  std::vector<Backup> backups;
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (status.type() == fs::file_type::not_found) return backups;
  if (error) throw FaultError(ToUtf8(folder) + ": " + error.message());
  if (status.type() != fs::file_type::directory) {
    throw FaultError(ToUtf8(folder) + ": is no folder, and the backups are kept in a folder of that name");
  }
  fs::directory_iterator entries(folder, error);
  if (error) throw FaultError(ToUtf8(folder) + ": " + error.message());
  for (const fs::directory_entry& entry : entries) {
    const std::optional<Place> place = PlaceOf(ToUtf8(entry.path().filename()));
    std::error_code type_error;
    if (place && entry.is_regular_file(type_error)) backups.push_back({*place, entry.path()});
  }
  std::sort(backups.begin(), backups.end(), [](const Backup& a, const Backup& b) { return a.place < b.place; });
  return backups;
}

std::string Numbered(std::uint64_t number) {
  std::string text = std::to_string(number);
  if (text.size() < NumberDigits) text.insert(0, NumberDigits - text.size(), '0');
  return text;
}

constexpr std::string_view NothingSent = "; nothing sent: --no-backup sends without a backup";

// The backups folder, made where it is not there; the fault that keeps a
// backup from being kept there, as what is wrong with it.
fs::path ReadyFolder(const std::optional<std::string>& data_folder) {
  if (!data_folder) {
    throw FaultError(
        "the system names no data folder to keep a backup in: nothing sent; --no-backup sends without one");
  }
  const fs::path folder = FolderIn(*data_folder);
  std::error_code error;
  fs::create_directories(folder, error);
  try {
    // A file under its name, say, or a loop of links: in its own words.
    Backups(folder);
  } catch (const CommandError& failure) {
    throw FaultError(failure.what() + std::string(NothingSent));
  }
  if (error) throw FaultError(ToUtf8(folder) + ": " + error.message() + std::string(NothingSent));
  return folder;
}

}  // namespace

void ReadyBackups(const std::optional<std::string>& data_folder) { ReadyFolder(data_folder); }

std::string KeepBackup(const std::optional<std::string>& data_folder, std::span<const std::uint8_t> bytes,
                       const std::string& replaced_by) {
  const fs::path folder = ReadyFolder(data_folder);
  try {
    // One number for each backup, however many sends begin at once.
    const std::unique_ptr<FileLock> lock = LockToolFile(ToUtf8(folder));
    const std::vector<Backup> backups = Backups(folder);
    std::uint64_t number = 1;
    for (const Backup& backup : backups) {
      if (backup.place.numbered) number = std::max(number, backup.place.number + 1);
    }
    const fs::path path = folder / (Numbered(number) + "_" + TimeName() + ".syx");
    WriteToolFile(ToUtf8(path), bytes, false);
    try {
      const std::string note = replaced_by + "\n";
      WriteToolFile(ToUtf8(NoteOf(path)), std::span(reinterpret_cast<const std::uint8_t*>(note.data()), note.size()),
                    true);
    } catch (const CommandError&) {
      // What replaced it is then not known; the backup is all the same.
    }
    return ToUtf8(path);
  } catch (const CommandError& failure) {
    throw FaultError(failure.what() + std::string(NothingSent));
  }
}

void DropBackup(const std::string& path) {
  std::error_code error;
  fs::remove(FromUtf8(path), error);
  fs::remove(NoteOf(FromUtf8(path)), error);
}

void PruneBackups(const std::optional<std::string>& data_folder) {
  if (!data_folder) return;
  const fs::path folder = FolderIn(*data_folder);
  try {
    const std::unique_ptr<FileLock> lock = LockToolFile(ToUtf8(folder));
    const std::vector<Backup> backups = Backups(folder);
    std::error_code error;
    for (std::size_t i = 0; i + KeptBackups < backups.size(); ++i) {
      fs::remove(backups[i].path, error);
      fs::remove(NoteOf(backups[i].path), error);
    }
  } catch (const CommandError&) {
    // What the send did stands; the next backup that is kept prunes them.
  }
}

std::string BackupsFolder(const std::string& data_folder) { return ToUtf8(FolderIn(data_folder)); }

std::string ListedBackup::Called() const { return number ? "backup " + std::to_string(*number) : name; }

std::vector<ListedBackup> ListBackups(const std::optional<std::string>& data_folder) {
  std::vector<ListedBackup> listed;
  if (!data_folder) return listed;
  for (const Backup& backup : Backups(FolderIn(*data_folder))) {
    const std::string name = ToUtf8(backup.path.filename());
    std::optional<std::string> replaced_by;
    try {
      // Its first line, as far as a line of a listing goes.
      InputFile file(ToUtf8(NoteOf(backup.path)));
      std::array<std::uint8_t, 1024> buffer;
      const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(file.Read(buffer));
      std::string text(buffer.begin(), std::find(buffer.begin(), end, '\n'));
      if (!text.empty()) replaced_by = std::move(text);
    } catch (const EInOutError&) {
      // Not known: a backup of an earlier version, or one whose note went.
    }
    listed.push_back({backup.place.numbered ? std::optional(backup.place.number) : std::nullopt, ToUtf8(backup.path),
                      name, TakenIn(name), std::move(replaced_by)});
  }
  return listed;
}

bool IsNamedBy(const ListedBackup& backup, const std::string& file) {
  std::error_code error;
  return file == backup.name || fs::equivalent(FromUtf8(file), FromUtf8(backup.path), error);
}

std::string HeldByBackup(const std::string& path) {
  SysexCheck reading(false);
  std::vector<std::uint8_t> bytes;
  try {
    ReadInto(path, reading, &bytes);
  } catch (const CommandError& error) {
    return error.what();
  }
  const std::vector<std::string> faults = KeptBackupFaults(bytes);
  return faults.empty() ? HoldsText(bytes) : "no backup undo puts back: " + FaultsInBrief(faults);
}

std::optional<std::string> LatestBackup(const std::optional<std::string>& data_folder) {
  if (!data_folder) return std::nullopt;
  const std::vector<Backup> backups = Backups(FolderIn(*data_folder));
  if (backups.empty()) return std::nullopt;
  return ToUtf8(backups.back().path);
}

std::string BackupsHelp() {
  return "Backups: send and undo first back up all they replace on the JD-800, into " + DataFolderWhere("backups") +
         ": set " + std::string(DataFolderVariable()) + " to keep them elsewhere. The last " +
         std::to_string(KeptBackups) +
         " stay, numbered in the order they were taken; undo puts back the latest, or "
         "one that undo --list lists.";
}

std::vector<std::uint8_t> CheckedBackupFile(const std::string& path) {
  constexpr std::size_t ListedFaults = 5;
  SysexCheck reading(false);
  std::vector<std::uint8_t> bytes;
  ReadInto(path, reading, &bytes);
  const std::vector<std::string> faults = KeptBackupFaults(bytes);
  if (faults.empty()) return bytes;
  std::string text = path + ": no backup that a send takes (" + std::to_string(faults.size()) +
                     (faults.size() == 1 ? " fault" : " faults") + "); nothing goes out:";
  for (std::size_t i = 0; i < std::min(ListedFaults, faults.size()); ++i) text += "\n  " + faults[i];
  throw FaultError(text);
}

}  // namespace orvanel
