// Roland's data request (RQ1), with which the JD-800 is asked for what its
// memory holds: it answers with DT1 messages of that memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bank/sysex_format.h"

namespace orvanel {

inline constexpr std::uint8_t DataRequest1 = 0x11;

// F0 41 dev 3D 11, the address and the size in three 7-bit bytes each, most
// significant first, Roland's checksum of those six, F7.
std::vector<std::uint8_t> Rq1Message(std::uint32_t address, std::uint32_t size, std::uint8_t device = DeviceId);

struct DataRequest {
  std::uint8_t device;
  std::uint32_t address;
  std::uint32_t size;
};

// The request a message makes, when it is a well-formed RQ1 for the JD-800
// with a true checksum.
std::optional<DataRequest> ReadRq1(std::span<const std::uint8_t> message);

}  // namespace orvanel
