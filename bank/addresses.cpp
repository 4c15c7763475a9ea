/*
 * Formats bytes, addresses and ranges as hexadecimal text, and reads a unit number back into a
 * device ID.
 */
#include "bank/addresses.h"

#include <cstdio>

#include "bank/whole_number.h"

namespace orvanel {

std::string FormatByte(unsigned byte) {
  char text[8];
  // Masking to the low byte keeps the text at two digits: 0x1A5 prints as "A5".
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
  const std::optional<std::uint64_t> unit = ParseWholeNumber(text, UnitNumber(LastDeviceId));
  // The parse is bounded by UnitNumber(LastDeviceId), 32, and units below 17 are refused here;
  // unit 20 maps to FirstDeviceId + 3, hex 13.
  if (!unit || *unit < UnitNumber(FirstDeviceId)) return std::nullopt;
  return static_cast<std::uint8_t>(FirstDeviceId + (*unit - UnitNumber(FirstDeviceId)));
}

}  // namespace orvanel
