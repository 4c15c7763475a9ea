// orvanel-bank receive: the JD-800's memory, from a bulk dump started on the
// instrument or on request, written whole to a file.
#include <iostream>
#include <string>
#include <vector>

#include "bank/memory_areas.h"
#include "bank/sysex_check.h"
#include "bank/words.h"
#include "cli/command.h"
#include "cli/instrument_ports.h"
#include "cli/options.h"
#include "cli/tool_file.h"
#include "cli/transfers.h"
#include "midi/asker.h"
#include "midi/dump_receiver.h"
#include "midi/received_dump.h"
#include "midi/sysex_messages.h"
#include "midi/transfer_words.h"

namespace orvanel {
namespace {

// Chooses how the dump arrives: an Asker asks over the partner output, or else a DumpReceiver
// waits for one started on the instrument.
constexpr Option RequestOption{"--request", "", "",
                               "ask the JD-800 for its internal patches and special setup, over the output of "
                               "the same interface (default: wait for a bulk dump started on the instrument)"};
constexpr Option OutPortOption{"--out-port", "P", "a port's number in orvanel-bank ports, or a part of its name",
                               "with --request: the MIDI output to ask through (default: the one of the input's "
                               "interface)"};
constexpr const Option* Options[] = {&PortOption,    &TimeoutOption, &ForceOption,
                                     &RequestOption, &OutPortOption, &DeviceIdOption};

// What --request asks for: the internal special setup and the internal bank.
const std::vector<AddressRange> Backup = {
    {InternalSpecialSetupArea.first, InternalSpecialSetupArea.End() - 1},
    {InternalPatchesArea.first, InternalPatchesArea.End() - 1},
};

int Run(const Arguments& arguments, Session& session) {
  const std::string& path = arguments.plain.front();
  const MidiTime timeout = ReadTimeout(arguments);
  const bool force = arguments.Has(ForceOption);
  const bool request = arguments.Has(RequestOption);
  // Without --request no output is opened, so --out-port alone is refused rather than ignored.
  if (!request && arguments.Has(OutPortOption)) throw UsageError("--out-port is where --request asks: add --request");
  // Without --device-id the request goes to the default DeviceId.
  const std::uint8_t device = ReadDeviceId(arguments).value_or(DeviceId);
  // All that can fail is found out now, not after the user has started a
  // dump that would be lost: the temporary file is made.
  ToolFile file(path, force);

  // Declared outside the block so that they outlive the ports and the link: the port's text and
  // whichever of asker or receiver ran are read after both close.
  std::string port_text;
  std::optional<Asker> asker;
  std::optional<DumpReceiver> receiver;
  {
    // With --request an output of the same interface is required; without it, no output is opened.
    InstrumentPorts ports(session, PortKind::Input, arguments.Value(PortOption),
                          request ? OtherPort::Required : OtherPort::Unwanted, arguments.Value(OutPortOption),
                          OutPortOption.name);
    port_text = PortText(ports.Main());
    const std::unique_ptr<PortLink> link = ports.Connect("receive");
    if (request) {
      std::cerr << "Asking the JD-800 for its memory through " << PortText(ports.Output()) << " (Ctrl-C stops).\n";
      asker.emplace(AskerSettings{Backup, device, timeout, timeout});
      RunListening(*asker, *link, session, [&] { return ProgressText(asker->Answer(), Backup); });
    } else {
      std::cerr << "Waiting for a bulk dump from " << port_text << ": start it on the JD-800 (Ctrl-C stops).\n";
      receiver.emplace(timeout);
      RunListening(*receiver, *link, session, [&] { return ProgressText(receiver->Dump(), {}); });
    }
  }
  // Exactly one of asker and receiver was emplaced, so each choice below dereferences only the one
  // that ran.
  const Outcome end = asker ? asker->Ending() : receiver->Ending();
  const std::string ended =
      asker ? EndText(*asker, CommandLineWords, port_text, "") : EndText(*receiver, CommandLineWords, port_text);
  if (end == Outcome::Refused) throw FaultError(ended);
  const ReceivedDump& dump = asker ? asker->Answer() : receiver->Dump();

  // Ignored messages are noted before the no-answer and empty checks, so they show even when
  // nothing usable came.
  for (const std::string& line : dump.Ignored()) Note("ignored " + line);
  if (end == Outcome::NoAnswer) throw FaultError(ended + " " + path + " is not written");
  if (!ended.empty()) Note(ended);
  // Even with a Done or Incomplete outcome, a dump with no kept message leaves the path unwritten.
  if (dump.KeptMessages() == 0) throw FaultError("nothing came from a JD-800; " + path + " is not written");
  // An answer asked for again in parts is written as it would have come whole.
  const std::vector<std::uint8_t> kept = request ? dump.KeptInAddressOrder() : dump.Kept();
  // The bytes are written before they are judged, so an incomplete dump is still saved and the
  // fault below only reports it.
  file.Write(kept);
  // The written bytes are checked again to count how much of the internal special setup area they
  // fill.
  const SysexCheck check = CheckBytes(kept);
  // A special setup cut short would be as faulty a backup as a bank.
  const std::uint32_t setup_bytes = check.Memory().CountWritten(InternalSpecialSetupArea.first, SpecialSetupSize);
  // Zero bytes means no setup came at all and is not cut; any count from 1 up to SpecialSetupSize
  // - 1 is cut.
  const bool setup_cut = setup_bytes != 0 && setup_bytes != SpecialSetupSize;
  // Success needs a Done outcome and no partial setup, so a dump from the instrument that holds no
  // setup at all still succeeds.
  if (end == Outcome::Done && !setup_cut) {
    std::cout << path << ": " << ReceivedText(kept) << "\n";
    return ExitOk;
  }
  for (const AddressRange& gap : dump.MissingFromBank()) {
    Note(path + ": no data for " + FormatAddress(gap.first) + " - " + FormatAddress(gap.last) + " (" +
         std::to_string(gap.last - gap.first + 1) + " bytes)");
  }
  // With --request the setup was asked for, so its absence is reported too.
  if (setup_cut || (request && setup_bytes == 0)) {
    Note(path + ": " + std::to_string(setup_bytes) + " of the internal special setup's " +
         std::to_string(SpecialSetupSize) + " bytes came");
  }
  // Every other case ends as a fault after the gaps are noted, though the file stays written.
  throw FaultError(path + ": incomplete, written with the " + Plural(SplitMessages(kept).size(), "message") +
                   " that came");
}

}  // namespace

extern const Command ReceiveCommand{
    "receive",
    "writes the JD-800's memory to a file, from a bulk dump or on request: a backup",
    "FILE [--request] [--port P] [--out-port P] [--device-id N] [--timeout S] [--force]",
    Options,
    {1, 1, "takes one FILE"},
    true,
    Run};

}  // namespace orvanel
