// What a transfer is said to have done, and how it ended, in the same words
// wherever it runs: the command line prints them, the browser shows them. A
// front end adds only what is its own: how its user stops a transfer, how it
// names a refusal, and what sends once more what did not take.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "midi/asker.h"
#include "midi/dump_receiver.h"
#include "midi/send_job.h"

namespace orvanel {

// What a front end says in its own words as a transfer ends.
struct FrontWords {
  std::string_view stopped;  // a stop by the user: "stopped by Ctrl-C", "stopped"
  std::string_view refused;  // before the MIDI system's words of a refusal: "", "the browser refused a message: "
  std::string_view retry;    // what sends once more what did not take: "--retry", "Retry"; "" for nothing
};

// The one name of each outcome, as the page knows it: "done", "incomplete",
// "no-answer", "took-none", "not-all-took", "interrupted", "port-gone",
// "refused".
std::string_view OutcomeName(Outcome outcome);
// The outcome of that name, if it is one's.
std::optional<Outcome> OutcomeNamed(std::string_view name);

// "sent 96 messages (25536 bytes) to UM-ONE": a sending gone whole.
std::string SentText(const SendJob::News& sent, std::string_view port);

// "I23  www.orvanel.org    taken"
std::string VerdictLine(const PartVerdict& verdict);

// The verdicts of a read-back that are listed one by one: none where not one
// part took, since how the job ended says that once (memory protect, or
// what did not take) where 64 lines of "not taken" would.
std::vector<PartVerdict> ListedVerdicts(std::span<const PartVerdict> verdicts);

// "I12 did not take: sending it once more"
std::string ResendingText(const SendJob::News& resending);

// How `job` ended; "" where it sent all and read nothing back. `gone` names
// the port that went away.
//   "the JD-800 holds all that was sent: 64 patches"
//   "the JD-800 took none of it: its memory protect is on. Switch memory protect off on the JD-800 itself, then
//   send again; it holds what it held before"
//   "1 patch of 64 patches did not take: I12; --retry sends what did not take once more"
//   "the JD-800 did not answer: is Rx Exclusive on, and is its unit number 17?"
//   "stopped by Ctrl-C after 3 of 96 messages (798 of 25536 bytes); I11 - I12 went whole, I13 - I88 did not go"
//   "the MIDI input has gone while reading back"
std::string EndText(const SendJob& job, const FrontWords& words, std::string_view gone);

// How asking the instrument ended, while `doing` what ("backing up"; "" for
// asking alone); "" where all came.
//   "the JD-800's answer did not come whole, asked 3 times"
//   "stopped by Ctrl-C while backing up", "JACK JD-800:out has gone"
std::string EndText(const Asker& asker, const FrontWords& words, std::string_view gone, std::string_view doing);

// How a dump ended: "" where it is over, "nothing more came for 10 s",
// "stopped by Ctrl-C".
std::string EndText(const DumpReceiver& receiver, const FrontWords& words, std::string_view gone);

// What a file that came from the instrument holds, area by area, and in how
// many messages: "the internal special setup and the whole internal bank, 96
// messages".
std::string ReceivedText(std::span<const std::uint8_t> kept);

// A transfer's progress for a person: "patch 23 of 64, 7.7 s left".
std::string ProgressText(const SendJob& job);
std::string ProgressText(const ReceivedDump& dump, std::span<const AddressRange> wanted);

}  // namespace orvanel
