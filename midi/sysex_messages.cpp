/*
 * Splits a SysEx byte stream into its F0-led messages, then uses that split twice: to remake
 * oversized DT1 messages as runs of smaller ones, and to rewrite each message's device ID byte in
 * place. Each message is a span into the caller's bytes, so SetDeviceId can turn a message back
 * into a position in the buffer it writes.
 */
#include "midi/sysex_messages.h"

#include <algorithm>

#include "bank/dt1_message.h"
#include "bank/sysex_format.h"

namespace orvanel {

std::vector<SysexMessage> SplitMessages(std::span<const std::uint8_t> bytes) {
  std::vector<SysexMessage> messages;
  for (auto start = std::find(bytes.begin(), bytes.end(), SysexStart); start != bytes.end();) {
    // A new F0 also ends the current message. An F0 with no F7 therefore stops short of the next
    // message rather than taking it in: F0 41 F0 41 .. F7 gives "F0 41" and "F0 41 .. F7".
    const auto next =
        std::find_if(start + 1, bytes.end(), [](std::uint8_t b) { return b == SysexEnd || b == SysexStart; });
    const auto end = next != bytes.end() && *next == SysexEnd ? next + 1 : next;
    messages.emplace_back(start, end);
    // Bytes between an F7 and the next F0 belong to no message and are skipped.
    start = std::find(end, bytes.end(), SysexStart);
  }
  return messages;
}

std::vector<std::uint8_t> Dt1OfAtMost256(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t Framing = 10;  // eight header bytes, the checksum and F7
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size());
  for (const SysexMessage message : SplitMessages(bytes)) {
    // With ten framing bytes, a message of at most MaxDt1Data + 10 bytes carries at most
    // MaxDt1Data data bytes and goes out unchanged.
    if (message.size() <= MaxDt1Data + Framing) {
      out.insert(out.end(), message.begin(), message.end());
    } else {
      // Bytes 5 to 7 are the address, and the data runs from byte 8 up to the checksum and F7;
      // byte 2, the device ID, is given to every piece.
      const std::vector<std::uint8_t> pieces = Dt1Messages(LinearAddress(message[5], message[6], message[7]),
                                                           message.subspan(8, message.size() - Framing), message[2]);
      out.insert(out.end(), pieces.begin(), pieces.end());
    }
  }
  return out;
}

void SetDeviceId(std::span<std::uint8_t> bytes, std::uint8_t device) {
  constexpr std::size_t DevicePosition = 2;
  for (const SysexMessage message : SplitMessages(bytes)) {
    // Messages of three bytes or fewer have no room for a device ID and are left alone.
    if (message.size() > DevicePosition + 1) {
      // The message is a span into `bytes`, so its offset from the start of `bytes` finds the byte
      // to write.
      bytes[static_cast<std::size_t>(message.data() - bytes.data()) + DevicePosition] = device;
    }
  }
}

}  // namespace orvanel
