// orvanel-bank undo: the latest backup back to the JD-800, read back to
// prove it. It takes a backup first too, so that an undo can be undone.
#include <iostream>
#include <string>

#include "cli/backups.h"
#include "cli/command.h"
#include "cli/options.h"
#include "cli/send_file.h"

namespace orvanel {
namespace {

constexpr const Option* Options[] = {&PortOption, &UndoInPortOption, &IntervalOption, &DeviceIdOption,
                                     &YesOption,  &NoBackupOption,   &UndoRetryOption};

int Run(const Arguments& arguments, Session& session) {
  const std::optional<std::string> latest = LatestBackup(session.DataFolder());
  if (!latest) throw FaultError("there is no backup to put back: send takes one before it replaces anything");
  std::cerr << "Putting back " << *latest << "\n";
  // Checked as it was when it was kept: a file changed since goes nowhere.
  CheckBackupFile(*latest);
  SendOptions options = ReadSendOptions(arguments, *latest, "undo");
  options.job.verify = true;
  SendFile(session, options);
  return ExitOk;
}

}  // namespace

extern const Command UndoCommand{
    "undo",
    "sends the latest backup back to the JD-800 and reads it back",
    "[--port P] [--in-port P] [--interval MS] [--device-id N] [--yes] [--no-backup] [--retry]",
    Options,
    {0, 0, "takes no arguments"},
    true,
    Run,
    BackupsHelp};

}  // namespace orvanel
