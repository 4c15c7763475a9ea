/*
 * Checks a JD-800 SysEx file fed in pieces of any size. Feed moves each byte through four states
 * (outside, header, data, skipping). HeaderByte checks the header and reads the address. DataByte
 * writes data into the rebuilt memory one byte late, so the last byte before F7 is left over as
 * the checksum. EndMessage commits a finished message's faults and repeats and judges its
 * checksum; AbandonMessage undoes what an unfinished message wrote. Finish must follow the last
 * Feed once: it closes any open message, gathers ranges, areas, whole patches and warnings, checks
 * the rules if asked, and orders the faults by file offset.
 */
#include "bank/sysex_check.h"

#include <algorithm>

#include "bank/patch_image.h"
#include "bank/patch_number.h"
#include "bank/patch_rules.h"
#include "bank/sysex_format.h"
#include "bank/words.h"

namespace orvanel {
namespace {

// The header bytes a message must have to be read at all.
struct RequiredByte {
  std::size_t position;
  std::uint8_t value;
  const char* what;
  const char* wanted;
};
// Positions count from the F0 at 0. Position 2, the device ID, must fall in a range rather than
// equal one value, so HeaderByte checks it apart.
constexpr RequiredByte RequiredHeader[] = {
    {1, RolandId, "manufacturer ", " is not Roland's (hex 41): skipped"},
    {3, Jd800ModelId, "model ", " is not the JD-800's (hex 3D): skipped"},
    {4, DataSet1, "command ", " is not DT1 (hex 12): skipped"},
};

// The runs of first..first+count-1 that `memory` leaves unwritten, as text:
// "05 0F 00 - 05 0F 7F is left out", several joined by commas.
std::string LeftOut(const AddressSpace& memory, std::uint32_t first, std::uint32_t count) {
  // At most three runs are named; the rest are only counted.
  constexpr std::size_t Listed = 3;
  std::vector<std::string> runs;
  std::size_t more = 0;
  const std::uint32_t until = first + count;
  // Each pass takes one run, from an unwritten address up to the next written one. With first
  // 0x100, count 4 and only 0x101 and 0x102 unwritten, there is one run, 0x101 - 0x102, which "is
  // left out".
  for (std::uint32_t address = memory.NextWhere(false, first, until); address < until;) {
    const std::uint32_t end = memory.NextWhere(true, address, until);
    if (runs.size() < Listed) {
      runs.push_back(FormatRange({address, end - 1}));
    } else {
      ++more;
    }
    address = memory.NextWhere(false, end, until);
  }
  std::string text = Joined(runs);
  if (more != 0) text += " and " + std::to_string(more) + " more";
  return text + (runs.size() + more == 1 ? " is left out" : " are left out");
}

}  // namespace

std::string FaultLine(const CheckFault& fault) {
  // Message 0 marks bytes outside any message, so the line then starts at the offset.
  std::string line = fault.message != 0 ? "message " + std::to_string(fault.message) + ", " : std::string();
  return line + "offset " + std::to_string(fault.offset) + ": " + fault.text;
}

void SysexCheck::Fault(std::uint64_t message, std::uint64_t offset, std::string text) {
  ++fault_count_;
  // fault_count_ counts every fault, but only the first MaxListedFaults raised are kept, which are
  // not always the earliest by offset.
  if (faults_.size() < MaxListedFaults) faults_.push_back({message, offset, std::move(text)});
}

void SysexCheck::Feed(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) {
    // The fault is said once, and offset_ is pushed past the limit so that the return below ends
    // this Feed and every later one; WantsMore then turns false.
    if (offset_ == MaxValidFileSize) {
      Fault(0, offset_,
            "the file goes on past " + std::to_string(MaxValidFileSize) +
                " bytes, more than all of the JD-800's memory written a byte a message: not read further");
      ++offset_;
    }
    if (offset_ > MaxValidFileSize) return;
    const std::uint64_t offset = offset_++;
    if (state_ == State::Outside) {
      if (byte == SysexStart) {
        // A run of stray bytes gives one fault, and the run ends only at an F0.
        in_stray_run_ = false;
        StartMessage(offset);
      } else if (!in_stray_run_) {
        in_stray_run_ = true;
        Fault(0, offset, "bytes outside any message, from " + HexByte(byte) + " on");
      }
      continue;
    }
    // F7 ends a message in every state, Skipping and Header included.
    if (byte == SysexEnd) {
      EndMessage(offset);
      continue;
    }
    if (byte == SysexStart) {
      // The old message is abandoned first, so its writes are undone before the new one starts.
      AbandonMessage("ends without F7: a new message starts at offset " + std::to_string(offset));
      StartMessage(offset);
      continue;
    }
    // The byte is still handed on. In the header it stops the message. In data its top bit is
    // dropped, so that later bytes keep their addresses, and broken_byte_ keeps a checksum fault
    // from being raised.
    if (byte >= 0x80) {
      // One byte gone bad, a high bit flipped or a letter no 7-bit ASCII has:
      // it keeps its place, so that the rest of the message keeps its own.
      Fault(message_, offset, "byte " + HexByte(byte) + " is not 7-bit data");
      broken_byte_ = true;
    }
    if (state_ == State::Header) {
      HeaderByte(byte);
    } else if (state_ == State::Data) {
      DataByte(byte & 0x7FU, offset);
    }
  }
}

