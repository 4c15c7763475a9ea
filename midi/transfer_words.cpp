/*
 * Turns the state of a send, a read-back or a dump into the sentences a person reads: how far it
 * went, how it ended and what is still to come. Most of the wording comes from the jobs' own
 * accessors (Parts, NotTaken, Sender, Ending) and from a SysexCheck of the bytes, which says which
 * patches and areas a span of messages writes. EndText picks the sentence by outcome: verdicts
 * such as a refusal or no answer get their own wording, while stops by the driver go through
 * StopText, which adds how far a sending got or what was under way. OutcomeNames is the single
 * table both name lookups use.
 */
#include "midi/transfer_words.h"

#include <algorithm>
#include <optional>

#include "bank/memory_areas.h"
#include "bank/sysex_check.h"
#include "bank/words.h"
#include "midi/sysex_messages.h"

namespace orvanel {
namespace {

// On the wire a DT1 message carries 256 data bytes in 266.
constexpr double WireBytesPerDataByte = 266.0 / 256.0;

// "temporary, I11 - I13, I23": places in runs of neighbouring slots.
std::string PlaceRuns(std::span<const PatchPlace> places) {
  // A run grows only while both its first place and the next place are slots whose indices step by
  // one. The temporary patch always stands alone, and places out of order each make their own run:
  // slot indices 10, 11, 12, 22 give one run of three and one of one.
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < places.size();) {
    std::size_t j = i + 1;
    while (j < places.size() && !places[i].IsTemporary() && !places[j].IsTemporary() &&
           places[j].SlotIndex() == places[j - 1].SlotIndex() + 1) {
      ++j;
    }
    runs.push_back(j - i == 1 ? places[i].Text() : places[i].Text() + " - " + places[j - 1].Text());
    i = j;
  }
  return Joined(runs);
}

// Each part's own `where` text, in the order of `parts`.
std::string Wheres(std::span<const WrittenPart> parts) {
  std::vector<std::string> wheres;
  for (const WrittenPart& part : parts) wheres.push_back(part.where);
  return Joined(wheres);
}

// "64 patches", "1 patch and the internal special setup"
std::string Count(std::span<const WrittenPart> parts) {
  // Any part that is not a patch is named as the internal special setup, since that is the only
  // other kind PartsWritten makes. An empty span gives "".
  const auto patches = static_cast<std::size_t>(
      std::count_if(parts.begin(), parts.end(), [](const WrittenPart& part) { return part.IsPatch(); }));
  std::string text = patches == 0 ? "" : Plural(patches, "patch", "patches");
  if (patches != parts.size()) text += (text.empty() ? "" : " and ") + std::string(InternalSpecialSetupArea.name);
  return text;
}

// "patch 23 of 64", or the special setup, for the part that holds `address`.
std::optional<std::string> PartText(std::span<const WrittenPart> parts, std::uint32_t address) {
  // An address outside every part gives nullopt; ProgressText then falls back to the message
  // number.
  const WrittenPart* part = PartAt(parts, address);
  if (part == nullptr) return std::nullopt;
  if (!part->IsPatch()) return part->where;
  // The number is the part's rank by address among the patches, so it comes out right whatever
  // order `parts` is in: the second lowest of three patch addresses gives "patch 2 of 3".
  std::size_t number = 0, patches = 0;
  for (const WrittenPart& each : parts) {
    if (!each.IsPatch()) continue;
    ++patches;
    if (each.address <= part->address) number = patches;
  }
  return "patch " + std::to_string(number) + " of " + std::to_string(patches);
}

std::uint32_t AddressOf(SysexMessage message) {
  // Messages too short to hold an address give 0.
  return message.size() > 8 ? LinearAddress(message[5], message[6], message[7]) : 0;
}

// "96 messages (25536 bytes)"
std::string MessagesText(std::size_t messages, std::size_t bytes) {
  return Plural(messages, "message") + " (" + std::to_string(bytes) + " bytes)";
}

// How far a sending stopped short went: "3 of 96 messages (798 of 25536
// bytes); I11 - I12 went whole, I13 - I88 did not go".
std::string HowFarText(const PacedSender& sending) {
  const std::span<const SysexMessage> messages = sending.Messages();
  // The messages lie one after the other in the bytes that go.
  const auto checked = [](std::span<const SysexMessage> some) {
    // One span from the first message's start to the last one's end, so the check sees the sent
    // prefix as a single file; no messages give an empty span.
    return CheckBytes(some.empty() ? SysexMessage()
                                   : SysexMessage(some.front().data(), some.back().data() + some.back().size()));
  };
  std::string text = std::to_string(sending.SentMessages()) + " of " + Plural(messages.size(), "message") + " (" +
                     std::to_string(sending.SentBytes()) + " of " + std::to_string(sending.TotalBytes()) + " bytes)";
  const SysexCheck all = checked(messages);
  // A sending that covers no patch is told only in messages and bytes.
  if (all.CoveredPatches().empty()) return text;
  const SysexCheck part = checked(messages.first(sending.SentMessages()));
  std::vector<PatchPlace> whole, stopped_in, not_gone;
  for (const CoveredPatch& patch : all.CoveredPatches()) {
    // Each patch is sorted by how many of its PatchSize bytes the sent messages wrote: all of them
    // puts it in `whole`, none puts it in `not_gone`, and anything between puts it in
    // `stopped_in`.
    const std::uint32_t written = part.Memory().CountWritten(patch.address, PatchSize);
    (written == PatchSize ? whole : written == 0 ? not_gone : stopped_in).push_back(patch.place);
  }
  text += "; " + (whole.empty() ? "no patch went whole" : PlaceRuns(whole) + " went whole");
  if (!stopped_in.empty()) text += ", it stopped in " + PlaceRuns(stopped_in);
  if (!not_gone.empty()) text += ", " + PlaceRuns(not_gone) + " did not go";
  return text;
}

std::string HeldAllText(const SendJob& job) { return "the JD-800 holds all that was sent: " + Count(job.Parts()); }

std::string TookNoneText(const SendJob& job) {
  // The memory-protect hint is given only when some part is internal memory.
  const bool internal =
      std::any_of(job.Parts().begin(), job.Parts().end(), [](const WrittenPart& part) { return part.internal; });
  // Every part answered, and none holds what was sent: the JD-800 refuses
  // its internal memory so only with memory protect on, a switch that only
  // its own panel turns.
  return std::string("the JD-800 took none of it") +
         (internal ? ": its memory protect is on. Switch memory protect off on the JD-800 itself, then send again; "
                     "it holds what it held before"
                   : "");
}

std::string NotAllTookText(const SendJob& job) {
  // Not-taken parts and unanswered parts each make a clause, joined with "; " when both are there.
  std::string failed;
  if (!job.NotTaken().empty()) {
    failed = Count(job.NotTaken()) + " of " + Count(job.Parts()) + " did not take: " + Wheres(job.NotTaken()) +
             (job.Retried() ? ", sent twice" : "");
  }
  if (!job.Unanswered().empty()) {
    failed += (failed.empty() ? "" : "; ") + std::string("of ") + Wheres(job.Unanswered()) +
              " the JD-800 gave no whole answer, asked " + std::to_string(TimesAsked) + " times";
  }
  return failed;
}

std::string NoAnswerText(std::uint8_t device) {
  return "the JD-800 did not answer: is Rx Exclusive on, and is its unit number " + std::to_string(UnitNumber(device)) +
         "?";
}

// A stop by the driver, `after` how far a sending went, or while `doing`
// what: "stopped by Ctrl-C after 3 of 96 messages ...", "UM-ONE has gone
// while reading back".
std::string StopText(Outcome why, const FrontWords& words, std::string_view gone, std::string_view refusal,
                     std::string_view after, std::string_view doing) {
  // How far a sending went is preferred over what was being done; with neither, `when` is empty.
  const std::string when = !after.empty()   ? std::string(" after ").append(after)
                           : !doing.empty() ? std::string(" while ").append(doing)
                                            : std::string();
  switch (why) {
    case Outcome::Interrupted:
      return std::string(words.stopped) + when;
    case Outcome::PortGone:
      // The comma comes only before an "after" clause, as in "UM-ONE has gone, after 3 of 96 ...".
      return std::string(gone) + " has gone" + (after.empty() ? "" : ",") + when;
    default:
      // A refusal keeps only an "after" clause: a `doing` text is dropped.
      return std::string(words.refused).append(refusal) + (after.empty() ? "" : "," + when);
  }
}

// One row per Outcome. OutcomeName and OutcomeNamed both scan this table, so a name added here
// works in both directions.
constexpr std::pair<Outcome, std::string_view> OutcomeNames[] = {
    {Outcome::Done, "done"},          {Outcome::Incomplete, "incomplete"},   {Outcome::NoAnswer, "no-answer"},
    {Outcome::TookNone, "took-none"}, {Outcome::NotAllTook, "not-all-took"}, {Outcome::Interrupted, "interrupted"},
    {Outcome::PortGone, "port-gone"}, {Outcome::Refused, "refused"},
};

}  // namespace

