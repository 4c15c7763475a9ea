/*
 * Rq1Message and ReadRq1 build and read RQ1 requests. Rq1Message splits the address and the size
 * into three 7-bit digits each with AddressBytes and closes them with Roland's checksum. ReadRq1
 * checks the framing, that all seven number bytes and the device byte are below 0x80, and that
 * those seven bytes sum to a multiple of 128. It then returns the device with the address and size
 * given to LinearAddress.
 */
#include "bank/data_request.h"

#include <algorithm>

namespace orvanel {
namespace {

// Five header bytes, six address and size digits, the checksum and F7.
constexpr std::size_t Rq1Size = 13;

}  // namespace

std::vector<std::uint8_t> Rq1Message(std::uint32_t address, std::uint32_t size, std::uint8_t device) {
  const auto a = AddressBytes(address);
  const auto s = AddressBytes(size);  // a size counts like an address, in 7-bit digits
  const unsigned sum = a[0] + a[1] + a[2] + s[0] + s[1] + s[2];
  // The outer % 128 keeps an exact multiple at 0 rather than 128: a sum of 128 gives 0, a sum of
  // 130 gives 126.
  return {SysexStart, RolandId, device, Jd800ModelId, DataRequest1, a[0], a[1], a[2], s[0], s[1], s[2],
          static_cast<std::uint8_t>((128 - sum % 128) % 128), SysexEnd};
}

std::optional<DataRequest> ReadRq1(std::span<const std::uint8_t> message) {
  if (message.size() != Rq1Size || message[0] != SysexStart || message[1] != RolandId || message[3] != Jd800ModelId ||
      message[4] != DataRequest1 || message.back() != SysexEnd) {
    return std::nullopt;
  }
  // With the checksum included, a true message sums to a multiple of 128, so one test covers all
  // seven bytes.
  const std::span<const std::uint8_t> numbers = message.subspan(5, 7);  // address, size, checksum
  if (std::any_of(numbers.begin(), numbers.end(), [](std::uint8_t b) { return b >= 0x80; })) return std::nullopt;
  unsigned sum = 0;
  for (const std::uint8_t byte : numbers) sum += byte;
  // The device byte is not summed, so it gets only the 7-bit test.
  if (sum % 128 != 0 || message[2] >= 0x80) return std::nullopt;
  return DataRequest{message[2], LinearAddress(message[5], message[6], message[7]),
                     LinearAddress(message[8], message[9], message[10])};
}

}  // namespace orvanel
