/*
 * Sends a checked SysEx file to the JD-800 through InstrumentPorts. SendFile works out what the
 * file overwrites and opens the output, plus an input when one is needed or there. It takes a
 * backup with TakeBackup, shows what is replaced and asks, keeps the backup, then runs the
 * SendJob. KeptFor settles the kept backup once the job ends or throws. ReadSendOptions fills
 * SendOptions from the options that sending commands share.
 */
#include "cli/send_file.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "bank/memory_areas.h"
#include "bank/patch_name.h"
#include "cli/backups.h"
#include "cli/command_error.h"
#include "cli/instrument_ports.h"
#include "cli/options.h"
#include "cli/sysex_file.h"
#include "cli/transfers.h"
#include "midi/asker.h"
#include "midi/backup.h"
#include "midi/replacing.h"
#include "midi/send_job.h"
#include "midi/transfer_words.h"

namespace orvanel {
namespace {

// Asks the JD-800 for all that `parts` will overwrite and checks its answer
// as a backup: nothing goes out that it has not answered whole and sound.
std::vector<std::uint8_t> TakeBackup(PortLink& link, const MidiPort& output, const std::vector<WrittenPart>& parts,
                                     std::uint8_t device, Session& session, std::optional<Asker>& asker) {
  std::cerr << "Backing up what the JD-800 holds there, through " << PortText(output) << " (Ctrl-C stops).\n";
  // The asker wants exactly the address ranges the file's parts write, with AnswerQuiet as both of
  // its timings.
  asker.emplace(AskerSettings{RangesOf(parts), device, AnswerQuiet, AnswerQuiet});
  RunListening(*asker, link, session, [&] { return ProgressText(asker->Answer(), asker->Wanted()); });
  for (const std::string& line : asker->Answer().Ignored()) Note("ignored " + line);
  const std::string nothing_sent = ": nothing sent";
  // Any outcome but Done stops the command before a byte goes out; only an Incomplete one suggests
  // --no-backup.
  if (asker->Ending() != Outcome::Done) {
    throw FaultError(EndText(*asker, CommandLineWords, "the MIDI input", "backing up") + nothing_sent +
                     (asker->Ending() == Outcome::Incomplete ? "; --no-backup sends without a backup" : ""));
  }
  // Parts asked for again are put back in address order, so the backup reads as one whole answer
  // would.
  std::vector<std::uint8_t> bytes = asker->Answer().KeptInAddressOrder();
  // Even a Done answer is refused when AnswerProblem finds fault with it against the wanted ranges
  // and the device.
  if (const auto problem = AnswerProblem(bytes, asker->Wanted(), device)) {
    throw FaultError(*problem + nothing_sent + "; --no-backup sends without a backup");
  }
  return bytes;
}

// The backup kept for a send: it stays where the send may have changed the
// instrument, the oldest beyond the last 50 then going; where it changed
// nothing, it goes, and the backup before is the latest again.
class KeptFor {
 public:
  KeptFor(Session& session, std::string path, const Asker& held)
      : session_(session), path_(std::move(path)), held_(held) {}
  void Settle(const SendJob& job) const {
    // When the job may have changed the instrument from what the backup held, the backup stays and
    // PruneBackups trims older ones; otherwise this one is dropped.
    if (MayHaveChanged(job, held_.Answer().Memory())) {
      PruneBackups(session_.DataFolder());
      return;
    }
    DropBackup(path_);
    Note("nothing on the JD-800 changed: " + path_ + " is removed, and undo puts back the backup before it");
  }

