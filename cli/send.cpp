// orvanel-bank send: a valid file to the JD-800, at the pace it takes it,
// with a backup first of all it overwrites.
#include <string>

#include "cli/backups.h"
#include "cli/command.h"
#include "cli/options.h"
#include "cli/send_file.h"

namespace orvanel {
namespace {

constexpr const Option* Options[] = {&PortOption,     &IntervalOption, &DeviceIdOption, &YesOption,
                                     &NoBackupOption, &VerifyOption,   &RetryOption,    &SendInPortOption};

int Run(const Arguments& arguments, Session& session) {
  // ReadSendOptions reads the options shared with other sending commands; --verify is set on the
  // job here.
  SendOptions options = ReadSendOptions(arguments, arguments.plain.front(), "send");
  options.job.verify = arguments.Has(VerifyOption);
  // --retry only affects a verifying send, so it is refused without --verify.
  if (!options.job.verify && arguments.Has(RetryOption)) throw UsageError("--retry goes with --verify");
  // An input is read only for the backup or for the read-back, so with both off --in-port would
  // name a port nothing uses.
  if (!options.job.verify && !options.backup && arguments.Has(SendInPortOption)) {
    throw UsageError(
        "--in-port names the input that the backup and --verify read through: with --no-backup and "
        "no --verify, nothing is read");
  }
  SendFile(session, options);
  return ExitOk;
}

}  // namespace

// It takes exactly one FILE and talks MIDI, and its help adds BackupsHelp.
extern const Command SendCommand{
    "send",
    "checks a file, backs up what it will replace, then sends it to the JD-800 at the pace of MIDI's wire",
    "FILE [--port P] [--in-port P] [--interval MS] [--device-id N] [--yes] [--no-backup] [--verify [--retry]]",
    Options,
    {1, 1, "takes one FILE"},
    true,
    Run,
    BackupsHelp};

}  // namespace orvanel
