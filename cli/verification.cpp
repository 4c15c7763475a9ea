/*
 * Sends a transfer and then checks what the instrument holds. The sent messages are replayed into
 * a SysexCheck to learn which whole patches, and whether the internal special setup, they write.
 * Those parts are merged into contiguous data requests, and each answer is compared byte for byte
 * with what was sent. When `retry` is set, parts whose answer differed or never came whole are
 * sent once more and read back again. SendAndVerify throws a FaultError naming what failed, and
 * SendToInstrument opens the output and its partner input before handing over to it.
 */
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

// One stretch of memory judged as a unit: a whole patch or the internal special setup. `internal`
// is false only for the temporary patch, and it decides whether a total refusal hints at memory
// protect.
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
  // The special setup counts only when every byte of it is written; a partial write gives no part
  // to read back.
  if (check.Memory().AllWritten(InternalSpecialSetupArea.first, SpecialSetupSize)) {
    parts.push_back({std::string(InternalSpecialSetupArea.name), "", InternalSpecialSetupArea.first, SpecialSetupSize,
                     true});
  }
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    parts.push_back({patch.place.Text(), patch.name, patch.address, PatchSize, !patch.place.IsTemporary()});
  }
  // Address order lets Requests merge neighbours and keeps the printed report in memory order.
  std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.address < b.address; });
  return parts;
}

// One request a run of neighbouring parts: a whole bank is asked for at once.
std::vector<AddressRange> Requests(std::span<const Part> parts) {
  std::vector<AddressRange> ranges;
  for (const Part& part : parts) {
    // A part starting right after the previous range's last byte extends that range. For example,
    // parts at 0x100 and 0x110, each 0x10 long, give one range from 0x100 to 0x11F.
    if (!ranges.empty() && ranges.back().last + 1 == part.address) {
      ranges.back().last = part.address + part.size - 1;
    } else {
      // The first part, or one after a gap, starts a new range; `last` is inclusive, hence the
      // minus one.
      ranges.push_back({part.address, part.address + part.size - 1});
    }
  }
  return ranges;
}

// Copies `size` values from `address` on into a fresh buffer, so that two address spaces can be
// compared with ==.
std::vector<std::uint8_t> BytesAt(const AddressSpace& memory, std::uint32_t address, std::uint32_t size) {
  std::vector<std::uint8_t> bytes(size);
  memory.CopyValues(address, bytes);
  return bytes;
}

// Replays the messages into a fresh check and finishes it, so that its Memory holds the bytes the
// transfer writes and CoveredPatches lists what it covers.
SysexCheck Checked(std::span<const SysexMessage> messages) {
  SysexCheck check(false);
  for (const SysexMessage message : messages) check.Feed(message);
  check.Finish();
  return check;
}

struct ReadBackResult {
  std::vector<Part> not_taken;   // the instrument holds other bytes there
  std::vector<Part> unanswered;  // no whole answer, however often asked
};

// Reads `parts` back and says of each whether it took; what did not come
// whole is asked for again before anything is judged. A fault when the
// instrument gave no answer at all.
ReadBackResult ReadBack(MidiOutput& output, MidiInput& input, Inbox& inbox, const SysexCheck& sent,
                        std::span<const Part> parts, std::uint8_t device, Interrupts& interrupts) {
  inbox.TakeAll();  // nothing that came unasked is an answer
  ReceivedDump answer;
  // One Ask requests all parts as merged ranges; only an answer carrying some data gets past the
  // three checks below.
  const ListenEnd end =
      Ask(output, input, inbox, answer, {AnswerQuiet, AnswerQuiet, Requests(parts), true}, device, interrupts);
  if (end == ListenEnd::Interrupted) throw FaultError("stopped by Ctrl-C while reading back");
  if (end == ListenEnd::Vanished) throw FaultError("the MIDI input has gone while reading back");
  if (end == ListenEnd::NothingCame) throw FaultError(NoAnswer(device));
  ReadBackResult result;
  for (const Part& part : parts) {
    // A part is taken only if the answer holds all its bytes and they equal what the messages
    // wrote; an answer holding just some of it counts as no answer, not as not taken.
    const bool whole = answer.Holds(part.address, part.size);
    const bool taken = whole && BytesAt(answer.Memory(), part.address, part.size) ==
                                    BytesAt(sent.Memory(), part.address, part.size);
    std::cout << part.where << (part.name.empty() ? "" : "  " + part.name)
              << (taken ? "   taken\n" : whole ? "   not taken\n" : "   no answer\n");
    // Each part lands in at most one list, and a taken part in neither.
    if (!whole) result.unanswered.push_back(part);
    if (whole && !taken) result.not_taken.push_back(part);
  }
  return result;
}

// Joins the parts' places with ", ", e.g. "I23, temporary".
std::string Wheres(std::span<const Part> parts) {
  std::string text;
  for (const Part& part : parts) text += (text.empty() ? "" : ", ") + part.where;
  return text;
}

