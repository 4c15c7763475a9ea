/*
 * RolandChecksum, AppendDt1, Dt1Messages and OverwriteDt1Data make DT1 messages and mend existing
 * ones. AppendDt1 frames one message with RolandChecksum, and Dt1Messages cuts a run of bytes into
 * such messages, each at its own address. OverwriteDt1Data walks a file, finds the JD-800 DT1
 * messages, writes the given range into every one that overlaps it, and recomputes only those
 * messages' checksums.
 */
#include "bank/dt1_message.h"

#include <algorithm>

namespace orvanel {

std::uint8_t RolandChecksum(std::uint32_t address, std::span<const std::uint8_t> data) {
  unsigned sum = 0;
  for (const std::uint8_t byte : AddressBytes(address)) sum += byte;
  for (const std::uint8_t byte : data) sum += byte;
  return static_cast<std::uint8_t>((128 - sum % 128) % 128);
}

void AppendDt1(std::vector<std::uint8_t>& out, std::uint32_t address, std::span<const std::uint8_t> data,
               std::uint8_t device) {
  const auto a = AddressBytes(address);
  out.insert(out.end(), {SysexStart, RolandId, device, Jd800ModelId, DataSet1, a[0], a[1], a[2]});
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(RolandChecksum(address, data));
  out.push_back(SysexEnd);
}

std::vector<std::uint8_t> Dt1Messages(std::uint32_t address, std::span<const std::uint8_t> bytes, std::uint8_t device) {
  std::vector<std::uint8_t> out;
  // Ten framing bytes per message: eight of header, the checksum and F7. When the size is a
  // multiple of 256 this reserves one message too many, which costs only capacity.
  out.reserve(bytes.size() + (bytes.size() / MaxDt1Data + 1) * 10);
  for (std::size_t at = 0; at < bytes.size(); at += MaxDt1Data) {
    const std::size_t size = std::min(MaxDt1Data, bytes.size() - at);
    // For 384 bytes from 0, the messages start at 0 with 256 bytes and at 256 with 128;
    // AddressBytes writes 256 as the digits of its 7-bit form.
    AppendDt1(out, address + static_cast<std::uint32_t>(at), bytes.subspan(at, size), device);
  }
  return out;
}

void OverwriteDt1Data(std::span<std::uint8_t> file, std::uint32_t address, std::span<const std::uint8_t> data) {
  constexpr std::size_t HeaderSize = 8;
  for (std::size_t start = 0; start < file.size();) {
    const std::span<std::uint8_t> rest = file.subspan(start);
    const auto end = std::find(rest.begin(), rest.end(), SysexEnd);
    const std::size_t size = static_cast<std::size_t>(end - rest.begin());
    // A message needs its eight header bytes, at least one data byte and the checksum before F7.
    // Since start < file.size(), rest[0] always exists.
    const bool dt1 = rest[0] == SysexStart && end != rest.end() && size >= HeaderSize + 2 && rest[1] == RolandId &&
                     rest[3] == Jd800ModelId && rest[4] == DataSet1;
    if (!dt1) {
      // Anything else moves on by one byte, so the scan finds the next F0 even inside bytes it
      // does not know.
      ++start;
      continue;
    }
    const std::uint32_t first = LinearAddress(rest[5], rest[6], rest[7]);
    // This span holds the data only: it stops before the checksum at rest[size - 1].
    const std::span<std::uint8_t> written = rest.subspan(HeaderSize, size - HeaderSize - 1);
    bool changed = false;
    for (std::size_t i = 0; i < written.size(); ++i) {
      const std::uint32_t at = first + static_cast<std::uint32_t>(i);
      // The unsigned subtraction is reached only once at >= address, so it never wraps; bytes
      // outside [address, address + data.size()) stay as they are.
      if (at < address || at - address >= data.size()) continue;
      written[i] = data[at - address];
      changed = true;
    }
    // Only messages that were written to get a new checksum. The scan then resumes just past this
    // message's F7.
    if (changed) rest[size - 1] = RolandChecksum(first, written);
    start += size + 1;
  }
}

}  // namespace orvanel
