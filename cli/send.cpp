// orvanel-bank send: a valid file to the JD-800, at the pace it takes it.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bank/memory_areas.h"
#include "cli/command.h"
#include "cli/instrument_ports.h"
#include "cli/options.h"
#include "cli/sysex_file.h"
#include "cli/transfers.h"
#include "midi/pacing.h"
#include "midi/sysex_messages.h"

namespace orvanel {
namespace {

constexpr Option YesOption{"--yes", "", "",
                           "send without asking, also where the file replaces internal patches (default: ask "
                           "on a terminal; refuse without one)"};
constexpr Option RetryOption{"--retry", "", "",
                             "with --verify: send once more what did not take, and read it back again"};
constexpr const Option* Options[] = {&PortOption,   &IntervalOption, &DeviceIdOption, &YesOption,
                                     &VerifyOption, &RetryOption,    &InPortOption};

// The internal patches a valid file writes, each whole, by slot.
std::vector<CoveredPatch> InternalPatches(const SysexCheck& check) {
  std::vector<CoveredPatch> patches;
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    if (patch.address != TemporaryPatchAddress) patches.push_back(patch);
  }
  return patches;
}

std::string SlotsText(const std::vector<CoveredPatch>& patches) {
  if (patches.size() == 1) return "internal patch " + patches.front().place.Text();
  std::string text = std::to_string(patches.size()) + " internal patches";
  const std::size_t first = (patches.front().address - BankBaseAddress) / PatchSize;
  const std::size_t last = (patches.back().address - BankBaseAddress) / PatchSize;
  if (last - first + 1 == patches.size())
    return text + ", " + patches.front().place.Text() + " - " + patches.back().place.Text();
  return text;
}

// Says all that the file will replace in internal memory, and asks; anything
// but yes ends the command.
void ConfirmOverwrite(const std::string& path, const SysexCheck& check, const MidiPort& port, Session& session) {
  const std::vector<CoveredPatch> patches = InternalPatches(check);
  const bool setup = check.Memory().AllWritten(InternalSpecialSetupArea.first, InternalSpecialSetupArea.size);
  std::string what = patches.empty() ? "" : SlotsText(patches);
  if (setup) what += (what.empty() ? "" : " and ") + std::string(InternalSpecialSetupArea.name);
  std::cerr << path << " writes " << what << ": what the JD-800 holds there now will be replaced.\n";
  for (const CoveredPatch& patch : patches) std::cerr << "  " << patch.place.Text() << "  " << patch.name << "\n";
  std::cerr << "The JD-800 takes them only with its memory protect off. To keep what is there now, back it up\n"
            << "first with: orvanel-bank receive backup.syx --request\n";
  if (!session.CanAsk()) throw UsageError("no terminal to ask: add --yes to send all the same");
  const std::optional<std::string> answer = session.Ask("Send to " + PortText(port) + "? [y/N] ");
  if (!(answer && (*answer == "y" || *answer == "Y" || *answer == "yes"))) throw FaultError("nothing sent");
}

int Run(const Arguments& arguments, Session& session) {
  const Microseconds interval = ReadInterval(arguments);
  const std::optional<std::uint8_t> device = ReadDeviceId(arguments);
  const std::string& path = arguments.plain.front();
  const bool verify = arguments.Has(VerifyOption);
  if (!verify && (arguments.Has(RetryOption) || arguments.Has(InPortOption))) {
    throw UsageError("--retry and --in-port go with --verify");
  }

  const CheckedFile file = ReadValidFile(path);
  std::vector<std::uint8_t> bytes = Dt1OfAtMost256(file.bytes);
  if (device) SetDeviceId(bytes, *device);
  std::optional<ReadBack> read_back;
  if (verify) {
    const std::vector<std::uint8_t>& ids = file.check.DeviceIds();
    read_back = ReadBack{device.value_or(ids.empty() ? DeviceId : ids.front()), arguments.Has(RetryOption)};
  }
  const bool internal = std::any_of(file.check.AreasWritten().begin(), file.check.AreasWritten().end(),
                                    [](const AreaWritten& area) { return area.area->internal; });

  InstrumentPorts ports(session, PortKind::Output, arguments.Value(PortOption),
                        verify ? OtherPort::Required : OtherPort::Unwanted, arguments.Value(InPortOption),
                        InPortOption.name);
  if (internal && !arguments.Has(YesOption)) ConfirmOverwrite(path, file.check, ports.Output(), session);
  const std::unique_ptr<PortLink> link = ports.Connect("send");
  SendJob job(std::move(bytes), interval, read_back);
  RunSendJob(job, *link, ports.Output(), session, true);
  return ExitOk;
}

}  // namespace

extern const Command SendCommand{
    "send",
    "checks a file, then sends it to the JD-800 at the pace of MIDI's wire",
    "FILE [--port P] [--interval MS] [--device-id N] [--yes] [--verify [--retry] [--in-port P]]",
    Options,
    {1, 1, "takes one FILE"},
    true,
    Run};

}  // namespace orvanel