std::string_view OutcomeName(Outcome outcome) {
  for (const auto& [each, name] : OutcomeNames) {
    if (each == outcome) return name;
  }
  // An outcome missing from the table gets an empty name.
  return {};
}

std::optional<Outcome> OutcomeNamed(std::string_view name) {
  for (const auto& [outcome, each] : OutcomeNames) {
    if (each == name) return outcome;
  }
  return std::nullopt;
}

std::string SentText(const SendJob::News& sent, std::string_view port) {
  return "sent " + MessagesText(sent.messages, sent.bytes) + " to " + std::string(port);
}

std::string VerdictLine(const PartVerdict& verdict) {
  // Any verdict other than Taken or NotTaken reads as "no answer"; the part's name is shown only
  // when it has one.
  const char* said = verdict.verdict == Verdict::Taken      ? "   taken"
                     : verdict.verdict == Verdict::NotTaken ? "   not taken"
                                                            : "   no answer";
  return verdict.part.where + (verdict.part.name.empty() ? "" : "  " + verdict.part.name) + said;
}

std::vector<PartVerdict> ListedVerdicts(std::span<const PartVerdict> verdicts) {
  // An empty span also counts as none taking and gives an empty list.
  const bool none_took = std::all_of(verdicts.begin(), verdicts.end(),
                                     [](const PartVerdict& each) { return each.verdict == Verdict::NotTaken; });
  if (none_took) return {};
  return {verdicts.begin(), verdicts.end()};
}

