// The MIDI logic that needs no MIDI system: the pace of the wire, a file as
// its messages, the device ID, Standard MIDI Files, a dump as it arrives, and
// the port a user means.
#include <gtest/gtest.h>

#include <algorithm>

#include "bank/dt1_message.h"
#include "bank/patch_randomizer.h"
#include "bank/sysex_check.h"
#include "midi/pacing.h"
#include "midi/port_choice.h"
#include "midi/received_dump.h"
#include "midi/standard_midi_file.h"
#include "midi/sysex_messages.h"
#include "runtime/random.h"
#include "support/smf_reader.h"
#include "support/virtual_jd800.h"

namespace orvanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

// Seeds the shared random generator, fills a bank from it and writes the bank as DT1 messages from
// BankBaseAddress. The tests below rely on such a file being 96 messages of 266 bytes each: 256
// data bytes and 10 bytes of framing.
Bytes BankFile(std::uint64_t seed) {
  Bank bank{};
  RandSeed(seed);
  GenerateBank(bank);
  return Dt1Messages(BankBaseAddress, bank);
}

// Runs a whole span through one SysexCheck, feeding it and then finishing it. Counts, device IDs
// and memory read afterwards therefore cover every message, the last one included.
SysexCheck Checked(std::span<const std::uint8_t> bytes) {
  SysexCheck check(false);
  check.Feed(bytes);
  check.Finish();
  return check;
}

// SplitMessages hands back views into the bytes it was given (their data() points into the file).
// Copying them into owned vectors lets gtest compare them by value with literal expectations.
std::vector<Bytes> Copies(const std::vector<SysexMessage>& messages) {
  std::vector<Bytes> copies;
  for (const SysexMessage m : messages) copies.emplace_back(m.begin(), m.end());
  return copies;
}

