/*
 * Finds the MIDI port the user means, sends SysEx messages at set departure times, and takes in
 * what the instrument sends back. On the sending side, SendToOutput picks a port, lets a confirm
 * callback refuse, opens the output and calls SendMessages. SendMessages runs Transmit and then
 * ReportTransfer, which turns any stop before the end into a fault saying how many messages, bytes
 * and patches went. On the receiving side, the MIDI system's thread fills an Inbox with Put, and
 * Listen drains it with TakeAll into a ReceivedDump until a deadline or the wanted ranges end it.
 * Ask repeats Request and Listen, asking again only for the ranges still missing.
 */
#include "cli/midi_session.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "bank/data_request.h"
#include "bank/patch_number.h"
#include "bank/sysex_check.h"
#include "cli/command_error.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "midi/port_choice.h"
#include "runtime/terminal.h"

namespace orvanel {
namespace {

const char* KindText(PortKind kind) { return kind == PortKind::Output ? "MIDI output" : "MIDI input"; }

// Only adds "s", so Plural(1, "message") is "1 message" and Plural(0, "message") is "0 messages".
std::string Plural(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Total size of all messages, used both as the progress total and in the report's "of N bytes".
std::size_t Bytes(std::span<const SysexMessage> messages) {
  std::size_t bytes = 0;
  for (const SysexMessage message : messages) bytes += message.size();
  return bytes;
}

// What Transmit returns: why its loop ended, and how many messages and bytes Send took without
// throwing.
struct Transfer {
  enum class End { Done, Interrupted, Vanished, Failed };
  End end = End::Done;
  std::size_t sent = 0;  // messages
  std::size_t bytes = 0;
  std::string failure;  // the MIDI system's words, when it Failed
};

// Reads departures[i + 1] for every message, including the last, so departures needs one entry
// more than messages; its last entry is also what the progress line's time left counts down to.
Transfer Transmit(MidiOutput& output, std::span<const SysexMessage> messages,
                  std::span<const Microseconds> departures, Interrupts& interrupts, bool keep_open) {
  ProgressLine progress(StderrIsTerminal());
  const std::size_t total_bytes = Bytes(messages);
  // The first message waits until now, so it goes at once.
  Interrupts::Clock::time_point next = Interrupts::Clock::now();
  Transfer transfer;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    // Checked before each message, so Ctrl-C or a vanished port stops between messages, never
    // inside one.
    if (!interrupts.SleepUntil(next)) {
      transfer.end = Transfer::End::Interrupted;
      return transfer;
    }
    if (!output.Present()) {
      transfer.end = Transfer::End::Vanished;
      return transfer;
    }
    // The byte count includes the message about to go: with sizes 100, 50 and 50, the second
    // message shows "150 of 200 bytes".
    progress.Show("message " + std::to_string(i + 1) + " of " + std::to_string(messages.size()) + ", " +
                  std::to_string(transfer.bytes + messages[i].size()) + " of " + std::to_string(total_bytes) +
                  " bytes, " + SecondsText(departures.back() - departures[i]) + " left");
    // The next one is timed from the moment this one is handed over: a
    // message that a busy machine sends late never has the next one catch up
    // with it on the wire.
    const Interrupts::Clock::time_point departure = Interrupts::Clock::now();
    try {
      output.Send(messages[i]);
    } catch (const MidiError& error) {
      transfer.end = Transfer::End::Failed;
      transfer.failure = error.what();
      return transfer;
    }
    // Only the gap between scheduled departures is used, not their absolute times: with departures
    // 0 ms and 30 ms, the next send waits until 30 ms after this one's handover.
    next = departure + (departures[i + 1] - departures[i]);
    ++transfer.sent;
    transfer.bytes += messages[i].size();
  }
  // The last message is on its way until its wire time is over; meanwhile the
  // connection closes, which takes the MIDI system a few of its cycles. A
  // Ctrl-C now stops nothing that is not already sent.
  if (!keep_open) output.Close();
  // The result is ignored: a Ctrl-C during this last wait leaves the transfer Done.
  interrupts.SleepUntil(next);
  return transfer;
}

// "temporary, I11 - I13, I23": patches in runs of neighbouring slots.
std::string PatchRuns(std::span<const std::string> wheres) {
  // Slots whose numbers follow one another merge into "first - last"; a text that is no patch
  // number, such as "temporary", ends any run and is listed as it is.
  std::string text;
  std::optional<std::size_t> run_first, run_last;
  // Appends the open run, if any, with a ", " before every item but the first, then closes the
  // run.
  const auto end_run = [&] {
    if (!run_first) return;
    text += (text.empty() ? "" : ", ") + PatchNumber(*run_first);
    if (*run_last != *run_first) text += " - " + PatchNumber(*run_last);
    run_first.reset();
  };
  for (const std::string& where : wheres) {
    const std::optional<std::size_t> slot = ParsePatchNumber(where);
    // Extends only by exactly one slot, so a repeated or descending slot starts a new run.
    if (slot && run_first && *slot == *run_last + 1) {
      run_last = slot;
      continue;
    }
    end_run();
    if (slot) {
      run_first = run_last = slot;
    } else {
      text += (text.empty() ? "" : ", ") + where;
    }
  }
  end_run();
  return text;
}

// Feeds every message through one SysexCheck so that its covered patches and written memory can be
// asked afterwards.
SysexCheck Checked(std::span<const SysexMessage> messages) {
  SysexCheck check(false);
  for (const SysexMessage message : messages) check.Feed(message);
  check.Finish();
  return check;
}

// Of the patches that all `messages` write, those the first `sent` wrote
// whole, the one they stopped in, and those that did not go: "I11 - I23 went
// whole, it stopped in I24, I25 - I88 did not go".
std::string PatchesSent(std::span<const SysexMessage> messages, std::size_t sent) {
  // Checking all messages gives the patches the whole transfer writes; checking only the first
  // `sent` gives how much of each actually got written.
  const SysexCheck all = Checked(messages);
  const SysexCheck part = Checked(messages.first(sent));
  std::vector<std::string> whole, stopped_in, not_gone;
  for (const CoveredPatch& patch : all.CoveredPatches()) {
    // A patch counts as whole when all PatchSize bytes of its range were written, as not gone when
    // none were, and as stopped in otherwise.
    const std::uint32_t written = part.Memory().CountWritten(patch.address, PatchSize);
    (written == PatchSize ? whole : written == 0 ? not_gone : stopped_in).push_back(patch.place.Text());
  }
  // With no covered patch the text adds nothing, and the report ends at the byte counts.
  if (all.CoveredPatches().empty()) return {};
  std::string text = whole.empty() ? "no patch went whole" : PatchRuns(whole) + " went whole";
  if (!stopped_in.empty()) text += ", it stopped in " + PatchRuns(stopped_in);
  if (!not_gone.empty()) text += ", " + PatchRuns(not_gone) + " did not go";
  // The leading "; " lets the text be appended straight after "(N of M bytes)".
  return "; " + text;
}

void ReportTransfer(const Transfer& transfer, std::span<const SysexMessage> messages, const MidiPort& port) {
  // A lambda so the checks in PatchesSent run only on the paths that throw, e.g. "stopped by
  // Ctrl-C after 3 of 10 messages (300 of 1000 bytes); I11 - I12 went whole, it stopped in I13,
  // I14 - I88 did not go".
  const auto sent = [&] {
    return std::to_string(transfer.sent) + " of " + Plural(messages.size(), "message") + " (" +
           std::to_string(transfer.bytes) + " of " + std::to_string(Bytes(messages)) + " bytes)" +
           PatchesSent(messages, transfer.sent);
  };
  switch (transfer.end) {
    case Transfer::End::Interrupted:
      throw FaultError("stopped by Ctrl-C after " + sent());
    case Transfer::End::Vanished:
      throw FaultError(PortText(port) + " has gone, after " + sent());
    case Transfer::End::Failed:
      throw FaultError(transfer.failure + ", after " + sent());
    case Transfer::End::Done:
      break;
  }
  std::cout << "sent " << Plural(transfer.sent, "message") << " (" << transfer.bytes << " bytes) to "
            << PortText(port) << "\n";
}

}  // namespace

std::string PortText(const MidiPort& port) { return port.system + " " + port.name; }

// Order of refusals: no running MIDI system, then no port of this kind, which names the running
// systems; a single port with no --port is taken without asking.
MidiPort PickPort(const MidiPorts& found, const std::optional<std::string>& wanted, Interrupts& interrupts) {
  const PortKind kind = found.Kind();
  if (found.Running().empty()) throw UsageError(std::string(NoMidiSystem));
  const std::vector<MidiPort>& ports = found.Ports();
  if (ports.empty()) {
    std::string systems;
    for (const std::string& system : found.Running()) systems += (systems.empty() ? "" : ", ") + system;
    throw UsageError(std::string("no ") + KindText(kind) + " on " + systems);
  }
  std::vector<std::string> names;
  for (const MidiPort& port : ports) names.push_back(PortText(port));
  if (ports.size() == 1 && !wanted) return ports.front();

  std::vector<std::size_t> matches;
  if (wanted) {
    // Both the name alone and the name with its system's, "JACK a:b", are the port's.
    std::vector<std::string> bare;
    for (const MidiPort& port : ports) bare.push_back(port.name);
    // Bare names are tried first, and the "system name" forms only when no bare name matches.
    matches = ChoosePort(bare, *wanted).matches;
    if (matches.empty()) matches = ChoosePort(names, *wanted).matches;
  } else if (!StdinIsTerminal()) {
    throw UsageError(Plural(ports.size(), KindText(kind)) + ": choose one with --port (orvanel-bank ports lists them)");
  } else {
    for (std::size_t i = 0; i < names.size(); ++i) std::cerr << "  " << i + 1 << "  " << names[i] << "\n";
    const std::optional<std::string> answer =
        Ask(std::string("Which ") + KindText(kind) + "? [1-" + std::to_string(names.size()) + "] ", interrupts);
    if (!answer) throw UsageError("no port chosen");
    // Only a number from 1 to the count shown is accepted, and it is turned into a 0-based index.
    if (const auto number = ParseWholeNumber(*answer); number && *number >= 1 && *number <= names.size()) {
      matches = {static_cast<std::size_t>(*number - 1)};
    }
    if (matches.empty()) throw UsageError("'" + *answer + "' is none of them");
  }
  // Only the --port branch can get here empty, since the terminal branch throws its own error
  // first, so *wanted is set.
  if (matches.empty()) {
    throw UsageError(std::string("no ") + KindText(kind) + " matches '" + *wanted + "' (orvanel-bank ports lists them)");
  }
  // Several matches can only come from ChoosePort; a typed number always gives exactly one.
  if (matches.size() > 1) {
    std::string list;
    for (const std::size_t i : matches) list += (list.empty() ? "" : ", ") + names[i];
    throw UsageError("'" + *wanted + "' matches " + Plural(matches.size(), KindText(kind)) + ": " + list +
                     "; give more of the name, or its number");
  }
  return ports[matches.front()];
}

MidiPort PartnerPort(const MidiPort& port, const MidiPorts& others, const std::optional<std::string>& wanted,
                     std::string_view option, Interrupts& interrupts) {
  // An explicit choice goes through the full PickPort rules, including asking on a terminal.
  if (wanted) return PickPort(others, wanted, interrupts);
  // The text before the first ':', or the whole name when there is none, since substr with npos
  // takes the rest.
  const auto client = [](const std::string& name) { return name.substr(0, name.find(':')); };
  std::vector<MidiPort> partners;
  for (const MidiPort& other : others.Ports()) {
    // A partner must be on the same system, with either the same name or the same client, as
    // "recorder:in" and "recorder:out" share "recorder".
    if (other.system == port.system && (other.name == port.name || client(other.name) == client(port.name))) {
      partners.push_back(other);
    }
  }
  // Both none and several are refused, so a guess is never made between two candidates.
  if (partners.size() == 1) return partners.front();
  throw UsageError(std::string(partners.empty() ? "no " : "more than one ") + KindText(others.Kind()) +
                   " belongs with " + PortText(port) + ": name it with " + std::string(option) +
                   " (orvanel-bank ports lists them)");
}

void SendMessages(MidiOutput& output, const MidiPort& port, std::span<const SysexMessage> messages,
                  std::span<const Microseconds> departures, Interrupts& interrupts, bool keep_open) {
  ReportTransfer(Transmit(output, messages, departures, interrupts, keep_open), messages, port);
}

// Port choice and confirmation happen before the output is opened, so a refusal leaves nothing
// connected.
void SendToOutput(const std::optional<std::string>& wanted, const std::string& own_name,
                  std::span<const SysexMessage> messages, std::span<const Microseconds> departures,
                  const Confirm& confirm) {
  Interrupts interrupts;
  MidiPorts found(PortKind::Output);
  const MidiPort port = PickPort(found, wanted, interrupts);
  if (confirm) confirm(port, interrupts);
  try {
    MidiOutput output(found, port, own_name);
    SendMessages(output, port, messages, departures, interrupts);
  } catch (const MidiPortInUse& error) {
    throw UsageError(error.what());
  } catch (const MidiError& error) {
    throw FaultError(error.what());
  }
}

void Inbox::Put(std::span<const std::uint8_t> message) {
  {
    const std::lock_guard lock(mutex_);
    // Copies the bytes, since the span belongs to the caller's thread.
    messages_.emplace_back(message.begin(), message.end());
  }
  // Raised after the lock is released, so the woken reader does not block on it.
  wake_.Raise();
}

std::vector<std::vector<std::uint8_t>> Inbox::TakeAll() {
  // Cleared before the messages are taken: a Put that lands after the take raises it again, so the
  // next Wait still wakes; clearing after taking could lose that wake.
  wake_.Clear();
  const std::lock_guard lock(mutex_);
  return std::exchange(messages_, {});
}

ListenEnd Listen(Inbox& inbox, MidiInput& input, ReceivedDump& dump, const Listening& listening,
                 Interrupts& interrupts) {
  using Clock = Interrupts::Clock;
  // A dump that has brought the whole bank is over once the instrument has
  // been quiet this long: what it sends besides, the special setup before or
  // after the patches, comes without such a pause.
  constexpr std::chrono::seconds QuietAfterBank{1};
  constexpr std::chrono::seconds LookAgain{1};  // whether the port is still there
  // Nothing asked for never counts as all came; each range is inclusive, so its length is last -
  // first + 1.
  const auto all_came = [&] {
    return !listening.wanted.empty() &&
           std::all_of(listening.wanted.begin(), listening.wanted.end(), [&](const AddressRange& range) {
             return dump.Holds(range.first, range.last - range.first + 1);
           });
  };
  ProgressLine progress(listening.show_progress && StderrIsTerminal());
  const Clock::time_point start = Clock::now();
  // Only non-real-time messages move this, so clock and active sensing keep no silence from ending
  // the listening.
  std::optional<Clock::time_point> last;  // the last message that was no real-time one
  for (;;) {
    std::optional<Clock::time_point> deadline;
    if (last) {
      // With nothing asked for and the whole bank held, one second of quiet ends it; otherwise
      // listening.quiet does. Before anything came, first_within bounds the wait, or nothing does.
      deadline = *last + (listening.wanted.empty() && dump.WholeBank() ? QuietAfterBank : listening.quiet);
    } else if (listening.first_within) {
      deadline = start + *listening.first_within;
    }
    const Clock::time_point look = Clock::now() + LookAgain;
    // Waking at least every LookAgain lets a vanished port be noticed even when no deadline is
    // near.
    const Interrupts::Wake wake = interrupts.Wait(&inbox.Arrived(), deadline ? std::min(*deadline, look) : look);
    if (wake == Interrupts::Wake::Interrupted) return ListenEnd::Interrupted;
    if (wake == Interrupts::Wake::Deadline) {
      if (deadline && Clock::now() >= *deadline) {
        // Nothing real having come when the deadline passes is NothingCame; a whole bank with
        // nothing asked is a normal end, and anything else stopped short.
        if (!last) return ListenEnd::NothingCame;
        return listening.wanted.empty() && dump.WholeBank() ? ListenEnd::Over : ListenEnd::TimedOut;
      }
      // A wake that was only the LookAgain check goes back to waiting unless the port has gone.
      if (!input.Present()) return ListenEnd::Vanished;
      continue;
    }
    for (const std::vector<std::uint8_t>& message : inbox.TakeAll()) {
      dump.Take(message);
      if (!IsRealTime(message)) last = Clock::now();
    }
    progress.Show("received " + std::to_string(dump.KeptMessages()) + " messages, " +
                  std::to_string(dump.BankBytes()) + " of " + std::to_string(BankSize) +
                  " bytes of the internal bank");
    if (all_came()) return ListenEnd::Over;
    // With answers in address order, holding the last byte asked for means any gap before it will
    // not come now, so it ends at once and lets Ask ask for the gaps.
    if (listening.in_order && !listening.wanted.empty() && dump.Holds(listening.wanted.back().last, 1)) {
      return ListenEnd::TimedOut;
    }
  }
}

void Request(MidiOutput& output, std::span<const AddressRange> wanted, std::uint8_t device, Interrupts& interrupts) {
  std::vector<std::vector<std::uint8_t>> requests;
  // One RQ1 per range, its size the inclusive length.
  for (const AddressRange& range : wanted) requests.push_back(Rq1Message(range.first, range.last - range.first + 1, device));
  std::vector<SysexMessage> messages(requests.begin(), requests.end());
  // keep_open is true so the output stays open for the listening that follows.
  const Transfer transfer = Transmit(output, messages, Departures(messages, Microseconds(0)), interrupts, true);
  if (transfer.end == Transfer::End::Interrupted) throw FaultError("stopped by Ctrl-C");
  // Only a Failed transfer carries the system's words; a vanished port has none.
  if (transfer.end != Transfer::End::Done) throw FaultError(transfer.failure.empty() ? "the port has gone" : transfer.failure);
}

ListenEnd Ask(MidiOutput& output, MidiInput& input, Inbox& inbox, ReceivedDump& answer, Listening listening,
              std::uint8_t device, Interrupts& interrupts) {
  // The original ranges are kept so that each round computes what is missing from all of them.
  const std::vector<AddressRange> all = listening.wanted;
  listening.in_order = true;
  for (int ask = 0; ask < TimesAsked && !listening.wanted.empty(); ++ask) {
    Request(output, listening.wanted, device, interrupts);
    const ListenEnd end = Listen(inbox, input, answer, listening, interrupts);
    // A Ctrl-C or a vanished port ends every retry at once.
    if (end == ListenEnd::Interrupted || end == ListenEnd::Vanished) return end;
    // Silence counts as NothingCame only for the first request; a later silent round just leaves
    // its gaps for the next.
    if (end == ListenEnd::NothingCame && ask == 0) return end;
    listening.wanted.clear();
    for (const AddressRange& range : all) {
      for (const AddressRange& gap : answer.Missing(range.first, range.last - range.first + 1)) {
        listening.wanted.push_back(gap);
      }
    }
  }
  // Over only when nothing is missing after the last round; gaps left after TimesAsked rounds are
  // TimedOut.
  return listening.wanted.empty() ? ListenEnd::Over : ListenEnd::TimedOut;
}

std::string NoAnswer(std::uint8_t device) {
  return "the JD-800 did not answer: is Rx Exclusive on, and is its unit number " + std::to_string(UnitNumber(device)) +
         "?";
}

}  // namespace orvanel
