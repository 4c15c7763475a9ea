#include "cli/verification.h"

#include <algorithm>
#include <iostream>

#include "bank/dt1_message.h"
#include "bank/memory_areas.h"
#include "bank/patch_image.h"
#include "bank/patch_number.h"
#include "cli/command_error.h"
#include "cli/options.h"

namespace orvanel {
namespace {

// Once asked, the JD-800 answers at once; a pause this long ends the answer.
constexpr std::chrono::seconds AnswerQuiet{2};

struct Part {
  std::string where;  // "I23", "temporary", "the internal special setup"
  std::string name;   // a patch's
  std::uint32_t address;
  std::uint32_t size;
  bool internal;
};

// Each whole patch the messages write, and the internal special setup.
std::vector<Part> PartsWritten(const SysexCheck& check) {
  std::vector<Part> parts;
  if (check.Memory().AllWritten(InternalSpecialSetupArea.first, SpecialSetupSize)) {
    parts.push_back({std::string(InternalSpecialSetupArea.name), "", InternalSpecialSetupArea.first, SpecialSetupSize,
                     true});
  }
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    parts.push_back({patch.where, patch.name, patch.address, PatchSize, patch.address != TemporaryPatchAddress});
  }
  std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.address < b.address; });
  return parts;
}

// One request a run of neighbouring parts: a whole bank is asked for at once.
std::vector<AddressRange> Requests(std::span<const Part> parts) {
  std::vector<AddressRange> ranges;
  for (const Part& part : parts) {
    if (!ranges.empty() && ranges.back().last + 1 == part.address) {
      ranges.back().last = part.address + part.size - 1;
    } else {
      ranges.push_back({part.address, part.address + part.size - 1});
    }
  }
  return ranges;
}

std::vector<std::uint8_t> BytesAt(const AddressSpace& memory, std::uint32_t address, std::uint32_t size) {
  std::vector<std::uint8_t> bytes(size);
  memory.CopyValues(address, bytes);
  return bytes;
}

SysexCheck Checked(std::span<const SysexMessage> messages) {
  SysexCheck check(false);
  for (const SysexMessage message : messages) check.Feed(message);
  check.Finish();
  return check;
}

// Reads `parts` back and says of each whether it took; returns those that
// did not. A fault when the instrument gave no answer at all.
std::vector<Part> ReadBack(MidiOutput& output, MidiInput& input, Inbox& inbox, const SysexCheck& sent,
                           std::span<const Part> parts, std::uint8_t device, Interrupts& interrupts) {
  const std::vector<AddressRange> wanted = Requests(parts);
  inbox.TakeAll();  // nothing that came unasked is an answer
  Request(output, wanted, device, interrupts);
  ReceivedDump answer;
  const ListenEnd end = Listen(inbox, input, answer, {AnswerQuiet, AnswerQuiet, wanted, true}, interrupts);
  if (end == ListenEnd::Interrupted) throw FaultError("stopped by Ctrl-C while reading back");
  if (end == ListenEnd::Vanished) throw FaultError("the MIDI input has gone while reading back");
  if (end == ListenEnd::NothingCame) throw FaultError(NoAnswer(device));
  std::vector<Part> not_taken;
  for (const Part& part : parts) {
    const bool taken = answer.Holds(part.address, part.size) &&
                       BytesAt(answer.Memory(), part.address, part.size) ==
                           BytesAt(sent.Memory(), part.address, part.size);
    std::cout << part.where << (part.name.empty() ? "" : "  " + part.name) << (taken ? "   taken\n" : "   not taken\n");
    if (!taken) not_taken.push_back(part);
  }
  return not_taken;
}

std::string Wheres(std::span<const Part> parts) {
  std::string text;
  for (const Part& part : parts) text += (text.empty() ? "" : ", ") + part.where;
  return text;
}

// "64 patches", "1 patch and the internal special setup"
std::string Count(std::span<const Part> parts) {
  const std::size_t patches = static_cast<std::size_t>(
      std::count_if(parts.begin(), parts.end(), [](const Part& part) { return part.size == PatchSize; }));
  std::string text = patches == 0 ? "" : std::to_string(patches) + (patches == 1 ? " patch" : " patches");
  if (patches != parts.size()) text += (text.empty() ? "" : " and ") + std::string(InternalSpecialSetupArea.name);
  return text;
}

}  // namespace

void SendAndVerify(MidiOutput& output, const MidiPort& port, MidiInput& input, Inbox& inbox,
                   std::span<const SysexMessage> messages, std::span<const Microseconds> departures,
                   std::uint8_t device, Microseconds interval, bool retry, Interrupts& interrupts) {
  SendMessages(output, port, messages, departures, interrupts, true);
  const SysexCheck sent = Checked(messages);
  const std::vector<Part> parts = PartsWritten(sent);
  std::vector<Part> not_taken = ReadBack(output, input, inbox, sent, parts, device, interrupts);
  if (not_taken.size() == parts.size()) {
    const bool internal = std::any_of(parts.begin(), parts.end(), [](const Part& part) { return part.internal; });
    throw FaultError(std::string("the JD-800 took none of it") +
                     (internal ? ": is its memory protect off? It holds what it held before" : ""));
  }
  if (!not_taken.empty() && retry) {
    Note(Wheres(not_taken) + " did not take: sending " + (not_taken.size() == 1 ? "it" : "them") + " once more");
    std::vector<std::uint8_t> again;
    for (const Part& part : not_taken) {
      const std::vector<std::uint8_t> bytes = Dt1Messages(part.address, BytesAt(sent.Memory(), part.address, part.size),
                                                          device);
      again.insert(again.end(), bytes.begin(), bytes.end());
    }
    const std::vector<SysexMessage> resent = SplitMessages(again);
    SendMessages(output, port, resent, Departures(resent, interval), interrupts, true);
    not_taken = ReadBack(output, input, inbox, sent, not_taken, device, interrupts);
  }
  if (!not_taken.empty()) {
    throw FaultError(Count(not_taken) + " of " + Count(parts) + " did not take: " + Wheres(not_taken) +
                     (retry ? ", sent twice" : "; --retry sends what did not take once more"));
  }
  std::cout << "the JD-800 holds all that was sent: " << Count(parts) << "\n";
}

void SendToInstrument(const std::optional<std::string>& wanted, const std::string& own_name,
                      std::span<const SysexMessage> messages, std::span<const Microseconds> departures,
                      const Confirm& confirm, const std::optional<Verify>& verify) {
  if (!verify) return SendToOutput(wanted, own_name, messages, departures, confirm);
  Interrupts interrupts;
  MidiPorts outputs(PortKind::Output);
  const MidiPort port = PickPort(outputs, wanted, interrupts);
  MidiPorts inputs(PortKind::Input);
  const MidiPort in_port = PartnerPort(port, inputs, verify->in_port, InPortOption.name, interrupts);
  if (confirm) confirm(port, interrupts);
  try {
    Inbox inbox;
    MidiInput input(inputs, in_port, own_name, [&](std::span<const std::uint8_t> m) { inbox.Put(m); });
    MidiOutput output(outputs, port, own_name);
    SendAndVerify(output, port, input, inbox, messages, departures, verify->device, verify->interval, verify->retry,
                  interrupts);
  } catch (const MidiPortInUse& error) {
    throw UsageError(error.what());
  } catch (const MidiError& error) {
    throw FaultError(error.what());
  }
}

}  // namespace orvanel