void SysexCheck::StartMessage(std::uint64_t offset) {
  // Numbering starts at 1, leaving 0 for bytes outside messages and for memory no message has
  // written.
  ++message_;
  message_offset_ = offset;
  header_[0] = SysexStart;
  header_size_ = 1;
  data_count_ = 0;
  has_pending_ = false;
  past_address_space_ = false;
  broken_byte_ = false;
  overwritten_.clear();
  message_faults_.clear();
  state_ = State::Header;
}

void SysexCheck::HeaderByte(std::uint8_t byte) {
  // The fault was raised in Feed; the message is passed over to its F7.
  if (byte >= 0x80) {  // said already; a header that cannot be read
    state_ = State::Skipping;
    return;
  }
  // header_size_ is 1 after the F0, so the first call fills position 1.
  const std::size_t position = header_size_++;
  header_[position] = byte;
  for (const RequiredByte& required : RequiredHeader) {
    if (required.position == position && byte != required.value) {
      Fault(message_, message_offset_, required.what + HexByte(byte) + required.wanted);
      state_ = State::Skipping;
      return;
    }
  }
  if (position == 2 && (byte < FirstDeviceId || byte > LastDeviceId)) {
    Fault(message_, message_offset_,
          "device ID " + HexByte(byte) + " is no JD-800's (units 17 to 32 are hex 10 to 1F): skipped");
    state_ = State::Skipping;
    return;
  }
  // Bytes 5 to 7 are the address, and the checksum covers them as well as the data, so the sum
  // starts with them.
  if (header_size_ == header_.size()) {
    address_ = LinearAddress(header_[5], header_[6], header_[7]);
    sum_ = header_[5] + header_[6] + header_[7];
    state_ = State::Data;
  }
}

// Every byte after the address is data but the last before F7, the checksum:
// each one is written when the next arrives.
void SysexCheck::DataByte(std::uint8_t byte, std::uint64_t offset) {
  // A byte is written only once another follows it. With data 01 02 and checksum X: at 02, 01 goes
  // to address_; at X, 02 goes to address_ + 1; X stays pending and data_count_ is 2.
  if (has_pending_) {
    const std::uint64_t position = data_count_++;
    // Said once a message and held in message_faults_, so a message that never ends drops it.
    if (address_ + position >= AddressSpaceSize) {
      if (!past_address_space_) {
        message_faults_.push_back({message_, pending_offset_, "data runs past the last address, 7F 7F 7F"});
        past_address_space_ = true;
      }
    } else {
      const auto address = static_cast<std::uint32_t>(address_ + position);
      const AddressSpace::Byte earlier = memory_.At(address);
      // A nonzero message number means the address was written before. The old byte is kept so
      // that AbandonMessage can restore it and EndMessage can mark it repeated.
      if (earlier.message != 0) overwritten_.emplace_back(address, earlier);
      memory_.Write(address, {pending_, message_, pending_offset_});
    }
  }
  // The checksum byte is added as well, so a right one brings sum_ to a multiple of 128.
  sum_ += byte;
  pending_ = byte;
  pending_offset_ = offset;
  has_pending_ = true;
}

