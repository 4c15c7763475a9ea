// orvanel-bank receive: a bulk dump from the JD-800, written whole to a file.
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cli/midi_session.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "cli/tool_file.h"
#include "midi/received_dump.h"
#include "runtime/in_out_error.h"
#include "runtime/interrupts.h"
#include "runtime/terminal.h"
#include "runtime/whole_file.h"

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

enum class End { WholeBank, TimedOut, Interrupted, Vanished };

// Takes messages into `dump` until the whole internal bank is there, nothing
// but real-time messages came for `timeout` since the last other one, the
// port has gone, or Ctrl-C. Before the first message it waits as long as it
// takes.
End Listen(Inbox& inbox, MidiInput& input, ReceivedDump& dump, std::chrono::seconds timeout, Interrupts& interrupts) {
  using Clock = Interrupts::Clock;
  constexpr std::chrono::seconds LookAgain{1};  // whether the port is still there
  ProgressLine progress(StderrIsTerminal());
  std::optional<Clock::time_point> deadline;
  for (;;) {
    const Clock::time_point look = Clock::now() + LookAgain;
    const Interrupts::Wake wake = interrupts.Wait(&inbox.Arrived(), deadline ? std::min(*deadline, look) : look);
    if (wake == Interrupts::Wake::Interrupted) return End::Interrupted;
    if (wake == Interrupts::Wake::Deadline) {
      if (deadline && Clock::now() >= *deadline) return End::TimedOut;
      if (!input.Present()) return End::Vanished;
      continue;
    }
    for (const std::vector<std::uint8_t>& message : inbox.TakeAll()) {
      dump.Take(message);
      if (!IsRealTime(message)) deadline = Clock::now() + timeout;
    }
    progress.Show("received " + std::to_string(dump.KeptMessages()) + " messages, " +
                  std::to_string(dump.BankBytes()) + " of " + std::to_string(BankSize) +
                  " bytes of the internal bank");
    if (dump.WholeBank()) return End::WholeBank;
  }
}

int Run(const Arguments& arguments) {
  if (arguments.plain.size() != 1) throw UsageError("receive takes one FILE");
  const std::string& path = arguments.plain.front();
  const std::chrono::seconds timeout = ReadTimeout(arguments);
  const bool force = arguments.Has(ForceOption);
  // Said now, not after the user has started a dump that would be lost. The
  // path is UTF-8, which a std::string would not be on Windows.
  std::error_code ignored;
  if (!force && std::filesystem::exists(std::u8string(path.begin(), path.end()), ignored)) {
    throw WriteError(path, EInOutError(FileExistsCode));
  }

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
  try {
    WriteWholeFile(path, dump.Kept(), force ? CreateMode::Replace : CreateMode::New);
  } catch (const EInOutError& error) {
    throw WriteError(path, error);
  }
  const std::string received = std::to_string(dump.KeptMessages()) + " messages";
  if (end == End::WholeBank) {
    std::cout << path << ": the whole internal bank, " << received << "\n";
    return ExitOk;
  }
  for (const AddressRange& gap : dump.MissingFromBank()) {
    Note(path + ": no data for " + FormatAddress(gap.first) + " - " + FormatAddress(gap.last) + " (" +
         std::to_string(gap.last - gap.first + 1) + " bytes)");
  }
  throw FaultError(path + ": incomplete, written with the " + received + " that came");
}

}  // namespace

extern const Command ReceiveCommand{
    "receive", "waits for a bulk dump started on the JD-800 and writes what came: a backup of the internal bank",
    "FILE [--port P] [--timeout S] [--force]", Options, Run};

}  // namespace orvanel