std::string ResendingText(const SendJob::News& resending) {
  // The `unanswered` flag picks the wording, and a single part is called "it".
  return Wheres(resending.again) + (resending.unanswered ? " not known to have taken" : " did not take") +
         ": sending " + (resending.again.size() == 1 ? "it" : "them") + " once more";
}

std::string EndText(const SendJob& job, const FrontWords& words, std::string_view gone) {
  switch (job.Ending()) {
    case Outcome::Done:
      // A sending that was not read back ends with "": nothing is known of what took.
      return job.ReadsBack() ? HeldAllText(job) : "";
    case Outcome::NoAnswer:
      return NoAnswerText(job.Device());
    case Outcome::TookNone:
      return TookNoneText(job);
    case Outcome::NotAllTook:
      // The retry hint is added only when the front end has a retry word and the job has not been
      // retried already.
      return NotAllTookText(job) + (words.retry.empty() || job.Retried()
                                        ? ""
                                        : "; " + std::string(words.retry) + " sends what did not take once more");
    case Outcome::Incomplete:  // an answer that did not come whole is judged
    case Outcome::Interrupted:
    case Outcome::PortGone:
    case Outcome::Refused:
      break;
  }
  // While reading back, the stop is told as "while reading back" rather than by how far the
  // sending went, since by then the whole sending has gone.
  const bool reading_back = job.CurrentPhase() == SendJob::Phase::ReadingBack;
  return StopText(job.Ending(), words, gone, job.Refusal(), reading_back ? "" : HowFarText(job.Sender()),
                  reading_back ? "reading back" : "");
}

std::string EndText(const Asker& asker, const FrontWords& words, std::string_view gone, std::string_view doing) {
  // Only the failures of asking get words here: a complete answer, and verdicts this machine does
  // not give, say nothing.
  switch (asker.Ending()) {
    case Outcome::Done:
    case Outcome::TookNone:  // nothing is judged
    case Outcome::NotAllTook:
      return "";
    case Outcome::Incomplete:
      // Incomplete means the answer was asked for TimesAsked times without coming whole.
      return "the JD-800's answer did not come whole, asked " + std::to_string(TimesAsked) + " times";
    case Outcome::NoAnswer:
      return NoAnswerText(asker.Device());
    case Outcome::Interrupted:
    case Outcome::PortGone:
    case Outcome::Refused:
      break;
  }
  // A stop while asking has no sending to measure, so only `doing` can say what it interrupted.
  return StopText(asker.Ending(), words, gone, asker.Refusal(), "", doing);
}

std::string EndText(const DumpReceiver& receiver, const FrontWords& words, std::string_view gone) {
  switch (receiver.Ending()) {
    case Outcome::Done:
    case Outcome::NoAnswer:  // a dump is waited for as long as it takes
    case Outcome::TookNone:
    case Outcome::NotAllTook:
      return "";
    case Outcome::Incomplete:
      // duration_cast truncates, so a quiet time of 10.9 s reads "10 s".
      return "nothing more came for " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(receiver.Quiet()).count()) + " s";
    case Outcome::Interrupted:
    case Outcome::PortGone:
    case Outcome::Refused:
      break;
  }
  // A dump has no refusal text and no sending or task to name, so only the bare stop is told.
  return StopText(receiver.Ending(), words, gone, "", "", "");
}

