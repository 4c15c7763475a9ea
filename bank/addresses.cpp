#include "bank/addresses.h"

#include <charconv>
#include <cstdio>

namespace orvanel {

std::string FormatByte(unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", byte & 0xFFU);
  return text;
}

std::string HexByte(unsigned byte) { return "hex " + FormatByte(byte); }

std::string FormatAddress(std::uint32_t address) {
  const auto bytes = AddressBytes(address);
  return FormatByte(bytes[0]) + " " + FormatByte(bytes[1]) + " " + FormatByte(bytes[2]);
}

std::string FormatRange(AddressRange range) {
  if (range.first == range.last) return FormatAddress(range.first);
  return FormatAddress(range.first) + " - " + FormatAddress(range.last);
}

std::optional<std::uint8_t> ParseDeviceId(std::string_view text) {
  unsigned unit = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), unit);
  if (error != std::errc() || end != text.data() + text.size() || unit < UnitNumber(FirstDeviceId) ||
      unit > UnitNumber(LastDeviceId)) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(FirstDeviceId + (unit - UnitNumber(FirstDeviceId)));
}

}  // namespace orvanel
