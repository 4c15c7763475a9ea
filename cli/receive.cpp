// orvanel-bank receive: the JD-800's memory, from a bulk dump started on the
// instrument or on request, written whole to a file.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bank/memory_areas.h"
#include "bank/sysex_check.h"
#include "cli/command.h"
#include "cli/midi_session.h"
#include "cli/options.h"
#include "cli/tool_file.h"
#include "midi/received_dump.h"
#include "runtime/interrupts.h"

namespace orvanel {
namespace {

constexpr Option RequestOption{"--request", "", "",
                               "ask the JD-800 for its internal patches and special setup, over the output of "
                               "the same interface (default: wait for a bulk dump started on the instrument)"};
constexpr Option OutPortOption{"--out-port", "P", "a port's number in orvanel-bank ports, or a part of its name",
                               "with --request: the MIDI output to ask through (default: the one of the input's "
                               "interface)"};
constexpr const Option* Options[] = {&PortOption,    &TimeoutOption,  &ForceOption,
                                     &RequestOption, &OutPortOption, &DeviceIdOption};

// What --request asks for: the internal special setup and the internal bank.
const std::vector<AddressRange> Backup = {
    {InternalSpecialSetupArea.first, InternalSpecialSetupArea.End() - 1},
    {InternalPatchesArea.first, InternalPatchesArea.End() - 1},
};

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
  const std::string& path = arguments.plain.front();
  const std::chrono::seconds timeout = ReadTimeout(arguments);
  const bool force = arguments.Has(ForceOption);
  const bool request = arguments.Has(RequestOption);
  if (!request && arguments.Has(OutPortOption)) throw UsageError("--out-port is where --request asks: add --request");
  const std::uint8_t device = ReadDeviceId(arguments).value_or(DeviceId);
  // All that can fail is found out now, not after the user has started a
  // dump that would be lost: the temporary file is made.
  ToolFile file(path, force);

  ReceivedDump dump;
  ListenEnd end = ListenEnd::Interrupted;
  std::string port_text;
  {
    Interrupts interrupts;
    MidiPorts found(PortKind::Input);
    const MidiPort port = PickPort(found, arguments.Value(PortOption), interrupts);
    std::optional<MidiPorts> outputs;
    std::optional<MidiPort> out_port;
    if (request) {
      outputs.emplace(PortKind::Output);
      out_port = PartnerPort(port, *outputs, arguments.Value(OutPortOption), OutPortOption.name, interrupts);
    }
    try {
      Inbox inbox;
      MidiInput input(found, port, "receive", [&](std::span<const std::uint8_t> m) { inbox.Put(m); });
      port_text = PortText(port);
      Listening listening{timeout, std::nullopt, {}, true};
      if (request) {
        MidiOutput output(*outputs, *out_port, "receive");
        std::cerr << "Asking the JD-800 for its memory through " << PortText(*out_port) << " (Ctrl-C stops).\n";
        listening.first_within = timeout;
        listening.wanted = Backup;
        end = Ask(output, input, inbox, dump, listening, device, interrupts);
      } else {
        std::cerr << "Waiting for a bulk dump from " << port_text << ": start it on the JD-800 (Ctrl-C stops).\n";
        end = Listen(inbox, input, dump, listening, interrupts);
      }
    } catch (const MidiPortInUse& error) {
      throw UsageError(error.what());
    } catch (const MidiError& error) {
      throw FaultError(error.what());
    }
  }

  for (const std::string& line : dump.Ignored()) Note("ignored " + line);
  if (end == ListenEnd::TimedOut) Note("nothing more came for " + std::to_string(timeout.count()) + " s");
  if (end == ListenEnd::Vanished) Note(port_text + " has gone");
  if (end == ListenEnd::Interrupted) Note("stopped by Ctrl-C");
  if (end == ListenEnd::NothingCame) throw FaultError(NoAnswer(device) + " " + path + " is not written");
  if (dump.KeptMessages() == 0) throw FaultError("nothing came from a JD-800; " + path + " is not written");
  // An answer asked for again in parts is written as it would have come whole.
  const std::vector<std::uint8_t> kept = request ? dump.KeptInAddressOrder() : dump.Kept();
  file.Write(kept);
  const std::string received =
      std::to_string(std::count(kept.begin(), kept.end(), SysexEnd)) + " messages";
  SysexCheck check(false);
  check.Feed(kept);
  check.Finish();
  // A special setup cut short would be as faulty a backup as a bank.
  const std::uint32_t setup_bytes = check.Memory().CountWritten(InternalSpecialSetupArea.first, SpecialSetupSize);
  const bool setup_cut = setup_bytes != 0 && setup_bytes != SpecialSetupSize;
  if (end == ListenEnd::Over && !setup_cut) {
    std::cout << path << ": " << WhatCame(check) << ", " << received << "\n";
    return ExitOk;
  }
  for (const AddressRange& gap : dump.MissingFromBank()) {
    Note(path + ": no data for " + FormatAddress(gap.first) + " - " + FormatAddress(gap.last) + " (" +
         std::to_string(gap.last - gap.first + 1) + " bytes)");
  }
  if (setup_cut || (request && setup_bytes == 0)) {
    Note(path + ": " + std::to_string(setup_bytes) + " of the internal special setup's " +
         std::to_string(SpecialSetupSize) + " bytes came");
  }
  throw FaultError(path + ": incomplete, written with the " + received + " that came");
}

}  // namespace

extern const Command ReceiveCommand{
    "receive",
    "writes the JD-800's memory to a file, from a bulk dump or on request: a backup",
    "FILE [--request] [--port P] [--out-port P] [--device-id N] [--timeout S] [--force]",
    Options,
    {1, 1, "takes one FILE"},
    Run};

}  // namespace orvanel
