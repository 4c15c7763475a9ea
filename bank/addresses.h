// Addresses in the JD-800's memory and the device IDs of its units, as people
// read and write them: "05 0A 7F", "hex 10", unit 17.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bank/sysex_format.h"

namespace orvanel {

// first..last, both included.
struct AddressRange {
  std::uint32_t first;
  std::uint32_t last;

  constexpr std::uint32_t Size() const { return last - first + 1; }
};

// A byte as two hexadecimal digits, "0A"; as the user reads a value, "hex 0A";
// an address as "05 0A 7F"; a range as "05 0A 00 - 05 0A 7F", or one address.
std::string FormatByte(unsigned byte);
std::string HexByte(unsigned byte);
std::string FormatAddress(std::uint32_t address);
std::string FormatRange(AddressRange range);

// Units 17 to 32 take the device IDs hex 10 to 1F.
inline constexpr std::uint8_t FirstDeviceId = DeviceId;      // unit 17
inline constexpr std::uint8_t LastDeviceId = DeviceId + 15;  // unit 32

// The unit number that the JD-800 shows for a device ID: hex 10 is unit 17.
inline constexpr unsigned UnitNumber(std::uint8_t device) { return device - DeviceId + 17U; }

// The device ID of the unit number 17..32 that `text` gives; nothing for any
// other text.
std::optional<std::uint8_t> ParseDeviceId(std::string_view text);

}  // namespace orvanel
