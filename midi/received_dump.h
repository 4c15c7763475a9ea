// A bulk dump from the instrument, assembled from the messages as they arrive:
// each JD-800 DT1 message with a true checksum is kept byte for byte, in the
// order it came; every other message is counted by its kind and said, never
// kept. An answer to requests keeps only what could be the answer: a message
// of the unit asked, within what was asked for. What came for another unit,
// a message more, the rest of an earlier answer that nobody waited for, are
// no part of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bank/addresses.h"
#include "bank/bank.h"
#include "bank/sysex_check.h"

namespace orvanel {

// Clock, active sensing and the other real-time messages: an instrument may
// send them all the time, so they say nothing of a dump going on.
bool IsRealTime(std::span<const std::uint8_t> message);

// What an answer to requests may hold.
struct Expected {
  std::uint8_t device;               // of the unit asked
  std::vector<AddressRange> ranges;  // asked for: a message lies within one of them
};

class ReceivedDump {
 public:
  static constexpr std::size_t MaxListedChecksums = 16;

  // A dump: every DT1 message of the instrument's.
  ReceivedDump() = default;
  // An answer: only those `expected` takes.
  explicit ReceivedDump(Expected expected) : expected_(std::move(expected)) {}

  // One whole message as the MIDI system hands it over. True where it says
  // that the dump goes on: in a dump, any message but a real-time one; in an
  // answer, any DT1 message of the unit asked, kept or not, since the rest of
  // an earlier answer comes before this one.
  bool Take(std::span<const std::uint8_t> message);

  // Every byte of first..first+size-1 has arrived.
  bool Holds(std::uint32_t first, std::uint32_t size) const { return memory_.AllWritten(first, size); }
  // Every byte of the internal bank, 05 00 00 - 06 3F 7F, has arrived.
  bool WholeBank() const { return Holds(BankBaseAddress, BankSize); }
  std::size_t BankBytes() const { return memory_.CountWritten(BankBaseAddress, BankSize); }
  // The runs of first..first+size-1 that have not arrived, in address order.
  std::vector<AddressRange> Missing(std::uint32_t first, std::uint32_t size) const;
  std::vector<AddressRange> MissingFromBank() const { return Missing(BankBaseAddress, BankSize); }
  // The instrument's memory as the kept messages wrote it.
  const AddressSpace& Memory() const { return memory_; }

  // The kept messages as a SysEx file.
  const std::vector<std::uint8_t>& Kept() const { return kept_; }
  // The same in address order, each message once: what an answer that was
  // asked for again in parts would have been, had nothing been lost.
  std::vector<std::uint8_t> KeptInAddressOrder() const;
  std::size_t KeptMessages() const { return kept_messages_; }

  // What was not kept, one line a kind: "2 channel messages (notes,
  // controllers, programs)", and each wrong checksum with its address.
  std::vector<std::string> Ignored() const;

 private:
  enum Kind {
    Channel,
    SystemCommon,
    RealTime,
    OtherMaker,
    OtherModel,
    NotDt1,
    Broken,
    Stray,
    OtherUnit,
    Unasked,
    KindCount
  };
  // True where it is one of what is expected.
  bool KeepDt1(std::span<const std::uint8_t> message);

  std::optional<Expected> expected_;
  std::vector<std::uint8_t> kept_;
  std::size_t kept_messages_ = 0;
  AddressSpace memory_;
  std::array<std::size_t, KindCount> ignored_{};
  std::size_t wrong_checksums_ = 0;
  std::vector<std::string> checksum_lines_;  // the first MaxListedChecksums
};

}  // namespace orvanel