std::string ReceivedText(std::span<const std::uint8_t> kept) {
  const SysexCheck check = CheckBytes(kept);
  std::string text;
  for (const AreaWritten& area : check.AreasWritten()) {
    // An area counts as whole when every byte of it was written; the whole internal patch area is
    // called "the whole internal bank".
    const bool whole = area.bytes == area.area->size;
    const std::string name(area.area->name);
    const std::string what = area.area == &InternalPatchesArea && whole ? "the whole internal bank"
                             : whole                                    ? name
                                                                        : "part of " + name;
    text += (text.empty() ? "" : " and ") + what;
  }
  // The message count comes from SplitMessages over the same bytes.
  return text + ", " + Plural(SplitMessages(kept).size(), "message");
}

std::string ProgressText(const SendJob& job) {
  if (const Asker* asking = job.ReadingBack()) {
    // During the read-back, progress is that of the answer against the ranges asked for.
    return "reading back: " + ProgressText(asking->Answer(), asking->Wanted());
  }
  const PacedSender& sending = job.Sender();
  // Current is clamped to the last message, so it still names one after the final message has
  // gone.
  const std::size_t current = std::min(sending.Current(), sending.Messages().size() - 1);
  const std::string left = ", " + SecondsText(sending.Left()) + " left";
  // The part that holds the current message's address names the progress; a message that falls in
  // no part is given by its number.
  if (const auto part = PartText(job.Parts(), AddressOf(sending.Messages()[current]))) return *part + left;
  return "message " + std::to_string(current + 1) + " of " + std::to_string(sending.Messages().size()) + left;
}

std::string ProgressText(const ReceivedDump& dump, std::span<const AddressRange> wanted) {
  // A dump started on the instrument brings the bank, and maybe the special setup.
  const std::vector<AddressRange> bank = {{BankBaseAddress, BankEndAddress - 1}};
  if (wanted.empty()) wanted = bank;
  // A block counts as wanted only when it lies wholly inside one wanted range.
  const auto within = [&](std::uint32_t first, std::uint32_t size) {
    return std::any_of(wanted.begin(), wanted.end(), [&](const AddressRange& range) {
      return first >= range.first && first + size - 1 <= range.last;
    });
  };
  std::uint32_t total = 0, came = 0;
  for (const AddressRange& range : wanted) {
    total += range.Size();
    came += dump.Memory().CountWritten(range.first, range.Size());
  }
  // The bytes still to come are reckoned at 266 wire bytes per 256 data bytes: 256 data bytes left
  // cost 266 byte-times of WireTimePerByte.
  const auto left =
      Microseconds(static_cast<long long>((total - came) * WireBytesPerDataByte * WireTimePerByte.count()));
  std::vector<PatchPlace> patches;
  if (within(TemporaryPatchAddress, PatchSize)) patches.push_back(PatchPlace::Temporary());
  for (std::size_t slot = 0; slot < PatchCount; ++slot) {
    if (within(SlotAddress(slot), PatchSize)) patches.push_back(PatchPlace::Slot(slot));
  }
  const bool setup_wanted = within(InternalSpecialSetupArea.first, SpecialSetupSize);
  // The special setup is what is coming when it is wanted and has begun to arrive but is not yet
  // held whole.
  const bool setup_comes = setup_wanted && !dump.Holds(InternalSpecialSetupArea.first, SpecialSetupSize) &&
                           dump.Memory().CountWritten(InternalSpecialSetupArea.first, SpecialSetupSize) != 0;
  std::size_t number = 0;
  while (number < patches.size() && dump.Holds(patches[number].Address(), PatchSize)) ++number;
  std::string what;
  if (setup_comes || (patches.empty() && setup_wanted)) {
    what = InternalSpecialSetupArea.name;
  } else if (!patches.empty()) {
    // Shown one-based and clamped to the count: with 22 of 64 patches held, "patch 23 of 64"; with
    // all 64 held, "patch 64 of 64".
    what = "patch " + std::to_string(std::min(number + 1, patches.size())) + " of " + std::to_string(patches.size());
  } else {
    // With no patch and no special setup wanted, progress is given in bytes.
    what = std::to_string(came) + " of " + Plural(total, "byte");
  }
  return what + ", " + SecondsText(left) + " left";
}

}  // namespace orvanel
