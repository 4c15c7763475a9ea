// The MIDI transfers of midi/ as the page drives them (page/transfer.js): the
// command line's own machines, their times in the browser's milliseconds
// (performance.now(), Web MIDI's timestamps), their words those that
// orvanel-bank prints.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bank/memory_areas.h"
#include "bank/sysex_check.h"
#include "bank/words.h"
#include "midi/asker.h"
#include "midi/backup.h"
#include "midi/replacing.h"
#include "midi/send_job.h"
#include "midi/transfer.h"
#include "midi/transfer_words.h"
#include "web/js_values.h"

namespace orvanel {
namespace {

using emscripten::val;

// Milliseconds as doubles in the browser, microseconds in the machines.
MidiTime TimeOf(double ms) { return MidiTime(std::llround(ms * 1000)); }
double MsOf(MidiTime time) {
  return time == MidiTime::max() ? std::numeric_limits<double>::infinity() : static_cast<double>(time.count()) / 1000;
}

// The page's own words as a transfer ends: the user stops it with Stop, and
// sends again what did not take with Retry.
constexpr FrontWords PageWords{"stopped", "the browser refused a message: ", "Retry"};

// The transfer, as every machine is driven.

val Next(Transfer& transfer, double now) {
  const Step step = transfer.Next(TimeOf(now));
  val result = val::object();
  switch (step.kind) {
    case Step::Kind::Send:
      result.set("kind", std::string("send"));
      result.set("bytes", ArrayOf(step.message));
      break;
    case Step::Kind::Wait:
      result.set("kind", std::string("wait"));
      break;
    case Step::Kind::Done:
      result.set("kind", std::string("done"));
      break;
  }
  result.set("at", MsOf(step.at));
  return result;
}

void Sent(Transfer& transfer, double at) { transfer.Sent(TimeOf(at)); }

void Received(Transfer& transfer, const val& message, double at) {
  const std::vector<std::uint8_t> bytes = BytesOf(message);
  transfer.Received(bytes, TimeOf(at));
}

// The outcomes that a driver stops a transfer with.
constexpr Outcome Stops[] = {Outcome::Interrupted, Outcome::PortGone, Outcome::Refused};

// A cause of the page's that the machines do not know is a fault of the
// page's: said at once, with nothing stopped.
void Stop(Transfer& transfer, const std::string& cause, const std::string& text) {
  const std::optional<Outcome> why = OutcomeNamed(cause);
  if (why && std::find(std::begin(Stops), std::end(Stops), *why) != std::end(Stops)) {
    transfer.Stop(*why, text);
    return;
  }
  std::vector<std::string> known;
  for (const Outcome each : Stops) known.emplace_back(OutcomeName(each));
  val::global("RangeError").new_("a transfer stops as " + Listed(known, " or ") + ", not as '" + cause + "'").throw_();
}

Microseconds IntervalOf(double ms) { return Microseconds(std::llround(ms * 1000)); }

// Asker: a backup, of the whole memory or of what a file replaces.

Asker* AskFor(std::vector<AddressRange> ranges, unsigned device) {
  return new Asker(AskerSettings{std::move(ranges), static_cast<std::uint8_t>(device), AnswerQuiet, AnswerQuiet});
}

// What `orvanel-bank receive --request` asks for: the internal special setup
// and the internal bank.
Asker* AskForMemory(unsigned device) {
  return AskFor({{InternalSpecialSetupArea.first, InternalSpecialSetupArea.End() - 1},
                 {InternalPatchesArea.first, InternalPatchesArea.End() - 1}},
                device);
}

Asker* AskForReplaced(const val& file, unsigned device) {
  return AskFor(RangesOf(Overwritten(CheckBytes(BytesOf(file)))), device);
}

std::string AskerEnding(const Asker& asker) { return std::string(OutcomeName(asker.Ending())); }
// How it ended while the page was `doing` what, with `gone` the port that went away; "" where all came.
std::string AskerEndText(const Asker& asker, const std::string& gone, const std::string& doing) {
  return EndText(asker, PageWords, gone, doing);
}
std::string AskerProgress(const Asker& asker) { return ProgressText(asker.Answer(), asker.Wanted()); }
// As `receive --request` writes it: what was asked again in parts, as it
// would have come whole.
val AskerAnswer(const Asker& asker) { return ArrayOf(asker.Answer().KeptInAddressOrder()); }

// What the answer holds, as receive says it of its file: "the internal
// special setup and the whole internal bank, 96 messages".
std::string ReceivedOf(const val& bytes) { return ReceivedText(BytesOf(bytes)); }

// "2026-12-13_10-15-42": `date` in the browser's local time, as the command
// line names its backups.
std::string BackupStampOf(const val& date) {
  std::tm local{};
  local.tm_year = date.call<int>("getFullYear") - 1900;
  local.tm_mon = date.call<int>("getMonth");
  local.tm_mday = date.call<int>("getDate");
  local.tm_hour = date.call<int>("getHours");
  local.tm_min = date.call<int>("getMinutes");
  local.tm_sec = date.call<int>("getSeconds");
  return BackupStamp(local);
}

// Why what `asker` had the instrument answer cannot be kept as a backup, or
// "": the bytes AskerAnswer gives, held to what was asked of the unit asked.
std::string AnswerProblemOf(const Asker& asker) {
  return AnswerProblem(asker.Answer().KeptInAddressOrder(), asker.Wanted(), asker.Device()).value_or("");
}

// What a backup the page kept puts back, by its patches' names: "64
// patches, I11 Tinie Piano to I88 Soft Pad 2".
std::string BackupHoldsOf(const val& bytes) { return HoldsText(BytesOf(bytes)); }

// Why a backup the page kept cannot go back to the instrument, or "": its
// first fault, and how many more.
std::string BackupProblemOf(const val& bytes) { return FaultsInBrief(KeptBackupFaults(BytesOf(bytes))); }

// What a valid file replaces, before the instrument is asked.
val ReplacedOf(const val& file) {
  const std::vector<WrittenPart> parts = Overwritten(CheckBytes(BytesOf(file)));
  val result = val::object();
  result.set("what", OverwrittenText(parts));
  result.set("parts", static_cast<double>(parts.size()));
  return result;
}

// Each part the file replaces, with its name on the instrument as `asker`
// had it answered (none without an asker), neighbours of the same names as
// one row.
val Replacements(const val& file, const val& asker) {
  const ReceivedDump* held = asker.isNull() ? nullptr : &asker.as<Asker*>(emscripten::allow_raw_pointers())->Answer();
  val rows = val::array();
  for (const Replaced& each : InRuns(Replacing(Overwritten(CheckBytes(BytesOf(file))), held))) {
    val row = val::object();
    row.set("where", each.where);
    row.set("patch", each.patch);
    row.set("held", each.held);
    row.set("becomes", each.becomes);
    rows.call<void>("push", row);
  }
  return rows;
}

// SendJob: a file to the instrument, read back.

// `file` is valid; every message goes to unit `device`, and is asked from it.
// What did not take goes again as a job of its own, on Retry.
SendJob* NewSendJob(const val& file, unsigned device, double interval_ms, bool read_back) {
  return new SendJob(BytesOf(file), {static_cast<std::uint8_t>(device), IntervalOf(interval_ms), read_back, false});
}

// A part's verdict, as the page knows it.
std::string VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Taken:
      return "taken";
    case Verdict::NotTaken:
      return "not-taken";
    case Verdict::NoAnswer:
      break;
  }
  return "no-answer";
}