void SysexCheck::EndMessage(std::uint64_t offset) {
  // state_ is reset before any return, so every path leaves the message.
  const State state = state_;
  state_ = State::Outside;
  if (state == State::Skipping) return;
  if (state == State::Header) {
    Fault(message_, message_offset_, "ends at offset " + std::to_string(offset) + " inside its header");
    return;
  }
  // A pending byte with no data counted is a checksum alone.
  if (!has_pending_ || data_count_ == 0) {
    Fault(message_, message_offset_, "carries no data");
    return;
  }
  ++dt1_messages_;
  // Each device ID is kept once, in the order first seen.
  if (std::find(device_ids_.begin(), device_ids_.end(), header_[2]) == device_ids_.end()) {
    device_ids_.push_back(header_[2]);
  }
  // Only a message that ends writes anything: what it wrote over is written
  // twice now.
  if (!overwritten_.empty() && repeated_.empty()) repeated_.resize(AddressSpaceSize / 64);
  for (const auto& [address, earlier] : overwritten_) repeated_[address / 64] |= std::uint64_t{1} << (address % 64);
  for (CheckFault& fault : message_faults_) Fault(fault.message, fault.offset, std::move(fault.text));
  if (!broken_byte_ && sum_ % 128 != 0) {
    // The sum without the checksum. With address 05 00 00 and data 01 it is 6, and the expected
    // value is (128 - 6) % 128 = 122, hex 7A; the outer % 128 gives 0, not 128, when that sum is a
    // multiple of 128.
    const unsigned expected = (128 - (sum_ - pending_) % 128) % 128;
    Fault(message_, pending_offset_, "checksum " + HexByte(pending_) + ", expected " + HexByte(expected));
  }
  CheckPlace();
}

// The addresses of the message that lie in no memory area.
void SysexCheck::CheckPlace() {
  // Clamped so that a message running past 7F 7F 7F is checked only where addresses exist.
  const auto end = static_cast<std::uint32_t>(std::min<std::uint64_t>(address_ + data_count_, AddressSpaceSize));
  // An area is skipped whole at its end. A run of addresses with no area is reported as one fault.
  for (std::uint32_t address = address_; address < end;) {
    const MemoryArea* area = AreaAt(address);
    if (area != nullptr) {
      address = area->End();
      continue;
    }
    std::uint32_t last = address;
    while (last + 1 < end && AreaAt(last + 1) == nullptr) ++last;
    Fault(message_, message_offset_, "writes " + FormatRange({address, last}) + ", where the JD-800 has no memory");
    address = last + 1;
  }
}

// A message that never ends is no message to the instrument: what it wrote
// goes, and so do its faults but the one that says why.
void SysexCheck::AbandonMessage(std::string why) {
  Fault(message_, message_offset_, std::move(why));
  // Nothing was written from the header state or before a second data byte arrived. The message's
  // addresses are erased first, then the bytes it wrote over are put back.
  if (state_ == State::Data && has_pending_) {
    const auto end = static_cast<std::uint32_t>(std::min<std::uint64_t>(address_ + data_count_, AddressSpaceSize));
    for (std::uint32_t address = address_; address < end; ++address) memory_.Erase(address);
    for (const auto& [address, byte] : overwritten_) memory_.Write(address, byte);
  }
  overwritten_.clear();
  message_faults_.clear();
  state_ = State::Outside;
}

void SysexCheck::Finish() {
  if (state_ != State::Outside) {
    // offset_ beyond the limit means reading stopped early, not at the end of the file.
    AbandonMessage(offset_ > MaxValidFileSize ? "ends without F7 where reading stopped"
                                              : "ends without F7 at the end of the file");
  }
  // No F0 anywhere in the file.
  if (message_ == 0) Fault(0, 0, offset_ == 0 ? "the file is empty" : "holds no SysEx message");
  // Each range is a run of written addresses as long as it goes, with an inclusive last address.
  for (std::uint32_t first = memory_.NextWhere(true, 0); first < AddressSpaceSize;) {
    const std::uint32_t end = memory_.NextWhere(false, first);
    ranges_.push_back({first, end - 1});
    first = memory_.NextWhere(true, end);
  }
  CheckAreas();
  FindPatches();
  whole_bank_ = memory_.AllWritten(BankBaseAddress, BankSize);
  WarnOfRepeats();
  if (device_ids_.size() > 1) {
    std::vector<std::string> ids;
    for (const std::uint8_t id : device_ids_)
      ids.push_back(HexByte(id) + " (unit " + std::to_string(UnitNumber(id)) + ")");
    warnings_.push_back("its messages carry the device IDs " + Listed(ids) +
                        ": a JD-800 takes only those of its own unit");
  }
  // CheckBytes leaves this off.
  if (check_rules_) CheckRules();
  // In the order of the file, as its reader goes through it.
  std::stable_sort(faults_.begin(), faults_.end(),
                   [](const CheckFault& a, const CheckFault& b) { return a.offset < b.offset; });
}

