/*
 * Sorts each incoming MIDI message by its status and header bytes, counting the ones it does not
 * keep by kind. Framed JD-800 DT1 messages with a true checksum are appended to `kept_`, and their
 * data is written byte by byte into `memory_`. Holds, Missing and the bank queries read that
 * memory, and KeptInAddressOrder reorders `kept_`. With an `Expected`, DT1 messages are also
 * checked against its device and ranges before their checksum is. Ignored turns the counts and the
 * checksum lines into text.
 */
#include "midi/received_dump.h"

#include <algorithm>

#include "bank/dt1_message.h"
#include "bank/sysex_format.h"
#include "midi/sysex_messages.h"

namespace orvanel {
namespace {

// F0, the maker, the device, the model, the command and three address bytes, read below as
// message[0] to message[7].
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t Framing = HeaderSize + 2;  // the header, the checksum and F7

// One phrase for a count of one and another for more.
struct KindText {
  const char* one;
  const char* many;
};
// By ReceivedDump's Kind.
constexpr KindText KindTexts[] = {
    {"channel message (a note, controller or program)", "channel messages (notes, controllers, programs)"},
    {"system common message", "system common messages"},
    {"real-time message (clock, active sensing)", "real-time messages (clock, active sensing)"},
    {"SysEx message of another maker", "SysEx messages of other makers"},
    {"Roland SysEx message for another model", "Roland SysEx messages for other models"},
    {"JD-800 message other than DT1", "JD-800 messages other than DT1"},
    {"broken SysEx message", "broken SysEx messages"},
    {"data byte without a status byte", "data bytes without a status byte"},
    {"DT1 message for another unit", "DT1 messages for other units"},
    {"DT1 message outside what was asked for", "DT1 messages outside what was asked for"},
};

}  // namespace

// F8 to FF are the real-time statuses, and an empty message is none.
bool IsRealTime(std::span<const std::uint8_t> message) { return !message.empty() && message.front() >= 0xF8; }

bool ReceivedDump::Take(std::span<const std::uint8_t> message) {
  if (message.empty()) return false;
  const std::uint8_t status = message.front();
  // A byte below 0x80 first is a data byte with no status.
  if (status < 0x80) {
    ++ignored_[Stray];  // as a driver reports a message it could not read
  } else if (status != SysexStart) {
    // 80-EF are channel messages, F1-F7 system common (F7 included), and F8 and above real-time.
    ++ignored_[status < 0xF0 ? Channel : status < 0xF8 ? SystemCommon : RealTime];
  } else if (message.size() < 2 || message[1] != RolandId) {
    ++ignored_[message.size() < 2 ? Broken : OtherMaker];
  } else if (message.size() < 5) {
    ++ignored_[Broken];
  } else if (message[3] != Jd800ModelId) {
    ++ignored_[OtherModel];
  } else if (message[4] != DataSet1) {
    ++ignored_[NotDt1];
  } else {
    return KeepDt1(message);
  }
  // In a dump, anything but a real-time message says the dump goes on. In an answer, a message
  // that is not DT1 never does.
  return !expected_ && status < 0xF8;
}

bool ReceivedDump::KeepDt1(std::span<const std::uint8_t> message) {
  // Framed needs at least one data byte (more than 10 bytes), a closing F7, and 7-bit bytes
  // between the ends. The shortest framed message is 11 bytes.
  const bool framed = message.size() > Framing && message.back() == SysexEnd &&
                      std::all_of(message.begin() + 1, message.end() - 1, [](std::uint8_t b) { return b < 0x80; });
  // The unit asked is still talking, whatever it says: the rest of an answer
  // that nobody waits for any more comes before the answer to this one.
  const bool unit_asked = !expected_ || message[2] == expected_->device;
  if (!framed) {
    ++ignored_[Broken];
    return unit_asked;
  }
  const std::uint32_t address = LinearAddress(message[5], message[6], message[7]);
  // The data starts after the 8-byte header and leaves out the checksum and F7: an 11-byte message
  // has 1 data byte.
  const std::span<const std::uint8_t> data = message.subspan(HeaderSize, message.size() - Framing);
  // A message whose data would run past the instrument's address space counts as broken, just as
  // an unframed one does.
  if (address + data.size() > AddressSpaceSize) {
    ++ignored_[Broken];
    return unit_asked;
  }
  if (expected_) {
    const auto last = static_cast<std::uint32_t>(address + data.size() - 1);
    // A message must lie wholly within a single range. One that straddles two neighbouring ranges
    // counts as unasked.
    const bool asked = std::any_of(expected_->ranges.begin(), expected_->ranges.end(), [&](const AddressRange& range) {
      return address >= range.first && last <= range.last;
    });
    // The other unit is counted before what was asked is. A message of another unit ends nothing,
    // while an unasked one of the unit asked still says the answer goes on.
    if (!unit_asked) {
      ++ignored_[OtherUnit];
      return false;
    }
    if (!asked) {
      ++ignored_[Unasked];
      return true;
    }
  }
  const std::uint8_t checksum = message[message.size() - 2];
  const std::uint8_t expected = RolandChecksum(address, data);
  // A wrong checksum is not counted in `ignored_` and is not kept, but it still says the dump goes
  // on.
  if (checksum != expected) {
    // The post-increment counts every wrong checksum but lists only the first MaxListedChecksums.
    // Ignored sums up the rest in one line.
    if (wrong_checksums_++ < MaxListedChecksums) {
      checksum_lines_.push_back("the DT1 message to " + FormatAddress(address) + ": checksum " + FormatByte(checksum) +
                                ", expected " + FormatByte(expected));
    }
    return true;
  }
  kept_.insert(kept_.end(), message.begin(), message.end());
  ++kept_messages_;
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Each byte is written with the number of the message that wrote it, counting from 1, since
    // the count is raised first.
    memory_.Write(static_cast<std::uint32_t>(address + i), {data[i], kept_messages_, 0});
  }
  return true;
}

