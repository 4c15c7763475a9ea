// orvanel-bank send: a valid file to the JD-800, at the pace it takes it.
#include <iostream>
#include <string>
#include <vector>

#include "bank/patch_number.h"
#include "cli/command.h"
#include "cli/midi_session.h"
#include "cli/options.h"
#include "cli/sysex_file.h"
#include "midi/pacing.h"
#include "midi/sysex_messages.h"
#include "runtime/terminal.h"

namespace orvanel {
namespace {

constexpr Option YesOption{"--yes", "", "",
                           "send without asking, also where the file replaces internal patches (default: ask "
                           "on a terminal; refuse without one)"};
constexpr const Option* Options[] = {&PortOption, &IntervalOption, &DeviceIdOption, &YesOption};

// The internal patches that the file writes into, whole or in part.
std::vector<std::size_t> SlotsWritten(const AddressSpace& memory) {
  std::vector<std::size_t> slots;
  for (std::size_t slot = 0; slot < PatchCount; ++slot) {
    if (memory.NextWhere(true, SlotAddress(slot)) < SlotAddress(slot) + PatchSize) slots.push_back(slot);
  }
  return slots;
}

std::string SlotsText(const std::vector<std::size_t>& slots) {
  if (slots.size() == 1) return "internal patch " + PatchNumber(slots.front());
  std::string text = std::to_string(slots.size()) + " internal patches, ";
  if (slots.back() - slots.front() + 1 == slots.size()) return text + PatchNumber(slots.front()) + " - " + PatchNumber(slots.back());
  for (const std::size_t slot : slots) text += PatchNumber(slot) + (slot == slots.back() ? "" : " ");
  return text;
}

// Says what the file will overwrite, and asks; anything but yes ends the
// command.
void ConfirmOverwrite(const std::string& path, const std::vector<std::size_t>& slots, const MidiPort& port,
                      Interrupts& interrupts) {
  std::cerr << path << " writes " << SlotsText(slots) << ": what the JD-800 holds there now will be replaced.\n"
            << "The JD-800 takes them only with its memory protect off. To keep what is there now, back it up\n"
            << "first with: orvanel-bank receive backup.syx\n";
  if (!StdinIsTerminal()) throw UsageError("no terminal to ask: add --yes to send all the same");
  const std::optional<std::string> answer = Ask("Send to " + PortText(port) + "? [y/N] ", interrupts);
  if (!(answer && (*answer == "y" || *answer == "Y" || *answer == "yes"))) throw FaultError("nothing sent");
}

int Run(const Arguments& arguments) {
  if (arguments.plain.size() != 1) throw UsageError("send takes one FILE");
  const Microseconds interval = ReadInterval(arguments);
  const std::optional<std::uint8_t> device = ReadDeviceId(arguments);
  const std::string& path = arguments.plain.front();

  const CheckedFile file = ReadValidFile(path);
  std::vector<std::uint8_t> bytes = Dt1OfAtMost256(file.bytes);
  if (device) SetDeviceId(bytes, *device);
  const std::vector<SysexMessage> messages = SplitMessages(bytes);
  const std::vector<Microseconds> departures = Departures(messages, interval);

  const std::vector<std::size_t> slots = SlotsWritten(file.check.Memory());
  Confirm confirm;
  if (!slots.empty() && !arguments.Has(YesOption)) {
    confirm = [&](const MidiPort& port, Interrupts& interrupts) { ConfirmOverwrite(path, slots, port, interrupts); };
  }
  SendToOutput(arguments.Value(PortOption), "send", messages, departures, confirm);
  return ExitOk;
}

}  // namespace

extern const Command SendCommand{
    "send", "checks a file, then sends it to the JD-800 at the pace of MIDI's wire",
    "FILE [--port P] [--interval MS] [--device-id N] [--yes]", Options, Run};

}  // namespace orvanel