TEST(Pacing, EachMessageWaitsForTheWireTimeOfTheOneBeforeAndTheInterval) {
  const Bytes file = BankFile(1);
  const std::vector<SysexMessage> messages = SplitMessages(file);
  ASSERT_EQ(messages.size(), 96U);
  // 266 bytes at MIDI's 31,250 baud, 10 bits a byte: 266 x 320 = 85,120 us.
  EXPECT_EQ(WireTime(266), Microseconds(85'120));  // 320 us a byte

  // There is one departure more than there are messages: the last entry is when the wire and the
  // interval after the final message are done. Each step is 85,120 us of wire plus a 50,000 us
  // interval, so 135,120 us.
  const std::vector<Microseconds> paced = Departures(messages, DefaultInterval);
  ASSERT_EQ(paced.size(), 97U);
  for (std::size_t k = 0; k < paced.size(); ++k) EXPECT_EQ(paced[k], Microseconds(135'120) * k) << k;
  EXPECT_EQ(paced.back(), Microseconds(12'971'520));  // the wire's 8.17 s and 96 intervals

  // The floor: the wire alone, 25,536 bytes.
  EXPECT_EQ(Departures(messages, Microseconds(0)).back(), Microseconds(8'171'520));

  // Messages of other sizes: each waits for the size of the one before it.
  const Bytes patch = Dt1Messages(TemporaryPatchAddress, Bytes(PatchSize, 1));
  // A patch of PatchSize bytes goes as two messages: the first of 266 bytes (85,120 us on the
  // wire), then the rest in 138 bytes (44,160 us). Each departure adds the wire time of the
  // message before it and the 7 ms.
  const std::vector<SysexMessage> two = SplitMessages(patch);
  EXPECT_EQ(Departures(two, milliseconds(7)),
            (std::vector<Microseconds>{Microseconds(0), Microseconds(85'120 + 7'000),
                                       Microseconds(85'120 + 7'000 + 44'160 + 7'000)}));
  // With no messages, the list still holds its end time, zero.
  EXPECT_EQ(Departures({}, DefaultInterval), std::vector<Microseconds>{Microseconds(0)});
  // 12.97152 s is rounded to one decimal.
  EXPECT_EQ(SecondsText(Microseconds(12'971'520)), "13.0 s");
}

TEST(SysexMessages, SplitsAFileIntoItsMessagesAndPassesOverStrayBytes) {
  // The leading 01 and the 02 03 between messages are passed over. F0 43 ends where the next F0
  // begins and is kept without an F7, as is the F0 7E left open at the end.
  const Bytes bytes = {0x01, 0xF0, 0x41, 0xF7, 0x02, 0x03, 0xF0, 0x43, 0xF0, 0x41, 0x10, 0xF7, 0xF0, 0x7E};
  EXPECT_EQ(Copies(SplitMessages(bytes)),
            (std::vector<Bytes>{{0xF0, 0x41, 0xF7}, {0xF0, 0x43}, {0xF0, 0x41, 0x10, 0xF7}, {0xF0, 0x7E}}));
  EXPECT_TRUE(SplitMessages(Bytes{}).empty());
  // An F7 with no F0 before it starts no message.
  EXPECT_TRUE(SplitMessages(Bytes{0x10, 0xF7}).empty());

  const Bytes file = BankFile(2);
  const std::vector<SysexMessage> messages = SplitMessages(file);
  ASSERT_EQ(messages.size(), 96U);
  for (std::size_t k = 0; k < messages.size(); ++k) {
    // Each message is a view at its own 266-byte stride into the file, not a copy.
    EXPECT_EQ(messages[k].data(), file.data() + 266 * k);
    EXPECT_EQ(messages[k].size(), 266U);
  }
}

TEST(SysexMessages, LongDt1MessagesGoAsSeveralOfAtMost256DataBytesToTheSameMemory) {
  Bank bank{};
  RandSeed(3);
  GenerateBank(bank);
  // The whole bank in messages of 1000, 100 and the rest, on device 1F.
  Bytes file;
  // 1000 + 100 + 23,476 = 24,576 bytes, the whole bank. The first and last runs are longer than
  // 256 data bytes and must be cut, while the middle one is not.
  for (const auto& [at, size] : {std::pair{0, 1000}, {1000, 100}, {1100, 23476}}) {
    AppendDt1(file, BankBaseAddress + at, std::span(bank).subspan(at, size), 0x1F);
  }
  // Cutting keeps each piece addressed to where its bytes belong, so the check below finds every
  // bank byte at its own address.
  const Bytes paced = Dt1OfAtMost256(file);
  const std::vector<SysexMessage> messages = SplitMessages(paced);
  ASSERT_EQ(messages.size(), 4U + 1U + 92U);  // 1000 = 3 x 256 + 232; 23476 = 91 x 256 + 180
  for (const SysexMessage m : messages) {
    // 256 data bytes plus F0, maker, device, model, command, three address bytes, checksum and F7.
    EXPECT_LE(m.size(), 266U);
    // Byte 2 is the device ID, and each piece keeps the one its long message had.
    EXPECT_EQ(m[2], 0x1F);
  }
  // 100 data bytes and 10 of framing.
  EXPECT_EQ(messages[4].size(), 110U);  // the message of 100 bytes, unchanged
  const SysexCheck check = Checked(paced);
  EXPECT_EQ(check.FaultCount(), 0U);
  ASSERT_TRUE(check.WholeInternalBank());
  // Byte-for-byte: after cutting, every bank byte still sits at BankBaseAddress plus its index.
  for (std::size_t i = 0; i < BankSize; ++i) {
    ASSERT_EQ(check.Memory().At(BankBaseAddress + static_cast<std::uint32_t>(i)).value, bank[i]) << i;
  }
  const Bytes orvanel = BankFile(4);
  EXPECT_EQ(Dt1OfAtMost256(orvanel), orvanel);  // what Orvanel writes goes as it is
}

TEST(DeviceId, IsTheUnitNumberThatTheInstrumentShowsLessSeventeenPlus10) {
  struct Case {
    const char* text;
    std::optional<std::uint8_t> device;
  };
  // Only the decimal text of 17 to 32 is taken, mapped to 0x10 to 0x1F. For example, 32 - 17 +
  // 0x10 = 0x1F. Signs, hex, spaces, suffixes and the empty string all give no ID.
  for (const Case c : {Case{"17", 0x10}, Case{"18", 0x11}, Case{"32", 0x1F}, Case{"16", {}}, Case{"33", {}},
                       Case{"0", {}}, Case{"", {}}, Case{"-17", {}}, Case{"17a", {}}, Case{"0x10", {}},
                       Case{" 17", {}}}) {
    EXPECT_EQ(ParseDeviceId(c.text), c.device) << c.text;
  }
}

TEST(DeviceId, RewritesByte2OfEveryMessageAndNothingElse) {
  const Bytes file = BankFile(5);
  Bytes rewritten = file;
  SetDeviceId(rewritten, 0x1F);
  ASSERT_EQ(rewritten.size(), file.size());
  for (std::size_t i = 0; i < file.size(); ++i) {
    // In a file of 266-byte messages, byte 2 of each one is at i % 266 == 2. Every other byte, the
    // checksum included, is left as it was.
    EXPECT_EQ(rewritten[i], i % 266 == 2 ? 0x1F : file[i]) << i;
  }
  // The checksums do not cover the device ID.
  const SysexCheck check = Checked(rewritten);
  EXPECT_EQ(check.FaultCount(), 0U);
  EXPECT_EQ(check.DeviceIds(), (std::vector<std::uint8_t>{0x1F}));

  Bytes tiny = {0xF0, 0x41, 0xF7, 0xF0, 0x41, 0x10, 0xF7};
  // Only the second message has a byte 2 before its F7; the first is three bytes long and ends at
  // byte 2.
  SetDeviceId(tiny, 0x12);
  EXPECT_EQ(tiny, (Bytes{0xF0, 0x41, 0xF7, 0xF0, 0x41, 0x12, 0xF7}));  // never an F7
}

TEST(StandardMidiFile, HoldsEveryMessageAsASysExEventTimedAsSendTimesIt) {
  const Bytes file = BankFile(6);
  // Three intervals: none, the default, and 60 s. At 60 s the deltas grow to about 60,085 ticks,
  // past two bytes of variable-length number.
  for (const Microseconds interval : {Microseconds(0), Microseconds(DefaultInterval), Microseconds(60'000'000)}) {
    SCOPED_TRACE(interval.count());
    const std::vector<SysexMessage> messages = SplitMessages(file);
    const std::vector<Microseconds> departures = Departures(messages, interval);
    const Bytes smf_bytes = StandardMidiFile(messages, departures);
    const testing::Smf smf = testing::SmfReader(smf_bytes).Read();
    EXPECT_EQ(smf.format, 0U);
    EXPECT_EQ(smf.ticks_per_beat, 500U);
    ASSERT_EQ(smf.tracks.size(), 1U);
    const std::vector<testing::SmfEvent>& events = smf.tracks[0];
    // A tempo event first, then one event for each message, then the end of the track.
    ASSERT_EQ(events.size(), 1 + messages.size() + 1);

    // 120 beats a minute: with 500 ticks a beat, a tick is a millisecond.
    EXPECT_EQ(events.front().tick, 0U);
    EXPECT_EQ(events.front().status, 0xFF);
    EXPECT_EQ(events.front().meta_type, 0x51);
    // 07 A1 20 is 500,000 microseconds a beat.
    EXPECT_EQ(events.front().data, (Bytes{0x07, 0xA1, 0x20}));
    for (std::size_t k = 0; k < messages.size(); ++k) {
      const testing::SmfEvent& event = events[1 + k];
      EXPECT_EQ(event.status, 0xF0);
      // An F0 event holds its length and then the message's bytes after the F0, so the F0 itself
      // is not stored twice.
      EXPECT_TRUE(std::equal(event.data.begin(), event.data.end(), messages[k].begin() + 1, messages[k].end()));
      EXPECT_EQ(event.data.size(), messages[k].size() - 1);
      // The first whole millisecond no sooner than send would send it.
      EXPECT_EQ(event.tick, (departures[k].count() + 999) / 1000) << k;
    }
    EXPECT_EQ(events.back().meta_type, 0x2F);
    // The end of the track falls on the last departure, after the interval that follows the final
    // message.
    EXPECT_EQ(events.back().tick, (departures.back().count() + 999) / 1000);
  }
  // Message 2 starts at 135.12 ms: tick 136, after a delta of 136 (81 08 in
  // two bytes); the length of 265 after F0 is 82 09.
  const std::vector<SysexMessage> messages = SplitMessages(file);
  const Bytes smf = StandardMidiFile(messages, Departures(messages, DefaultInterval));
  // After F0 and the length come 41 10 3D 12 and then the address 05 02 00, which is 256 bytes
  // past 05 00 00 in seven-bit address bytes.
  const Bytes second_start = {0x81, 0x08, 0xF0, 0x82, 0x09, 0x41, 0x10, 0x3D, 0x12, 0x05, 0x02, 0x00};
  EXPECT_NE(std::search(smf.begin(), smf.end(), second_start.begin(), second_start.end()), smf.end());
}

// A Standard MIDI File of `tracks`, each the bytes of its events, after a
// header of `header_size` bytes of format 1.
Bytes MidiFile(const std::vector<Bytes>& tracks, std::uint32_t header_size = 6) {
  // The header holds its length and the track count in one byte each, so both must stay below 256.
  // The division is 01 E0, which is 480 ticks a beat.
  Bytes file = {'M',  'T', 'h', 'd',
                0,    0,   0,   static_cast<std::uint8_t>(header_size),
                0,    1,   0,   static_cast<std::uint8_t>(tracks.size()),
                0x01, 0xE0};
  // Any header bytes beyond the six written are zeros, so a longer header can be tried with the
  // same content.
  file.resize(8 + header_size);
  for (const Bytes& track : tracks) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // A chunk's length is four bytes, most significant first.
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(track.size() >> shift));
    file.insert(file.end(), track.begin(), track.end());
  }
  return file;
}

// Concatenates byte vectors in order, to build tracks from their events.
Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

TEST(StandardMidiFile, ReadsBackTheSysExItWasWrittenWith) {
  const Bytes file = BankFile(8);
  const std::vector<SysexMessage> messages = SplitMessages(file);
  for (const Microseconds interval : {Microseconds(0), Microseconds(DefaultInterval)}) {
    const Bytes smf = StandardMidiFile(messages, Departures(messages, interval));
    // The file written here must be recognized as a Standard MIDI File before it is read.
    ASSERT_TRUE(IsStandardMidiFile(smf));
    const MidiFileSysex read = SysexOfStandardMidiFile(smf);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.events, messages.size());
    // Reading gives back the original bank bytes, so each event's F0 is restored in front of its
    // stored data.
    EXPECT_EQ(read.bytes, file);
  }
  // A plain SysEx file and a tag cut to three bytes are not taken for one.
  EXPECT_FALSE(IsStandardMidiFile(file));
  EXPECT_FALSE(IsStandardMidiFile(Bytes{'M', 'T', 'h'}));
}

// Messages as other programs lay them out, among what else a song holds.
TEST(StandardMidiFile, TakesEachSysExMessageAmongTheRestOfASong) {
  // A DT1 message of one data byte, 01, to 05 00 00. The checksum is 128 - (05 + 00 + 00 + 01) =
  // 122 = 7A.
  const Bytes message = {0xF0, 0x41, 0x10, 0x3D, 0x12, 0x05, 0x00, 0x00, 0x01, 0x7A, 0xF7};
  const Bytes body(message.begin() + 1, message.end());  // after F0
  const Bytes tempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
  // Delta 0, F0, then the length of 10 in one byte, then the message without its F0.
  const Bytes sysex = Joined({{0x00, 0xF0, static_cast<std::uint8_t>(body.size())}, body});
  struct Case {
    std::string name;
    Bytes file;
    Bytes bytes;
    std::size_t events;
  };
  // The F7 continuation follows a delta of 83 60 = 3 x 128 + 96 = 480 ticks. In the two-track
  // case, the unknown chunk XYZW and its 2 bytes are skipped. The MTrk after it is still read,
  // although the header counts one track.
  const Case cases[] = {
      {"format 1: a tempo track, then the SysEx", MidiFile({Joined({tempo, end}), Joined({sysex, end})}), message, 1},
      {"notes with running status around it",
       MidiFile({Joined({{0x00, 0x90, 0x3C, 0x64, 0x10, 0x3E, 0x64, 0x00, 0xC0, 0x05},
                         sysex,
                         {0x05, 0x80, 0x3C, 0x00, 0x00, 0xD0, 0x20, 0x00, 0xE0, 0x00, 0x40},
                         end})}),
       message, 1},
      {"split in two: F0, then F7 carrying it on",
       MidiFile({Joined({{0x00, 0xF0, 0x04},
                         Bytes(body.begin(), body.begin() + 4),
                         {0x83, 0x60, 0xF7, 0x06},
                         Bytes(body.begin() + 4, body.end()),
                         end})}),
       message, 2},
      {"whole, in an F7 event that sends bytes as they are",
       MidiFile({Joined({{0x00, 0xF7, static_cast<std::uint8_t>(message.size())}, message, end})}), message, 1},
      {"twice, across two tracks, with a chunk of another program's between",
       Joined({MidiFile({Joined({sysex, end})}),
               {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 7, 7},
               Bytes{'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(sysex.size())},
               sysex}),
       Joined({message, message}), 2},
      {"a header longer than 6 bytes", MidiFile({Joined({sysex, end})}, 9), message, 1},
      {"a track without its end", MidiFile({sysex}), message, 1},
      {"no SysEx at all", MidiFile({Joined({tempo, {0x00, 0x90, 0x3C, 0x64}, end})}), {}, 0},
      {"a long length, in two bytes", MidiFile({Joined({{0x00, 0xF0, 0x81, 0x00}, Bytes(128, 0x11), end})}),
       Joined({{0xF0}, Bytes(128, 0x11)}), 1},
  };
  // Every case reads without a problem, giving the whole message once for each time it appears and
  // counting each F0 or F7 event that carried part of it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MidiFileSysex read = SysexOfStandardMidiFile(c.file);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.events, c.events);
  }
}

// What breaks the format is said with where it is, and reading stops there
// with what came before it.
TEST(StandardMidiFile, SaysWhereAFileBreaksItsFormat) {
  const Bytes message = {0xF0, 0x41, 0x10, 0x3D, 0x12, 0x05, 0x00, 0x00, 0x01, 0x7A, 0xF7};
  // The same message as a track event: delta 0, F0, and a length of 10.
  const Bytes sysex = Joined({{0x00, 0xF0, 0x0A}, Bytes(message.begin() + 1, message.end())});
  // Here the track chunk starts at offset 14, its length sits at 18 to 21, and its events start at
  // 22. The SysEx event fills 22 to 34, so the next event's time is at 35 and its status at 36.
  const Bytes whole = MidiFile({sysex});
  Bytes huge_track = whole;
  // All four length bytes at FF give the largest length that four bytes can say: 4,294,967,295.
  std::fill(huge_track.begin() + 18, huge_track.begin() + 22, 0xFF);
  struct Case {
    std::string name;
    Bytes file;
    std::string problem;
    Bytes bytes = {};
  };
  // An offset points at the start of the chunk, the event's status, or the number that broke. For
  // example, after 90 3C 64 at 22 and the SysEx at 26, the data byte 3C is at 40: a SysEx ends
  // running status. Whatever came before the break is still returned.
  const Case cases[] = {
      {"not one", {'R', 'I', 'F', 'F'}, "offset 0: no Standard MIDI File: it does not begin with MThd"},
      {"its tag alone", {'M', 'T', 'h', 'd'}, "offset 0: a chunk of 4 bytes, shorter than its head"},
      {"a header that says it is longer than the file",
       {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1},
       "offset 0: a chunk of 6 bytes runs past the end of the file"},
      {"a header of 2 bytes", {'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 0}, "offset 0: its header is 2 bytes long, not 6"},
      {"no track", MidiFile({}), "offset 14: it holds no track"},
      {"a track that says it holds 4 GB", huge_track,
       "offset 14: a chunk of 4294967295 bytes runs past the end of the file"},
      {"cut short in its SysEx", Bytes(whole.begin(), whole.end() - 3),
       "offset 14: a chunk of 13 bytes runs past the end of the file"},
      {"a SysEx longer than its track", MidiFile({{0x00, 0xF0, 0x7F, 0x41, 0xF7}}),
       "offset 23: a SysEx event runs past the end of its track"},
      {"a meta event longer than its track", MidiFile({Joined({sysex, {0x00, 0xFF, 0x01, 0x40, 'a'}})}),
       "offset 36: a meta event runs past the end of its track", message},
      {"a meta event without its type", MidiFile({{0x00, 0xFF}}),
       "offset 23: a meta event runs past the end of its track"},
      {"a time of five bytes", MidiFile({Joined({sysex, {0x81, 0x81, 0x81, 0x81, 0x01, 0xF0}})}),
       "offset 35: a number of more than 4 bytes", message},
      {"a length that runs past its track", MidiFile({{0x00, 0xF0, 0x81}}),
       "offset 24: a number runs past the end of its track"},
      {"data before any status", MidiFile({{0x00, 0x3C, 0x64}}), "offset 23: data with no status before it"},
      {"running status after a SysEx", MidiFile({Joined({{0x00, 0x90, 0x3C, 0x64}, sysex, {0x00, 0x3C, 0x00}})}),
       "offset 40: data with no status before it", message},
      {"a note cut short", MidiFile({{0x00, 0x90, 0x3C}}),
       "offset 23: a channel message runs past the end of its track"},
      {"a clock byte", MidiFile({Joined({sysex, {0x00, 0xF8}})}), "offset 36: status hex F8, which no track holds",
       message},
      {"a time and no event", MidiFile({Joined({sysex, {0x00}})}),
       "offset 36: the track ends after the time of an event", message},
  };
  // Both the message and the partial bytes are checked, so a case that breaks after its SysEx must
  // still yield it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MidiFileSysex read = SysexOfStandardMidiFile(c.file);
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(read.bytes, c.bytes);
  }
}

// A bank's file cut short at every length, and with bytes changed at random:
// each is read to its end or stopped with where, never past its last byte
// (the sanitizers' build holds that), and what it holds came from the file.
TEST(StandardMidiFile, ReadsAnyBytesWithoutReadingPastThem) {
  const Bytes bank = BankFile(9);
  const std::vector<SysexMessage> messages = SplitMessages(bank);
  const Bytes smf = StandardMidiFile(messages, Departures(messages, DefaultInterval));
  const auto holds_only_the_file = [](const Bytes& file, const MidiFileSysex& read) {
    // A read may return no more bytes than the file holds. Its problem must be empty or begin with
    // the offset where reading stopped.
    return read.bytes.size() <= file.size() && (read.problem.empty() || read.problem.starts_with("offset "));
  };
  // The step grows with the size (1 + size / 64), so every short length is tried and longer ones
  // more sparsely. Every cut shorter than the whole file must report a problem.
  for (std::size_t size = 0; size < smf.size(); size += 1 + size / 64) {
    const Bytes cut(smf.begin(), smf.begin() + static_cast<std::ptrdiff_t>(size));
    const MidiFileSysex read = SysexOfStandardMidiFile(cut);
    EXPECT_NE(read.problem, "") << size;
    EXPECT_TRUE(holds_only_the_file(cut, read)) << size;
  }
  RandSeed(10);
  for (int round = 0; round < 2000; ++round) {
    Bytes changed = smf;
    // Between one and eight bytes are changed in each round.
    const unsigned changes = 1 + Random(8);
    for (unsigned i = 0; i < changes; ++i) {
      // Mostly where the format lives: the header, the track's head and the events' start.
      const std::size_t at = Random(2) == 0 ? Random(40) : Random(static_cast<unsigned>(smf.size()));
      changed[at] = static_cast<std::uint8_t>(Random(256));
    }
    const MidiFileSysex read = SysexOfStandardMidiFile(changed);
    EXPECT_TRUE(holds_only_the_file(changed, read)) << round << ": " << read.problem;
  }
}

TEST(ReceivedDump, KeepsTheInstrumentsDt1MessagesByteForByteAndCountsTheRest) {
  const Bytes file = BankFile(7);
  const std::vector<SysexMessage> bank = SplitMessages(file);
  // Byte 264 of a 266-byte message is its checksum, just before the F7. Flipping its low bit makes
  // it wrong.
  Bytes wrong_checksum(bank[5].begin(), bank[5].end());
  wrong_checksum[264] ^= 0x01;
  const std::vector<Bytes> foreign = {
      {0x90, 0x3C, 0x64},                                                // note on
      {0x80, 0x3C, 0x00},                                                // note off
      {0xF8},                                                            // clock
      {0xFE},                                                            // active sensing
      {0xF2, 0x00, 0x00},                                                // song position
      {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},            // another maker
      {0xF0, 0x41, 0x10, 0x16, 0x12, 0x10, 0x00, 0x00, 0x01, 0x6F, 0xF7},  // a Roland MT-32
      {0xF0, 0x41, 0x10, 0x3D, 0x11, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x7A, 0xF7},  // RQ1
      {0xF0, 0x41, 0x10, 0x3D, 0x12, 0x05, 0x00, 0x00, 0xF7},            // no data
      {0xF0, 0x41, 0x10, 0x3D, 0x12, 0x05, 0x00, 0x00, 0x00, 0x7B},      // no F7
      wrong_checksum,
      {0x3C},  // a data byte alone
  };
  ReceivedDump dump;
  for (std::size_t k = 0; k < bank.size(); ++k) {
    EXPECT_FALSE(dump.WholeBank()) << k;
    dump.Take(bank[k]);
    // The first twelve bank messages each have a foreign one taken after them, so the bank is only
    // whole after its 96th message.
    if (k < foreign.size()) dump.Take(foreign[k]);
  }
  EXPECT_TRUE(dump.WholeBank());
  // The message with the wrong checksum is not kept, but bank[5] itself arrived intact, so the
  // kept bytes equal the file.
  EXPECT_EQ(dump.Kept(), file);
  EXPECT_EQ(dump.KeptMessages(), 96U);
  EXPECT_TRUE(dump.MissingFromBank().empty());
  // Message 5 starts 5 x 256 = 1280 bytes in, which is 0x0A x 128, so it is named by address 05 0A
  // 00. The two broken messages are the one with no data and the one with no F7.
  EXPECT_EQ(dump.Ignored(), (std::vector<std::string>{
                                "2 channel messages (notes, controllers, programs)",
                                "1 system common message",
                                "2 real-time messages (clock, active sensing)",
                                "1 SysEx message of another maker",
                                "1 Roland SysEx message for another model",
                                "1 JD-800 message other than DT1",
                                "2 broken SysEx messages",
                                "1 data byte without a status byte",
                                "the DT1 message to 05 0A 00: checksum " + FormatByte(wrong_checksum[264]) +
                                    ", expected " + FormatByte(bank[5][264]),
                            }));
  EXPECT_TRUE(IsRealTime(foreign[2]));
  EXPECT_TRUE(IsRealTime(foreign[3]));
  EXPECT_FALSE(IsRealTime(foreign[0]));
  EXPECT_FALSE(IsRealTime(bank[0]));
}

TEST(ReceivedDump, SaysWhichPartOfTheBankDidNotArrive) {
  const Bytes file = BankFile(8);
  const std::vector<SysexMessage> bank = SplitMessages(file);
  ReceivedDump dump;
  // Only the first 48 messages are taken, and message 10 is left out.
  for (std::size_t k = 0; k < 48; ++k) {
    if (k != 10) dump.Take(bank[k]);
  }
  // Elsewhere than the bank: kept, and no help to it.
  const Bytes temporary = Dt1Messages(TemporaryPatchAddress, Bytes(PatchSize, 0));
  for (const SysexMessage m : SplitMessages(temporary)) dump.Take(m);
  EXPECT_FALSE(dump.WholeBank());
  // The two temporary-patch messages are kept but not counted toward the bank.
  EXPECT_EQ(dump.KeptMessages(), 47U + 2U);
  EXPECT_EQ(dump.BankBytes(), 47U * 256U);
  const std::vector<AddressRange> missing = dump.MissingFromBank();
  ASSERT_EQ(missing.size(), 2U);
  // Message 10 starts at 10 x 256 = 2560 bytes = 20 x 128, so at 05 14 00. Everything from message
  // 48 (05 60 00) to the bank's end at 06 3F 7F is also missing.
  EXPECT_EQ(FormatAddress(missing[0].first) + " - " + FormatAddress(missing[0].last), "05 14 00 - 05 15 7F");
  EXPECT_EQ(FormatAddress(missing[1].first) + " - " + FormatAddress(missing[1].last), "05 60 00 - 06 3F 7F");

  // Asked for again, what was lost comes after the rest, and some of it
  // twice: in address order and each once, it is what would have come.
  dump.Take(bank[10]);
  // bank[3] comes a second time and must appear only once in address order.
  dump.Take(bank[3]);
  // The temporary patch's address lies below the bank's, so its bytes come first.
  Bytes expected = temporary;
  for (std::size_t k = 0; k < 48; ++k) expected.insert(expected.end(), bank[k].begin(), bank[k].end());
  EXPECT_EQ(dump.KeptInAddressOrder(), expected);

  // Many wrong checksums: the first sixteen by address, then a count.
  ReceivedDump broken;
  for (const SysexMessage m : bank) {
    Bytes copy(m.begin(), m.end());
    copy[264] ^= 0x01;
    broken.Take(copy);
  }
  const std::vector<std::string> lines = broken.Ignored();
  // 96 broken messages: 16 are listed one by one, and the remaining 80 are counted in one line.
  ASSERT_EQ(lines.size(), ReceivedDump::MaxListedChecksums + 1);
  EXPECT_TRUE(lines[0].starts_with("the DT1 message to 05 00 00: checksum ")) << lines[0];
  EXPECT_EQ(lines.back(), "80 more DT1 messages with wrong checksums");
  // No message with a wrong checksum is kept.
  EXPECT_TRUE(broken.Kept().empty());
}

TEST(PortChoice, ByNumberByWholeNameOrByAPartOfExactlyOneName) {
  const std::vector<std::string> names = {"recorder:in", "recorder:in 2", "JD-800 MIDI 1", "Midi Through"};
  struct Case {
    const char* wanted;
    std::vector<std::size_t> matches;
  };
  // Numbers count from 1, and 0 or 5 is out of range. A whole name wins over names that merely
  // contain it, as "recorder:in" shows. Parts match regardless of case, so "recorder" matches two
  // names and chooses neither alone.
  for (const Case& c : {Case{"1", {0}}, Case{"4", {3}}, Case{"5", {}}, Case{"0", {}}, Case{"recorder:in", {0}},
                        Case{"recorder", {0, 1}}, Case{"in 2", {1}}, Case{"jd-800", {2}}, Case{"THROUGH", {3}},
                        Case{"nothing", {}}, Case{"", {}}}) {
    EXPECT_EQ(ChoosePort(names, c.wanted).matches, c.matches) << c.wanted;
  }
}

// A port glue that keeps the virtual JD-800 between processes brings back
// every area it holds, each byte where it was.
TEST(VirtualJd800, ItsMemoryRestoredHoldsAllItHeld) {
  const MemoryArea* const areas[] = {&TemporaryPatchArea, &InternalSpecialSetupArea, &InternalPatchesArea};
  testing::VirtualJd800 kept;
  for (std::size_t a = 0; a < std::size(areas); ++a) {
    Bytes bytes(areas[a]->size);
    // Seven-bit values in a pattern that differs from area to area, so a byte restored into the
    // wrong place would show.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + a * 31 + 1) % 128);
    kept.Load(areas[a]->first, bytes);
  }
  const Bytes memory = kept.Memory();
  ASSERT_EQ(memory.size(), testing::VirtualJd800::MemorySize);

  testing::VirtualJd800 restored;
  // A memory image one byte short is refused and leaves the instrument as it was, zeros where it
  // was never loaded.
  EXPECT_FALSE(restored.Restore(std::span(memory).first(memory.size() - 1)));
  EXPECT_EQ(restored.Read(InternalPatchesArea.first, 1), Bytes{0});
  ASSERT_TRUE(restored.Restore(memory));
  for (const MemoryArea* area : areas) {
    SCOPED_TRACE(area->name);
    // Each area reads back from the restored instrument exactly as it was loaded into the first
    // one.
    EXPECT_EQ(restored.Read(area->first, area->size), kept.Read(area->first, area->size));
  }
}

}  // namespace
}  // namespace orvanel
