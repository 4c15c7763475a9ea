/*
 * Three fuzz checks take any bytes and return an empty string when their promises hold, or a
 * sentence naming the first broken one. CheckSysexCase compares SysexCheck fed whole and in two
 * pieces, then feeds faultless input twice. AssembleDumpCase feeds length-prefixed chunks to
 * ReceivedDump and checks its kept messages and bank count. ReadSourceCase splits the bytes into
 * source text and file, and checks what the parsed source stands for.
 */
#include "fuzz_cases.h"

#include <algorithm>
#include <sstream>

#include "bank/dt1_message.h"
#include "bank/sysex_check.h"
#include "cli/command_error.h"
#include "cli/patch_source.h"
#include "midi/received_dump.h"
#include "midi/sysex_messages.h"

namespace orvanel {
namespace {

// Puts every result the checker reports into one text, so two runs compare as strings.
std::string Verdict(const SysexCheck& check) {
  std::ostringstream text;
  text << check.FaultCount() << " faults, " << check.Dt1Messages() << " messages, " << check.Ranges().size()
       << " ranges, " << check.AreasWritten().size() << " areas, " << check.CoveredPatches().size() << " patches, bank "
       << check.WholeInternalBank() << "\n";
  for (const CheckFault& fault : check.Faults()) text << FaultLine(fault) << "\n";
  for (const std::string& warning : check.Warnings()) text << warning << "\n";
  return text.str();
}

}  // namespace

std::string CheckSysexCase(std::span<const std::uint8_t> data) {
  SysexCheck whole(true);
  whole.Feed(data);
  whole.Finish();
  SysexCheck split(true);
  // at runs from 0 to size inclusive, so either piece may be empty: 10 bytes led by 25 split at 25
  // mod 11 = 3.
  const std::size_t at = data.empty() ? 0 : data[0] % (data.size() + 1);
  split.Feed(data.first(at));
  split.Feed(data.subspan(at));
  split.Finish();
  if (Verdict(whole) != Verdict(split)) return "split at " + std::to_string(at) + " gives another verdict";
  // Only the list is capped; FaultCount goes on counting.
  if (whole.Faults().size() > SysexCheck::MaxListedFaults) return "too many faults listed";
  if ((whole.FaultCount() == 0) != whole.Faults().empty()) return "the fault count and the list disagree";
  // A valid file sent twice writes every address twice, and the same values:
  // still valid, with the same patches.
  if (whole.FaultCount() == 0) {
    SysexCheck twice(true);
    twice.Feed(data);
    twice.Feed(data);
    twice.Finish();
    if (twice.FaultCount() != 0) return "a valid file sent twice has a fault: " + FaultLine(twice.Faults().front());
    if (twice.Warnings().empty() || !twice.Warnings().front().ends_with("more than once: the later value wins")) {
      return "a valid file sent twice gives no warning of it";
    }
    // Only the counts are compared.
    if (twice.Ranges().size() != whole.Ranges().size() ||
        twice.CoveredPatches().size() != whole.CoveredPatches().size()) {
      return "a valid file sent twice writes other places";
    }
  }
  return {};
}

std::string AssembleDumpCase(std::span<const std::uint8_t> data) {
  ReceivedDump dump;
  for (std::size_t at = 0; at + 2 <= data.size();) {
    // A two-byte length, high byte first, clamped to what remains: 01 02 with 100 bytes left gives
    // 100. Each pass moves on by at least 2, and a last lone byte is dropped.
    const std::size_t size = std::min<std::size_t>(data[at] * 256U + data[at + 1], data.size() - at - 2);
    dump.Take(data.subspan(at + 2, size));
    at += 2 + size;
  }
  // Run only on fuzzed input; its result is not checked.
  [[maybe_unused]] const std::vector<std::string> ignored = dump.Ignored();
  const std::vector<SysexMessage> kept = SplitMessages(dump.Kept());
  if (kept.size() != dump.KeptMessages()) return "the kept bytes are not the kept messages";
  for (const SysexMessage message : kept) {
    // 11 is the shortest message: 8 header bytes, one data byte, a checksum and the end byte.
    if (message.size() < 11 || message[1] != RolandId || message[3] != Jd800ModelId || message[4] != DataSet1 ||
        message.back() != SysexEnd) {
      return "a kept message is no JD-800 DT1 message";
    }
    const std::uint32_t address = LinearAddress(message[5], message[6], message[7]);
    // Data starts at offset 8 and stops before the checksum at size - 2, so it is size - 10 bytes.
    if (RolandChecksum(address, message.subspan(8, message.size() - 10)) != message[message.size() - 2]) {
      return "a kept message has a wrong checksum";
    }
  }
  std::size_t missing = 0;
  for (const AddressRange& range : dump.MissingFromBank()) missing += range.last - range.first + 1;
  if (missing + dump.BankBytes() != BankSize) return "the bank's bytes do not add up";
  if (dump.WholeBank() != (dump.BankBytes() == BankSize)) return "a whole bank that is not whole";
  return {};
}

std::string ReadSourceCase(std::span<const std::uint8_t> data) {
  if (data.empty()) return {};
  // The low six bits give a text length of 0 to 63, clamped to the bytes after it; bit 0x40 goes
  // to SourceOf below.
  const std::size_t text_size = std::min<std::size_t>(data[0] & 0x3F, data.size() - 1);
  const std::string text(data.begin() + 1, data.begin() + 1 + static_cast<std::ptrdiff_t>(text_size));
  const std::span<const std::uint8_t> file = data.subspan(1 + text_size);
  // Only CommandError is caught; any other exception leaves and fails the case.
  try {
    const SourceName name = ParseSource(text);
    if (name.patch && !text.starts_with(name.path + ":")) return "the file's name is not the text before the patch";
    SysexCheck check(false);
    check.Feed(file);
    check.Finish();
    const Source source = SourceOf(PatchFileOf(name.path, check), name.patch, (data[0] & 0x40) != 0);
    if (source.patch) {
      const std::vector<FilePatch>& patches = source.file.patches;
      const bool found = std::any_of(patches.begin(), patches.end(), [&](const FilePatch& patch) {
        return patch.place == source.patch->place && patch.image == source.patch->image;
      });
      if (!found) return "the source stands for a patch the file does not hold";
    } else if (source.file.patches.size() < 2) {
      return "the source stands for neither a patch nor several";
    }
  } catch (const CommandError&) {
    // Refused with its reason: as it should be for what it cannot take.
  }
  return {};
}

}  // namespace orvanel
