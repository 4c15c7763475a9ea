#include "midi/standard_midi_file.h"

#include <cassert>
#include <optional>

#include "bank/addresses.h"
#include "bank/words.h"

namespace orvanel {
namespace {

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Seven bits a byte, most significant first, every byte but the last with
// its top bit set; at most four bytes, as the format allows.
void AppendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  int shift = 0;
  while (shift < 21 && (value >> (shift + 7)) != 0) shift += 7;
  for (; shift > 0; shift -= 7) out.push_back(static_cast<std::uint8_t>(0x80 | ((value >> shift) & 0x7F)));
  out.push_back(static_cast<std::uint8_t>(value & 0x7F));
}

std::uint32_t TickAtOrAfter(Microseconds time) {
  return static_cast<std::uint32_t>((time.count() + SmfTick.count() - 1) / SmfTick.count());
}

}  // namespace

std::vector<std::uint8_t> StandardMidiFile(std::span<const SysexMessage> messages,
                                           std::span<const Microseconds> departures) {
  assert(departures.size() == messages.size() + 1);
  std::vector<std::uint8_t> track = {0x00, 0xFF, 0x51, 0x03};
  AppendBigEndian(track, SmfTempo, 3);
  std::uint32_t tick = 0;
  const auto append_delta = [&](Microseconds departure) {
    const std::uint32_t at = TickAtOrAfter(departure);
    AppendVariableLength(track, at - tick);
    tick = at;
  };
  for (std::size_t i = 0; i < messages.size(); ++i) {
    // F0, the length of what follows it, then the rest of the message with its F7.
    append_delta(departures[i]);
    track.push_back(messages[i].front());
    AppendVariableLength(track, static_cast<std::uint32_t>(messages[i].size() - 1));
    track.insert(track.end(), messages[i].begin() + 1, messages[i].end());
  }
  append_delta(departures.back());
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
  AppendBigEndian(file, SmfTicksPerBeat, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  AppendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

namespace {

constexpr std::uint8_t HeaderTag[] = {'M', 'T', 'h', 'd'};
constexpr std::uint8_t TrackTag[] = {'M', 'T', 'r', 'k'};
constexpr std::size_t ChunkHead = 8;  // its tag and its length
constexpr std::size_t HeaderSize = 6;
constexpr std::size_t MaxVariableLengthBytes = 4;

// Reads `file` chunk by chunk, and each track event by event.
class MidiFileReader {
 public:
  explicit MidiFileReader(std::span<const std::uint8_t> file) : file_(file) {}

  MidiFileSysex Read() {
    if (!IsStandardMidiFile(file_)) {
      Stop(0, "no Standard MIDI File: it does not begin with MThd");
      return Done();
    }
    const std::optional<std::size_t> header = Chunk(0);
    if (!header) return Done();
    if (Length(0) < HeaderSize) {
      Stop(0, "its header is " + Plural(Length(0), "byte") + " long, not 6");
      return Done();
    }
    std::size_t tracks = 0;
    for (std::size_t at = *header; at < file_.size();) {
      const std::optional<std::size_t> end = Chunk(at);
      if (!end) return Done();
      // Chunks of other kinds are for other programs, and passed over.
      if (std::equal(std::begin(TrackTag), std::end(TrackTag), file_.begin() + static_cast<std::ptrdiff_t>(at))) {
        ++tracks;
        if (!Track(at + ChunkHead, *end)) return Done();
      }
      at = *end;
    }
    if (tracks == 0) Stop(file_.size(), "it holds no track");
    return Done();
  }

 private:
  std::uint32_t Length(std::size_t chunk) const {
    std::uint32_t length = 0;
    for (std::size_t i = 4; i < ChunkHead; ++i) length = length << 8 | file_[chunk + i];
    return length;
  }

  // The end of the chunk at `at`, or nothing where it runs past the file.
  std::optional<std::size_t> Chunk(std::size_t at) {
    if (file_.size() - at < ChunkHead) {
      Stop(at, "a chunk of " + Plural(file_.size() - at, "byte") + ", shorter than its head");
      return std::nullopt;
    }
    if (file_.size() - at - ChunkHead < Length(at)) {
      Stop(at, "a chunk of " + Plural(Length(at), "byte") + " runs past the end of the file");
      return std::nullopt;
    }
    return at + ChunkHead + Length(at);
  }

  // The events of the track from `at` to `end`; false where one breaks off.
  bool Track(std::size_t at, std::size_t end) {
    std::uint8_t running = 0;  // the status of channel messages that leave it out
    while (at < end) {
      if (!Number(at, end)) return false;  // the time since the event before
      if (at == end) return Stop(at, "the track ends after the time of an event");
      const std::size_t event = at;
      std::uint8_t status = file_[at];
      if (status < 0x80) {
        if (running == 0) return Stop(event, "data with no status before it");
        status = running;
      } else {
        ++at;
      }
      if (status == 0xF0 || status == 0xF7) {
        running = 0;
        const std::optional<std::uint32_t> length = Number(at, end);
        if (!length) return false;
        if (end - at < *length) return Stop(event, "a SysEx event runs past the end of its track");
        // F0 starts a message; F7 carries one on, or holds bytes sent as they are.
        if (status == 0xF0) sysex_.bytes.push_back(0xF0);
        sysex_.bytes.insert(sysex_.bytes.end(), file_.begin() + static_cast<std::ptrdiff_t>(at),
                            file_.begin() + static_cast<std::ptrdiff_t>(at + *length));
        ++sysex_.events;
        at += *length;
      } else if (status == 0xFF) {
        running = 0;
        if (at == end) return Stop(event, "a meta event runs past the end of its track");
        ++at;  // its type
        const std::optional<std::uint32_t> length = Number(at, end);
        if (!length) return false;
        if (end - at < *length) return Stop(event, "a meta event runs past the end of its track");
        at += *length;
      } else if (status >= 0xF0) {
        return Stop(event, "status " + HexByte(status) + ", which no track holds");
      } else {
        running = status;
        // Program change and channel pressure take one data byte, the others two.
        const std::size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        if (end - at < data) return Stop(event, "a channel message runs past the end of its track");
        at += data;
      }
    }
    return true;
  }

  // A variable-length number at `at`, which it moves past: seven bits a
  // byte, at most four bytes.
  std::optional<std::uint32_t> Number(std::size_t& at, std::size_t end) {
    const std::size_t start = at;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < MaxVariableLengthBytes; ++i) {
      if (at == end) {
        Stop(start, "a number runs past the end of its track");
        return std::nullopt;
      }
      const std::uint8_t byte = file_[at++];
      value = value << 7 | (byte & 0x7F);
      if ((byte & 0x80) == 0) return value;
    }
    Stop(start, "a number of more than 4 bytes");
    return std::nullopt;
  }

  bool Stop(std::size_t offset, const std::string& problem) {
    sysex_.problem = "offset " + std::to_string(offset) + ": " + problem;
    return false;
  }

  MidiFileSysex Done() { return std::move(sysex_); }

  std::span<const std::uint8_t> file_;
  MidiFileSysex sysex_;
};

}  // namespace

bool IsStandardMidiFile(std::span<const std::uint8_t> file) {
  return file.size() >= std::size(HeaderTag) && std::equal(std::begin(HeaderTag), std::end(HeaderTag), file.begin());
}

MidiFileSysex SysexOfStandardMidiFile(std::span<const std::uint8_t> file) { return MidiFileReader(file).Read(); }

std::string MidiFileProblem(const MidiFileSysex& sysex) {
  if (!sysex.problem.empty()) return "a Standard MIDI File that breaks its format (" + sysex.problem + ")";
  if (sysex.events == 0) return "a Standard MIDI File that holds no SysEx, and so nothing for the JD-800";
  return {};
}

std::string LargeMidiFileWords(std::uint64_t size) {
  return "a Standard MIDI File of " + std::to_string(size) + " bytes, more than " + std::to_string(MaxMidiFileSize) +
         " that any JD-800 SysEx needs";
}

std::string MidiFileWords(std::size_t events) {
  return "a Standard MIDI File: its " + Plural(events, "SysEx event") + (events == 1 ? " is" : " are") + " read as " +
         (events == 1 ? "it" : "they") + " would be sent";
}

}  // namespace orvanel
