// Reads a JD-800 SysEx file that nobody vouches for and says whether it is
// valid: every message framed, Roland JD-800 DT1 for a unit that exists, with
// a true checksum and 7-bit data, writing where the instrument has memory;
// every internal patch and the internal special setup that it writes, written
// whole. It rebuilds the instrument's memory by address, whatever the message
// sizes, and names the areas and the whole patches the file writes; on
// request it holds every byte of each patch to Orvanel's rules. An address
// written twice is no fault: the instrument keeps the later value, as the
// memory here does, and a warning names where.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bank/address_space.h"
#include "bank/addresses.h"
#include "bank/bank.h"
#include "bank/memory_areas.h"
#include "bank/patch_place.h"
#include "bank/sysex_format.h"

namespace orvanel {

struct CheckFault {
  std::uint64_t message;  // counted from 1; 0 for bytes outside any message
  std::uint64_t offset;   // in the file
  std::string text;
};

// "message 4, offset 1062: checksum hex 05, expected hex 04", as the user reads it.
std::string FaultLine(const CheckFault& fault);

// A patch whose 384 bytes the file writes whole: the temporary patch or an
// internal one.
struct CoveredPatch {
  std::uint32_t address;  // of its first byte
  PatchPlace place;
  std::string name;  // control characters shown as '.'
};

// How many bytes of a memory area the file writes.
struct AreaWritten {
  const MemoryArea* area;
  std::uint32_t bytes;
};

class SysexCheck {
 public:
  static constexpr std::size_t MaxListedFaults = 100;
  // Every address once, in messages of one data byte (11 bytes each): many
  // times what any editor or backup writes. Reading stops there, and a longer
  // file is a fault.
  static constexpr std::uint64_t MaxValidFileSize = 11ULL * AddressSpaceSize;
  static constexpr std::size_t MaxListedRepeats = 16;
  static_assert(MaxValidFileSize < (1ULL << 32), "the memory keeps offsets and message numbers in 32 bits");

  explicit SysexCheck(bool check_rules) : check_rules_(check_rules) {}

  // The file in pieces of any size, then Finish once.
  void Feed(std::span<const std::uint8_t> bytes);
  void Finish();
  bool WantsMore() const { return offset_ <= MaxValidFileSize; }
  // How many of the file's bytes it read: all, or MaxValidFileSize.
  std::uint64_t BytesRead() const { return std::min(offset_, MaxValidFileSize); }

  std::uint64_t FaultCount() const { return fault_count_; }
  const std::vector<CheckFault>& Faults() const { return faults_; }  // the first MaxListedFaults
  // What is no fault but worth knowing: addresses written more than once,
  // messages for several units.
  const std::vector<std::string>& Warnings() const { return warnings_; }
  std::uint64_t Dt1Messages() const { return dt1_messages_; }
  const std::vector<std::uint8_t>& DeviceIds() const { return device_ids_; }
  const std::vector<AddressRange>& Ranges() const { return ranges_; }
  // The memory areas the file writes into, in address order.
  const std::vector<AreaWritten>& AreasWritten() const { return areas_written_; }
  bool WholeInternalBank() const { return whole_bank_; }
  // Every whole patch, by address: the temporary one first, then I11..I88.
  const std::vector<CoveredPatch>& CoveredPatches() const { return covered_patches_; }
  // With the rules checked: how many of the whole patches break them.
  std::size_t PatchesOutsideRules() const { return patches_outside_rules_; }
  // The instrument's memory as the file leaves it.
  const AddressSpace& Memory() const { return memory_; }

 private:
  enum class State { Outside, Header, Data, Skipping };

  void Fault(std::uint64_t message, std::uint64_t offset, std::string text);
  void StartMessage(std::uint64_t offset);
  void HeaderByte(std::uint8_t byte);
  void DataByte(std::uint8_t byte, std::uint64_t offset);
  void EndMessage(std::uint64_t offset);
  void AbandonMessage(std::string why);
  void CheckPlace();
  void CheckAreas();
  void FindPatches();
  void CheckRules();
  void WarnOfRepeats();

  bool check_rules_;
  State state_ = State::Outside;
  std::uint64_t offset_ = 0;  // of the next byte fed
  bool in_stray_run_ = false;

  // The message being read. Its bytes go into memory as they come, and out
  // again if it never ends: the instrument takes a message only whole.
  std::uint64_t message_ = 0;
  std::uint64_t message_offset_ = 0;
  std::array<std::uint8_t, 8> header_{};
  std::size_t header_size_ = 0;
  std::uint32_t address_ = 0;
  std::uint64_t data_count_ = 0;
  std::uint32_t sum_ = 0;
  bool has_pending_ = false;  // the last byte read, data or the checksum
  std::uint8_t pending_ = 0;
  std::uint64_t pending_offset_ = 0;
  bool past_address_space_ = false;
  bool broken_byte_ = false;  // a byte that is no 7-bit data: its checksum cannot be judged
  std::vector<std::pair<std::uint32_t, AddressSpace::Byte>> overwritten_;  // what it wrote over, to undo
  std::vector<CheckFault> message_faults_;                                 // said once it ends

  // A bit an address, made when the first is written again.
  std::vector<std::uint64_t> repeated_;
  bool Repeated(std::uint32_t address) const { return (repeated_[address / 64] >> (address % 64) & 1U) != 0; }

  AddressSpace memory_;
  std::uint64_t fault_count_ = 0;
  std::vector<CheckFault> faults_;
  std::vector<std::string> warnings_;
  std::uint64_t dt1_messages_ = 0;
  std::vector<std::uint8_t> device_ids_;
  std::vector<AddressRange> ranges_;
  std::vector<AreaWritten> areas_written_;
  bool whole_bank_ = false;
  std::vector<CoveredPatch> covered_patches_;
  std::size_t patches_outside_rules_ = 0;
};

// `bytes`, a whole file in memory, checked: fed at once and finished, its
// rules not held.
SysexCheck CheckBytes(std::span<const std::uint8_t> bytes);

}  // namespace orvanel
