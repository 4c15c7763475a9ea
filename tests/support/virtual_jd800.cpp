/*
 * Models the instrument's memory as one vector over the whole address space, of which only the
 * three Held areas are ever written or read back. Receive drops anything not addressed to this
 * unit and model, then answers an RQ1 through Answer or stores a checked DT1 through Take. Memory
 * and Restore both walk Held in its order, so each reads what the other writes.
 */
#include "support/virtual_jd800.h"

#include <algorithm>

#include "bank/data_request.h"
#include "bank/dt1_message.h"
#include "bank/memory_areas.h"
#include "midi/sysex_messages.h"

namespace orvanel::testing {
namespace {

// The areas it holds, of the instrument's.
constexpr const MemoryArea* Held[] = {&TemporaryPatchArea, &InternalSpecialSetupArea, &InternalPatchesArea};

// Null for an address outside all three areas.
const MemoryArea* HeldAt(std::uint32_t address) {
  for (const MemoryArea* area : Held) {
    if (area->Holds(address)) return area;
  }
  return nullptr;
}

}  // namespace

VirtualJd800::VirtualJd800() : VirtualJd800(Setup{}) {}

VirtualJd800::VirtualJd800(Setup setup) : setup_(setup), memory_(AddressSpaceSize, 0) {}

std::vector<VirtualJd800::Message> VirtualJd800::Receive(std::span<const std::uint8_t> message) {
  // Messages shorter than 6 bytes, for another unit or model, or not ending in F7, get no answer.
  if (!setup_.rx_exclusive || message.size() < 6 || message[0] != SysexStart || message[1] != RolandId ||
      message[2] != setup_.device || message[3] != Jd800ModelId || message.back() != SysexEnd) {
    return {};
  }
  if (const std::optional<DataRequest> request = ReadRq1(message)) return Answer(request->address, request->size);
  // 11 bytes is a DT1 with a single data byte: F0, four header bytes, three address bytes, one
  // data byte, checksum and F7.
  if (message[4] != DataSet1 || message.size() < 11) return {};
  const std::uint32_t address = LinearAddress(message[5], message[6], message[7]);
  // The data sits between the address and the checksum: the size less 10 bytes.
  const std::span<const std::uint8_t> data = message.subspan(8, message.size() - 10);
  // A byte above 7F between F0 and F7, or a checksum that disagrees, drops the whole message
  // before it is counted.
  if (std::any_of(message.begin() + 1, message.end() - 1, [](std::uint8_t b) { return b >= 0x80; }) ||
      RolandChecksum(address, data) != message[message.size() - 2]) {
    return {};
  }
  ++dt1_received_;
  Take(address, data);
  return {};
}

void VirtualJd800::Take(std::uint32_t address, std::span<const std::uint8_t> data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto at = static_cast<std::uint32_t>(address + i);
    const MemoryArea* area = HeldAt(at);
    // Checked byte by byte, so a message across an area's edge writes only its held part, and
    // under memory protect only the temporary patch changes.
    if (area == nullptr || (area->internal && setup_.memory_protect)) continue;
    memory_[at] = data[i];
  }
}

// The instrument answers a request for what it holds, and nothing else.
std::vector<VirtualJd800::Message> VirtualJd800::Answer(std::uint32_t address, std::uint32_t size) const {
  const MemoryArea* area = HeldAt(address);
  // The whole range must lie in the area of its first address; a request spilling past it gets no
  // answer at all.
  if (size == 0 || area == nullptr || address + size > area->End()) return {};
  const std::vector<std::uint8_t> bytes = Dt1Messages(address, Read(address, size), setup_.device);
  std::vector<Message> messages;
  for (const SysexMessage message : SplitMessages(bytes)) messages.emplace_back(message.begin(), message.end());
  return messages;
}

std::vector<std::uint8_t> VirtualJd800::Read(std::uint32_t address, std::uint32_t size) const {
  std::vector<std::uint8_t> bytes(size, 0);
  // Stops at the end of the address space; bytes beyond it or outside the held areas stay 0.
  for (std::uint32_t i = 0; i < size && address + i < AddressSpaceSize; ++i) {
    if (HeldAt(address + i) != nullptr) bytes[i] = memory_[address + i];
  }
  return bytes;
}

void VirtualJd800::Load(std::uint32_t address, std::span<const std::uint8_t> bytes) {
  // Writes directly, past memory protect and whether the area is held.
  std::copy(bytes.begin(), bytes.end(), memory_.begin() + address);
}

std::vector<std::uint8_t> VirtualJd800::Memory() const {
  std::vector<std::uint8_t> memory;
  memory.reserve(MemorySize);
  for (const MemoryArea* area : Held) {
    const auto start = memory_.begin() + area->first;
    memory.insert(memory.end(), start, start + area->size);
  }
  return memory;
}

bool VirtualJd800::Restore(std::span<const std::uint8_t> memory) {
  // The size is checked before anything is written, so a wrong size changes nothing.
  if (memory.size() != MemorySize) return false;
  for (const MemoryArea* area : Held) {
    Load(area->first, memory.first(area->size));
    memory = memory.subspan(area->size);
  }
  return true;
}

}  // namespace orvanel::testing