// What each area holds of the file, and every internal patch and the
// internal special setup either whole or not at all.
void SysexCheck::CheckAreas() {
  const auto whole_or_fault = [&](std::uint32_t first, std::uint32_t size, const std::string& what) {
    const std::uint32_t written = memory_.CountWritten(first, size);
    if (written == 0 || written == size) return;
    // The fault is placed where the first written byte of the part came from, naming its message.
    const AddressSpace::Byte byte = memory_.At(memory_.NextWhere(true, first, first + size));
    Fault(byte.message, byte.offset,
          "writes only part of " + what + ", " + std::to_string(written) + " of its " + std::to_string(size) +
              " bytes: " + LeftOut(memory_, first, size));
  };
  for (const MemoryArea& area : MemoryAreas) {
    const std::uint32_t written = memory_.CountWritten(area.first, area.size);
    // Kept in the order of MemoryAreas.
    if (written != 0) areas_written_.push_back({&area, written});
  }
  whole_or_fault(InternalSpecialSetupArea.first, InternalSpecialSetupArea.size, "the internal special setup");
  for (std::size_t slot = 0; slot < PatchCount; ++slot) {
    whole_or_fault(SlotAddress(slot), PatchSize, "patch " + PatchNumber(slot));
  }
}

void SysexCheck::FindPatches() {
  const auto add_if_whole = [&](PatchPlace place) {
    // Only patches written whole count; the name is read from the patch's first bytes.
    if (!memory_.AllWritten(place.Address(), PatchSize)) return;
    std::array<std::uint8_t, PatchNameSize> name;
    memory_.CopyValues(place.Address(), name);
    covered_patches_.push_back({place.Address(), place, ShownPatchName(name)});
  };
  // The temporary patch first, then the slots in order.
  add_if_whole(PatchPlace::Temporary());
  for (std::size_t slot = 0; slot < PatchCount; ++slot) add_if_whole(PatchPlace::Slot(slot));
}

// "writes 00 00 10 and 05 00 00 - 05 01 7F more than once: the later value
// wins", as the instrument takes each message over what came before.
void SysexCheck::WarnOfRepeats() {
  std::vector<std::string> runs;
  std::size_t more = 0;
  // With nothing repeated repeated_ is empty, so end is 0 and the loop does not run.
  const auto end = static_cast<std::uint32_t>(repeated_.size() * 64);
  for (std::uint32_t address = 0; address < end; ++address) {
    if (repeated_[address / 64] == 0) {
      // Lands on the word's last address, and the loop's ++ moves to the next word: from 130, 130
      // + 61 = 191, then 192.
      address += 63 - address % 64;  // a word of none, passed over whole
      continue;
    }
    if (!Repeated(address)) continue;
    std::uint32_t last = address;
    while (last + 1 < end && Repeated(last + 1)) ++last;
    if (runs.size() < MaxListedRepeats) {
      runs.push_back(FormatRange({address, last}));
    } else {
      ++more;
    }
    // The loop's ++ then moves past the run.
    address = last;
  }
  if (runs.empty()) return;
  // Ranges beyond MaxListedRepeats become one last entry that gives their count.
  if (more != 0) runs.push_back(Plural(more, "more range", "more ranges"));
  warnings_.push_back("writes " + Listed(runs) + " more than once: the later value wins");
}

// Every byte of every whole patch against the rule of its offset.
void SysexCheck::CheckRules() {
  for (const CoveredPatch& patch : covered_patches_) {
    const PatchImage values = PatchAt(memory_, patch.address);
    bool follows = true;
    for (std::uint32_t offset = 0; offset < PatchSize; ++offset) {
      // A name byte must be a display character, a Drawn byte at most rule_value, and any other
      // byte exactly rule_value.
      const auto [kind, rule_value] = PatchByteRules[offset];
      const std::uint8_t value = values[offset];
      // A name is the user's own, in any characters the display shows.
      if (kind == RuleKind::Name    ? IsNameCharacter(static_cast<char>(value))
          : kind == RuleKind::Drawn ? value <= rule_value
                                    : value == rule_value) {
        continue;
      }
      follows = false;
      // The fault points to the message and offset that wrote the byte.
      const AddressSpace::Byte byte = memory_.At(patch.address + offset);
      const std::string why = kind == RuleKind::Name    ? ", which the display shows in no name"
                              : kind == RuleKind::Drawn ? ", above its maximum " + std::to_string(rule_value)
                                                        : ", not its fixed " + std::to_string(rule_value);
      Fault(byte.message, byte.offset,
            patch.place.Description() + " byte " + std::to_string(offset) + " is " + std::to_string(byte.value) + why);
    }
    // A patch is counted once, however many of its bytes break the rules.
    if (!follows) ++patches_outside_rules_;
  }
}

SysexCheck CheckBytes(std::span<const std::uint8_t> bytes) {
  // Rules are not checked here.
  SysexCheck check(false);
  check.Feed(bytes);
  check.Finish();
  return check;
}

}  // namespace orvanel