 private:
  Session& session_;
  std::string path_;
  // Refers to SendFile's asked, which is declared before kept and so outlives it.
  const Asker& held_;
};

}  // namespace

SendOptions ReadSendOptions(const Arguments& arguments, std::string path, std::string own_name) {
  SendOptions options{std::move(path), std::move(own_name)};
  options.port = arguments.Value(PortOption);
  options.in_port = arguments.Value(InPortOption);
  options.yes = arguments.Has(YesOption);
  options.backup = !arguments.Has(NoBackupOption);
  options.job.device = ReadDeviceId(arguments);
  options.job.interval = ReadInterval(arguments);
  options.job.retry = arguments.Has(RetryOption);
  return options;
}

void SendFile(Session& session, const SendOptions& options) {
  const CheckedFile file = ReadValidFile(options.path);
  const std::uint8_t device = DeviceFor(file.check, options.job.device);
  const std::vector<WrittenPart> overwritten = Overwritten(file.check);
  // Only a file that overwrites something asks or backs up; --yes skips the question but not the
  // backup.
  const bool asks = !overwritten.empty() && !options.yes;
  const bool backup = options.backup && !overwritten.empty();

  // --verify needs an input, a backup uses one when the interface has it, and otherwise no input
  // is opened.
  InstrumentPorts ports(session, PortKind::Output, options.port,
                        options.job.verify ? OtherPort::Required
                        : backup           ? OtherPort::IfThere
                                           : OtherPort::Unwanted,
                        options.in_port, InPortOption.name);
  // With no answer held it lists only the file's patch names; with one, it pairs each replaced
  // patch's current name with its new name.
  const auto say_what = [&](const ReceivedDump* held) {
    std::cerr << options.path << " writes " << OverwrittenText(overwritten)
              << ": what the JD-800 holds there now will be replaced.\n";
    if (held == nullptr) {
      for (const WrittenPart& part : overwritten) {
        if (part.IsPatch()) std::cerr << "  " << part.where << "  " << part.name << "\n";
      }
      return;
    }
    for (const Replaced& replaced : InRuns(Replacing(overwritten, held))) {
      if (replaced.patch)
        std::cerr << "  " << replaced.where << "  " << replaced.held << "  becomes  " << replaced.becomes << "\n";
    }
  };
  // Refused before connecting, so with no terminal nothing is opened or backed up.
  if (asks && !session.CanAsk()) {
    say_what(nullptr);
    throw UsageError("no terminal to ask: add --yes to send all the same");
  }
  const std::unique_ptr<PortLink> link = ports.Connect(options.own_name);

  std::optional<Asker> asked;  // what the JD-800 holds now
  std::vector<std::uint8_t> held;
  if (backup && ports.Input() != nullptr) {
    ReadyBackups(session.DataFolder());
    held = TakeBackup(*link, ports.Output(), overwritten, device, session, asked);
  } else if (backup) {
    Note("no backup could be taken: " + PortText(ports.Output()) +
         " has no input beside it (--in-port names one); to keep what the JD-800 holds, back it up first with "
         "orvanel-bank receive backup.syx --request");
  }
  if (asks) {
    say_what(asked ? &asked->Answer() : nullptr);
    std::cerr << "The JD-800 takes them only with its memory protect off.\n";
    const std::optional<std::string> answer = session.Ask("Send to " + PortText(ports.Output()) + "? [y/N] ");
    // Only "y", "Y" or "yes" sends; an empty line, the end of input or Ctrl-C refuses, as a fault.
    if (!(answer && (*answer == "y" || *answer == "Y" || *answer == "yes"))) throw FaultError("nothing sent");
  } else if (asked) {
    // Unasked, as a script sends, the log still names what is replaced, as
    // the JD-800 names it.
    say_what(&asked->Answer());
  }
  // A backup only once something goes: one declined, or refused before, is
  // never the latest.
  std::optional<KeptFor> kept;
  if (!held.empty()) {
    const std::string path = KeepBackup(session.DataFolder(), held, options.called);
    std::cerr << "Backed up in " << path << ": orvanel-bank undo puts it back.\n";
    kept.emplace(session, path, *asked);
  }
  SendJob job(file.bytes, options.job);
  // Settle runs whether the job ends or throws, so a failed send still keeps or drops its backup
  // before the error goes on.
  try {
    RunSendJob(job, *link, ports.Output(), session, true);
  } catch (...) {
    if (kept) kept->Settle(job);
    throw;
  }
  if (kept) kept->Settle(job);
}

}  // namespace orvanel