std::vector<std::uint8_t> ReceivedDump::KeptInAddressOrder() const {
  std::vector<SysexMessage> messages = SplitMessages(kept_);
  const auto address = [](SysexMessage m) { return LinearAddress(m[5], m[6], m[7]); };
  // The stable sort keeps messages at one address in the order they came. Unique then drops only
  // byte-identical messages that end up next to each other.
  std::stable_sort(messages.begin(), messages.end(), [&](auto a, auto b) { return address(a) < address(b); });
  const auto same = [](auto a, auto b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); };
  messages.erase(std::unique(messages.begin(), messages.end(), same), messages.end());
  std::vector<std::uint8_t> ordered;
  ordered.reserve(kept_.size());
  for (const auto message : messages) ordered.insert(ordered.end(), message.begin(), message.end());
  return ordered;
}

std::vector<AddressRange> ReceivedDump::Missing(std::uint32_t first, std::uint32_t size) const {
  std::vector<AddressRange> missing;
  const std::uint32_t until = first + size;
  // The loop alternates two searches, each run lasting from an unwritten byte to just before the
  // next written one. Ranges are inclusive, hence `end - 1`: with 0..9 asked and 3..5 not arrived,
  // the result is {3, 5}.
  for (std::uint32_t at = memory_.NextWhere(false, first, until); at < until;) {
    const std::uint32_t end = memory_.NextWhere(true, at, until);
    missing.push_back({at, end - 1});
    at = memory_.NextWhere(false, end, until);
  }
  return missing;
}

std::vector<std::string> ReceivedDump::Ignored() const {
  static_assert(std::size(KindTexts) == KindCount);
  std::vector<std::string> lines;
  // Kinds come in enum order and zero counts are left out. With 20 wrong checksums, 16 lines
  // follow, then "4 more DT1 messages with wrong checksums".
  for (std::size_t kind = 0; kind < KindCount; ++kind) {
    if (ignored_[kind] == 0) continue;
    lines.push_back(std::to_string(ignored_[kind]) + " " +
                    (ignored_[kind] == 1 ? KindTexts[kind].one : KindTexts[kind].many));
  }
  lines.insert(lines.end(), checksum_lines_.begin(), checksum_lines_.end());
  if (wrong_checksums_ > MaxListedChecksums) {
    lines.push_back(std::to_string(wrong_checksums_ - MaxListedChecksums) + " more DT1 messages with wrong checksums");
  }
  return lines;
}

}  // namespace orvanel
