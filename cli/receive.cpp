// orvanel-bank receive: a bulk dump from the JD-800, written whole to a file.
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bank/memory_areas.h"
#include "bank/sysex_check.h"
#include "cli/command.h"
#include "cli/midi_session.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "cli/tool_file.h"
#include "midi/received_dump.h"
#include "runtime/in_out_error.h"
#include "runtime/interrupts.h"
#include "runtime/terminal.h"

namespace orvanel {
namespace {

constexpr const Option* Options[] = {&PortOption, &TimeoutOption, &ForceOption};

// The messages that the MIDI system's thread hands over, for the command's own.
class Inbox {
 public:
  void Put(std::span<const std::uint8_t> message) {
    {
      const std::lock_guard lock(mutex_);
      messages_.emplace_back(message.begin(), message.end());
    }
    wake_.Raise();
  }
  std::vector<std::vector<std::uint8_t>> TakeAll() {
    wake_.Clear();
    const std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
  }
  const WakeSignal& Arrived() const { return wake_; }

 private:
  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> messages_;
  WakeSignal wake_;
};

enum class End { DumpOver, TimedOut, Interrupted, Vanished };

// A dump that has brought the whole bank is over once the instrument has
// been quiet this long: what it sends besides, the special setup before or
// after the patches, comes without such a pause.
constexpr std::chrono::seconds QuietAfterBank{1};

// Takes messages into `dump` until the dump is over, nothing but real-time
// messages came for `timeout` since the last other one, the port has gone,
// or Ctrl-C. Before the first message it waits as long as it takes.
End Listen(Inbox& inbox, MidiInput& input, ReceivedDump& dump, std::chrono::seconds timeout, Interrupts& interrupts) {
  using Clock = Interrupts::Clock;
  constexpr std::chrono::seconds LookAgain{1};  // whether the port is still there
  ProgressLine progress(StderrIsTerminal());
  std::optional<Clock::time_point> last;  // the last message that was no real-time one
  for (;;) {
    const std::optional<Clock::time_point> deadline =
        last ? std::optional(*last + (dump.WholeBank() ? std::chrono::seconds(QuietAfterBank) : timeout))
             : std::nullopt;
    const Clock::time_point look = Clock::now() + LookAgain;
    const Interrupts::Wake wake = interrupts.Wait(&inbox.Arrived(), deadline ? std::min(*deadline, look) : look);
    if (wake == Interrupts::Wake::Interrupted) return End::Interrupted;
    if (wake == Interrupts::Wake::Deadline) {
      if (deadline && Clock::now() >= *deadline) return dump.WholeBank() ? End::DumpOver : End::TimedOut;
      if (!input.Present()) return End::Vanished;
      continue;
    }
    for (const std::vector<std::uint8_t>& message : inbox.TakeAll()) {
      dump.Take(message);
      if (!IsRealTime(message)) last = Clock::now();
    }
    progress.Show("received " + std::to_string(dump.KeptMessages()) + " messages, " +
                  std::to_string(dump.BankBytes()) + " of " + std::to_string(BankSize) +
                  " bytes of the internal bank");
  }
}

// "the internal special setup and the whole internal bank": what the kept
// messages write, area by area.
std::string WhatCame(const SysexCheck& check) {
  std::string text;
  for (const AreaWritten& area : check.AreasWritten()) {
    const bool whole = area.bytes == area.area->size;
    const std::string name(area.area->name);
    const std::string what = area.area == &InternalPatchesArea && whole ? "the whole internal bank"
                             : whole                                    ? name
                                                                        : "part of " + name;
    text += (text.empty() ? "" : " and ") + what;
  }
  return text;
}

int Run(const Arguments& arguments) {
  if (arguments.plain.size() != 1) throw UsageError("receive takes one FILE");
  const std::string& path = arguments.plain.front();
  const std::chrono::seconds timeout = ReadTimeout(arguments);
  const bool force = arguments.Has(ForceOption);
  // Said now, not after the user has started a dump that would be lost.
  if (!force && Exists(WriteTarget(path))) throw ExistsError(path);

  ReceivedDump dump;
  End end = End::Interrupted;
  std::string port_text;
  {
    Interrupts interrupts;
    MidiPorts found(PortKind::Input);
    const MidiPort port = PickPort(found, arguments.Value(PortOption), interrupts);
    try {
      Inbox inbox;
      MidiInput input(found, port, "receive", [&](std::span<const std::uint8_t> m) { inbox.Put(m); });
      port_text = PortText(port);
      std::cerr << "Waiting for a bulk dump from " << port_text << ": start it on the JD-800 (Ctrl-C stops).\n";
      end = Listen(inbox, input, dump, timeout, interrupts);
    } catch (const MidiPortInUse& error) {
      throw UsageError(error.what());
    } catch (const MidiError& error) {
      throw FaultError(error.what());
    }
  }

  for (const std::string& line : dump.Ignored()) Note("ignored " + line);
  if (end == End::TimedOut) Note("nothing more came for " + std::to_string(timeout.count()) + " s");
  if (end == End::Vanished) Note(port_text + " has gone");
  if (end == End::Interrupted) Note("stopped by Ctrl-C");
  if (dump.KeptMessages() == 0) throw FaultError("nothing came from a JD-800; " + path + " is not written");
  WriteToolFile(path, dump.Kept(), force);
  const std::string received = std::to_string(dump.KeptMessages()) + " messages";
  SysexCheck check(false);
  check.Feed(dump.Kept());
  check.Finish();
  // A special setup cut short would be as faulty a backup as a bank.
  const std::uint32_t setup_bytes = check.Memory().CountWritten(InternalSpecialSetupArea.first, SpecialSetupSize);
  const bool setup_cut = setup_bytes != 0 && setup_bytes != SpecialSetupSize;
  if (end == End::DumpOver && !setup_cut) {
    std::cout << path << ": " << WhatCame(check) << ", " << received << "\n";
    return ExitOk;
  }
  for (const AddressRange& gap : dump.MissingFromBank()) {
    Note(path + ": no data for " + FormatAddress(gap.first) + " - " + FormatAddress(gap.last) + " (" +
         std::to_string(gap.last - gap.first + 1) + " bytes)");
  }
  if (setup_cut) {
    Note(path + ": " + std::to_string(setup_bytes) + " of the internal special setup's " +
         std::to_string(SpecialSetupSize) + " bytes came");
  }
  throw FaultError(path + ": incomplete, written with the " + received + " that came");
}

}  // namespace

extern const Command ReceiveCommand{
    "receive", "waits for a bulk dump started on the JD-800 and writes what came: a backup of the internal bank",
    "FILE [--port P] [--timeout S] [--force]", Options, Run};

}  // namespace orvanel