// "64 patches", "1 patch and the internal special setup"
std::string Count(std::span<const Part> parts) {
  // Patches are told from the special setup by size alone; PartsWritten adds the setup at most
  // once, so any part that is not a patch is that one.
  const std::size_t patches = static_cast<std::size_t>(
      std::count_if(parts.begin(), parts.end(), [](const Part& part) { return part.size == PatchSize; }));
  std::string text = patches == 0 ? "" : std::to_string(patches) + (patches == 1 ? " patch" : " patches");
  // Two patches and the setup give "2 patches and the internal special setup"; the setup alone
  // gives just its name.
  if (patches != parts.size()) text += (text.empty() ? "" : " and ") + std::string(InternalSpecialSetupArea.name);
  return text;
}

}  // namespace

void SendAndVerify(MidiOutput& output, const MidiPort& port, MidiInput& input, Inbox& inbox,
                   std::span<const SysexMessage> messages, std::span<const Microseconds> departures,
                   std::uint8_t device, Microseconds interval, bool retry, Interrupts& interrupts) {
  // The transfer goes out as scheduled by `departures` before anything is read back.
  SendMessages(output, port, messages, departures, interrupts, true);
  // `sent.Memory()` is the reference every answer is compared with, after a resend as well.
  const SysexCheck sent = Checked(messages);
  const std::vector<Part> parts = PartsWritten(sent);
  ReadBackResult read = ReadBack(output, input, inbox, sent, parts, device, interrupts);
  // When nothing at all took, this throws at once, with no retry; if any part is internal, the
  // message points to memory protect.
  if (read.not_taken.size() == parts.size()) {
    const bool internal = std::any_of(parts.begin(), parts.end(), [](const Part& part) { return part.internal; });
    throw FaultError(std::string("the JD-800 took none of it") +
                     (internal ? ": is its memory protect off? It holds what it held before" : ""));
  }
  if (retry && !(read.not_taken.empty() && read.unanswered.empty())) {
    // What gave no answer may have taken or not: sent again, it surely holds it.
    std::vector<Part> again = read.not_taken;
    // Unanswered parts are resent as well, since their state is unknown. Sorting restores address
    // order for the note and for the merged read-back.
    again.insert(again.end(), read.unanswered.begin(), read.unanswered.end());
    std::sort(again.begin(), again.end(), [](const Part& a, const Part& b) { return a.address < b.address; });
    Note(Wheres(again) + (read.unanswered.empty() ? " did not take" : " not known to have taken") + ": sending " +
         (again.size() == 1 ? "it" : "them") + " once more");
    std::vector<std::uint8_t> bytes;
    for (const Part& part : again) {
      // Each part is rebuilt as DT1 messages from the bytes the first transfer wrote, so only the
      // failed parts go again.
      const std::vector<std::uint8_t> part_bytes =
          Dt1Messages(part.address, BytesAt(sent.Memory(), part.address, part.size), device);
      bytes.insert(bytes.end(), part_bytes.begin(), part_bytes.end());
    }
    // Splitting the joined bytes back into messages lets them be paced at `interval` like any
    // send.
    const std::vector<SysexMessage> resent = SplitMessages(bytes);
    SendMessages(output, port, resent, Departures(resent, interval), interrupts, true);
    // Only the resent parts are read back. `read` now describes the second attempt, and parts that
    // took the first time stay out of the report.
    read = ReadBack(output, input, inbox, sent, again, device, interrupts);
  }
  std::string failed;
  if (!read.not_taken.empty()) {
    // For example: "1 patch of 64 patches did not take: I23, sent twice".
    failed = Count(read.not_taken) + " of " + Count(parts) + " did not take: " + Wheres(read.not_taken) +
             (retry ? ", sent twice" : "");
  }
  if (!read.unanswered.empty()) {
    // The unanswered parts are appended after a "; " so both kinds of failure are named in one
    // fault.
    failed += (failed.empty() ? "" : "; ") + std::string("of ") + Wheres(read.unanswered) +
              " the JD-800 gave no whole answer, asked " + std::to_string(TimesAsked) + " times";
  }
  // Without retry, the fault suggests --retry.
  if (!failed.empty()) throw FaultError(failed + (retry ? "" : "; --retry sends what did not take once more"));
  std::cout << "the JD-800 holds all that was sent: " << Count(parts) << "\n";
}

void SendToInstrument(const std::optional<std::string>& wanted, const std::string& own_name,
                      std::span<const SysexMessage> messages, std::span<const Microseconds> departures,
                      const Confirm& confirm, const std::optional<Verify>& verify) {
  // Without Verify nothing is read back, and SendToOutput does the plain send.
  if (!verify) return SendToOutput(wanted, own_name, messages, departures, confirm);
  Interrupts interrupts;
  MidiPorts outputs(PortKind::Output);
  const MidiPort port = PickPort(outputs, wanted, interrupts);
  MidiPorts inputs(PortKind::Input);
  // Both ports are settled before `confirm` gets its chance to refuse.
  const MidiPort in_port = PartnerPort(port, inputs, verify->in_port, InPortOption.name, interrupts);
  if (confirm) confirm(port, interrupts);
  try {
    Inbox inbox;
    // Every incoming message goes into the inbox from the input's callback; ReadBack empties it
    // before asking.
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