val NewsOf(const SendJob::News& news, const std::string& port) {
  val result = val::object();
  switch (news.kind) {
    case SendJob::News::Kind::Sent:
      result.set("kind", std::string("sent"));
      result.set("text", SentText(news, port));
      break;
    case SendJob::News::Kind::Verdicts: {
      result.set("kind", std::string("verdicts"));
      val verdicts = val::array();
      for (const PartVerdict& verdict : ListedVerdicts(news.verdicts)) {
        val each = val::object();
        each.set("where", verdict.part.where);
        each.set("verdict", VerdictName(verdict.verdict));
        each.set("line", VerdictLine(verdict));
        verdicts.call<void>("push", each);
      }
      result.set("verdicts", verdicts);
      break;
    }
    case SendJob::News::Kind::Resending:
      result.set("kind", std::string("resending"));
      result.set("text", ResendingText(news));
      break;
  }
  return result;
}

// What `job` says has happened since it was last asked, its messages sent to `port`.
val TakeNews(SendJob& job, const std::string& port) {
  val list = val::array();
  for (const SendJob::News& news : job.TakeNews()) list.call<void>("push", NewsOf(news, port));
  return list;
}

std::string JobEnding(const SendJob& job) { return std::string(OutcomeName(job.Ending())); }
// How it ended, with `gone` the port that went away; "" where it sent all and read nothing back.
std::string JobEndText(const SendJob& job, const std::string& gone) { return EndText(job, PageWords, gone); }
std::string JobProgress(const SendJob& job) { return ProgressText(job); }
// Whether the job may have changed what the instrument held as `backup`, the
// answer taken before it: its backup is one only then.
bool JobMayHaveChanged(const SendJob& job, const val& backup) {
  return MayHaveChanged(job, CheckBytes(BytesOf(backup)).Memory());
}

// What did not take, or gave no answer, as it was sent: what Retry sends once more.
val JobAgain(const SendJob& job) {
  const std::vector<WrittenPart> again = job.Again();
  if (again.empty()) return val::null();
  return ArrayOf(job.MessagesFor(again));
}

}  // namespace
}  // namespace orvanel

EMSCRIPTEN_BINDINGS(transfers) {
  using namespace orvanel;
  using emscripten::allow_raw_pointers;
  using emscripten::base;
  using emscripten::class_;
  emscripten::function("replaced", &ReplacedOf);
  emscripten::function("received", &ReceivedOf);
  emscripten::function("backupStamp", &BackupStampOf);
  emscripten::function("replacements", &Replacements);
  emscripten::function("answerProblem", &AnswerProblemOf);
  emscripten::function("backupProblem", &BackupProblemOf);
  emscripten::function("backupHolds", &BackupHoldsOf);
  class_<Transfer>("Transfer")
      .function("next", &Next)
      .function("sent", &Sent)
      .function("received", &Received)
      .function("stop", &Stop);
  class_<Asker, base<Transfer>>("Asker")
      .class_function("forMemory", &AskForMemory, allow_raw_pointers())
      .class_function("forReplaced", &AskForReplaced, allow_raw_pointers())
      .function("ending", &AskerEnding)
      .function("endText", &AskerEndText)
      .function("progress", &AskerProgress)
      .function("answer", &AskerAnswer);
  class_<SendJob, base<Transfer>>("SendJob")
      .constructor(&NewSendJob, allow_raw_pointers())
      .function("takeNews", &TakeNews)
      .function("ending", &JobEnding)
      .function("endText", &JobEndText)
      .function("progress", &JobProgress)
      .function("mayHaveChanged", &JobMayHaveChanged)
      .function("again", &JobAgain);
}
