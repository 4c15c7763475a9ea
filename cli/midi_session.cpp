#include "cli/midi_session.h"

#include <iostream>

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

std::string Plural(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::size_t Bytes(std::span<const SysexMessage> messages) {
  std::size_t bytes = 0;
  for (const SysexMessage message : messages) bytes += message.size();
  return bytes;
}

struct Transfer {
  enum class End { Done, Interrupted, Vanished, Failed };
  End end = End::Done;
  std::size_t sent = 0;  // messages
  std::size_t bytes = 0;
  std::string failure;  // the MIDI system's words, when it Failed
};

Transfer Transmit(MidiOutput& output, std::span<const SysexMessage> messages,
                  std::span<const Microseconds> departures, Interrupts& interrupts) {
  ProgressLine progress(StderrIsTerminal());
  const std::size_t total_bytes = Bytes(messages);
  Interrupts::Clock::time_point next = Interrupts::Clock::now();
  Transfer transfer;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (!interrupts.SleepUntil(next)) {
      transfer.end = Transfer::End::Interrupted;
      return transfer;
    }
    // The next one is timed from now: a message that a busy machine sends
    // late never has the next one catch up with it on the wire.
    const Interrupts::Clock::time_point departure = Interrupts::Clock::now();
    if (!output.Present()) {
      transfer.end = Transfer::End::Vanished;
      return transfer;
    }
    progress.Show("message " + std::to_string(i + 1) + " of " + std::to_string(messages.size()) + ", " +
                  std::to_string(transfer.bytes + messages[i].size()) + " of " + std::to_string(total_bytes) +
                  " bytes, " + SecondsText(departures.back() - departures[i]) + " left");
    try {
      output.Send(messages[i]);
    } catch (const MidiError& error) {
      transfer.end = Transfer::End::Failed;
      transfer.failure = error.what();
      return transfer;
    }
    next = departure + (departures[i + 1] - departures[i]);
    ++transfer.sent;
    transfer.bytes += messages[i].size();
  }
  // The last message is on its way until its wire time is over; meanwhile the
  // connection closes, which takes the MIDI system a few of its cycles. A
  // Ctrl-C now stops nothing that is not already sent.
  output.Close();
  interrupts.SleepUntil(next);
  return transfer;
}

// The patches that the messages sent so far wrote whole, in runs: "patches
// sent whole: temporary, I11 - I13, I23", or "no patch sent whole".
std::string WholePatchesText(std::span<const SysexMessage> sent) {
  SysexCheck check(false);
  for (const SysexMessage message : sent) check.Feed(message);
  check.Finish();
  std::string text;
  std::optional<std::size_t> run_first, run_last;
  const auto end_run = [&] {
    if (!run_first) return;
    text += (text.empty() ? "" : ", ") + PatchNumber(*run_first);
    if (*run_last != *run_first) text += " - " + PatchNumber(*run_last);
    run_first.reset();
  };
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    const std::optional<std::size_t> slot = ParsePatchNumber(patch.where);
    if (slot && run_first && *slot == *run_last + 1) {
      run_last = slot;
      continue;
    }
    end_run();
    if (slot) {
      run_first = run_last = slot;
    } else {
      text += (text.empty() ? "" : ", ") + patch.where;
    }
  }
  end_run();
  return text.empty() ? "no patch sent whole" : "patches sent whole: " + text;
}

void ReportTransfer(const Transfer& transfer, std::span<const SysexMessage> messages, const MidiPort& port) {
  const auto sent = [&] {
    return std::to_string(transfer.sent) + " of " + Plural(messages.size(), "message") + " (" +
           std::to_string(transfer.bytes) + " of " + std::to_string(Bytes(messages)) + " bytes); " +
           WholePatchesText(messages.first(transfer.sent));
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
    matches = ChoosePort(bare, *wanted).matches;
    if (matches.empty()) matches = ChoosePort(names, *wanted).matches;
  } else if (!StdinIsTerminal()) {
    throw UsageError(Plural(ports.size(), KindText(kind)) + ": choose one with --port (orvanel-bank ports lists them)");
  } else {
    for (std::size_t i = 0; i < names.size(); ++i) std::cerr << "  " << i + 1 << "  " << names[i] << "\n";
    const std::optional<std::string> answer =
        Ask(std::string("Which ") + KindText(kind) + "? [1-" + std::to_string(names.size()) + "] ", interrupts);
    if (!answer) throw UsageError("no port chosen");
    if (const auto number = ParseWholeNumber(*answer); number && *number >= 1 && *number <= names.size()) {
      matches = {static_cast<std::size_t>(*number - 1)};
    }
    if (matches.empty()) throw UsageError("'" + *answer + "' is none of them");
  }
  if (matches.empty()) {
    throw UsageError(std::string("no ") + KindText(kind) + " matches '" + *wanted + "' (orvanel-bank ports lists them)");
  }
  if (matches.size() > 1) {
    std::string list;
    for (const std::size_t i : matches) list += (list.empty() ? "" : ", ") + names[i];
    throw UsageError("'" + *wanted + "' matches " + Plural(matches.size(), KindText(kind)) + ": " + list +
                     "; give more of the name, or its number");
  }
  return ports[matches.front()];
}

void SendToOutput(const std::optional<std::string>& wanted, const std::string& own_name,
                  std::span<const SysexMessage> messages, std::span<const Microseconds> departures,
                  const Confirm& confirm) {
  Interrupts interrupts;
  MidiPorts found(PortKind::Output);
  const MidiPort port = PickPort(found, wanted, interrupts);
  if (confirm) confirm(port, interrupts);
  try {
    MidiOutput output(found, port, own_name);
    ReportTransfer(Transmit(output, messages, departures, interrupts), messages, port);
  } catch (const MidiPortInUse& error) {
    throw UsageError(error.what());
  } catch (const MidiError& error) {
    throw FaultError(error.what());
  }
}

}  // namespace orvanel
