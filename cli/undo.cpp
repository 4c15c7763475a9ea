// orvanel-bank undo: a backup back to the JD-800, the latest or one named,
// read back to prove it. It takes a backup first too, so that an undo can be
// undone. --list lists them.
#include <algorithm>
#include <iostream>
#include <string>

#include "bank/whole_number.h"
#include "cli/backups.h"
#include "cli/command.h"
#include "cli/options.h"
#include "cli/send_file.h"
#include "midi/backup.h"

namespace orvanel {
namespace {

// The list option takes no value; Run refuses it together with --backup or FILE.
constexpr Option ListOption{"--list", "", "",
                            "list the backups, the latest last: each one's number, when it was taken, the patches "
                            "it holds, first and last, and what replaced them"};
constexpr Option BackupOption{"--backup", "N", "a backup's number, as undo --list shows it",
                              "put back backup N, as undo --list numbers them (default: the latest)"};

constexpr const Option* Options[] = {&ListOption,       &BackupOption,   &PortOption,
                                     &UndoInPortOption, &IntervalOption, &DeviceIdOption,
                                     &YesOption,        &NoBackupOption, &UndoRetryOption};

// This hint ends both the "no backup N" and the "none of the backups" usage errors.
constexpr std::string_view ListedHow = "orvanel-bank undo --list lists them";

// "  42  2026-12-13 10:15:42  64 patches, I11 Brass Stab to I88 Soft Pad 2; replaced by random.syx"
void List(const std::vector<ListedBackup>& backups, const std::optional<std::string>& data_folder) {
  // With no backups, only this sentence is printed, without the folder line.
  if (backups.empty()) {
    std::cout << "There is no backup yet: send takes one before it replaces anything.\n";
    return;
  }
  std::size_t width = 0;
  for (const ListedBackup& backup : backups) {
    // The column width is that of the longest number, or of the name for a backup with no number.
    // For numbers 7 and 42 the width is 2, so 7 prints as " 7".
    width = std::max(width, backup.number ? std::to_string(*backup.number).size() : backup.name.size());
  }
  std::cout << "Backups in " << BackupsFolder(*data_folder) << ", the latest last (undo --backup N puts one back):\n";
  for (const ListedBackup& backup : backups) {
    // A backup without a number is listed by its name instead.
    const std::string number = backup.number ? std::to_string(*backup.number) : backup.name;
    std::cout << "  " << std::string(width - number.size(), ' ') << number << "  " << backup.taken << "  "
              << HeldByBackup(backup.path) << (backup.replaced_by ? "; replaced by " + *backup.replaced_by : "")
              << "\n";
  }
}

// The backup that the command line names: --backup N, or FILE by its name
// or its path; otherwise the latest.
ListedBackup Chosen(const Arguments& arguments, const std::vector<ListedBackup>& backups) {
  if (const std::optional<std::string> text = arguments.Value(BackupOption)) {
    // The value must be a whole number; a backup with no number never matches it.
    const std::optional<std::uint64_t> number = ParseWholeNumber(*text);
    if (!number) throw BadValue(BackupOption);
    const auto found =
        std::find_if(backups.begin(), backups.end(), [&](const ListedBackup& each) { return each.number == number; });
    if (found == backups.end()) {
      throw UsageError("there is no backup " + *text + ": " + std::string(ListedHow));
    }
    return *found;
  }
  if (!arguments.plain.empty()) {
    const std::string& file = arguments.plain.front();
    const auto found =
        std::find_if(backups.begin(), backups.end(), [&](const ListedBackup& each) { return IsNamedBy(each, file); });
    if (found == backups.end()) {
      throw UsageError(file + ": is none of the backups (" + std::string(ListedHow) + "); send sends any other file");
    }
    return *found;
  }
  // An empty list is a fault only when nothing was named; a named backup in an empty list fails
  // above as a usage error.
  if (backups.empty()) throw FaultError("there is no backup to put back: send takes one before it replaces anything");
  // The list holds the latest last, so the default is the last entry.
  return backups.back();
}

int Run(const Arguments& arguments, Session& session) {
  // True when either --backup or FILE is given; --list refuses both.
  const bool named = arguments.Has(BackupOption) || !arguments.plain.empty();
  if (arguments.Has(ListOption)) {
    if (named) throw UsageError("--list lists the backups and puts none back: give it alone");
    List(ListBackups(session.DataFolder()), session.DataFolder());
    return ExitOk;
  }
  // Both ways of naming at once are refused before the backups are listed.
  if (arguments.Has(BackupOption) && !arguments.plain.empty()) {
    throw UsageError("undo puts back one backup: name it by --backup N or by FILE, not both");
  }
  const ListedBackup backup = Chosen(arguments, ListBackups(session.DataFolder()));
  // Checked as it was when it was kept: a file changed since goes nowhere.
  const std::vector<std::uint8_t> bytes = CheckedBackupFile(backup.path);
  std::cerr << "Putting back " << backup.path << ": " << HoldsText(bytes) << "\n";
  // The remaining options are read as send reads them, with the backup's path as the file.
  SendOptions options = ReadSendOptions(arguments, backup.path, "undo");
  options.called = backup.Called();
  // Reading back is forced on whatever the options say, so every undo is verified.
  options.job.verify = true;
  SendFile(session, options);
  return ExitOk;
}

}  // namespace

// The argument rule allows no plain argument, or one FILE naming a backup.
extern const Command UndoCommand{
    "undo",
    "sends a backup back to the JD-800, the latest or one chosen, and reads it back; --list lists them",
    "[--backup N | FILE] [--port P] [--in-port P] [--interval MS] [--device-id N] [--yes] [--no-backup] "
    "[--retry]\n--list",
    Options,
    {0, 1, "takes at most one FILE, a backup"},
    true,
    Run,
    BackupsHelp};

}  // namespace orvanel
