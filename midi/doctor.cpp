/*
 * Runs the connection test as a state machine that the front end drives through Next, Sent and
 * ReceivedOn. Each action queues legs, an output with its bytes, and Next hands them to a
 * PacedSender one after another. When the last leg has gone it listens until the answer is whole
 * or a wait runs out, and Advance then starts the stage's next action. ReceivedOn sorts each
 * message into an echo, a finding answer, read material or other traffic, and records what it
 * shows in findings_. Reads go through Read and Ask, which ask again for what is missing up to
 * TimesAsked times in all.
 */
#include "midi/doctor.h"

#include <algorithm>

#include "bank/data_request.h"
#include "bank/dt1_message.h"
#include "bank/patch_name.h"
#include "bank/sysex_format.h"
#include "midi/send_job.h"
#include "midi/sysex_messages.h"

namespace orvanel {
namespace {

constexpr std::size_t Framing = 10;  // a DT1 message's header, checksum and F7
constexpr std::uint32_t NameSize = PatchNameSize;
// The smallest message the test writes: the name alone.
constexpr std::size_t ShortestMessage = NameSize + Framing;
// Ranges are inclusive, so last is the final address of the patch or name, hence the minus one.
constexpr AddressRange WholePatch{TemporaryPatchAddress, TemporaryPatchAddress + PatchSize - 1};
constexpr AddressRange Name{TemporaryPatchAddress, TemporaryPatchAddress + NameSize - 1};
// One request goes to each device ID from FirstDeviceId to LastDeviceId. asked_at_ keeps a slot
// for each, indexed by device minus FirstDeviceId.
constexpr std::size_t Units = LastDeviceId - FirstDeviceId + 1;

// Checks the start byte, Roland ID, model and command. Byte 2, the device ID, is left to callers,
// so any unit's message passes. The size test keeps index 4 in range.
bool IsDt1(std::span<const std::uint8_t> message) {
  return message.size() > 4 && message[0] == SysexStart && message[1] == RolandId && message[3] == Jd800ModelId &&
         message[4] == DataSet1;
}

// Outputs asked at once while finding: each asks for a name of its own
// length, 16 bytes down to 1.
constexpr std::size_t Batch = NameSize;

// How many bytes of the name `message` holds where it is a whole DT1 message
// with a true checksum of the temporary patch's name, of a unit from 17 to
// 32: the answer the test asks every unit for.
std::optional<std::size_t> NameAnswerOf(std::span<const std::uint8_t> message) {
  // Only whole name answers pass: 1 to 16 data bytes (a message of 11 to 26 bytes), ending in F7.
  if (!IsDt1(message) || message.size() <= Framing || message.size() > NameSize + Framing ||
      message.back() != SysexEnd) {
    return std::nullopt;
  }
  // For example, a message of 21 bytes holds 11 bytes of the name.
  const std::size_t size = message.size() - Framing;
  // Bytes 5 to 7 are the address. Only an answer from the temporary patch's start counts.
  if (LinearAddress(message[5], message[6], message[7]) != TemporaryPatchAddress) return std::nullopt;
  // The checksum covers address and data and sits just before F7.
  if (RolandChecksum(TemporaryPatchAddress, message.subspan(8, size)) != message[message.size() - 2]) {
    return std::nullopt;
  }
  if (message[2] < FirstDeviceId || message[2] > LastDeviceId) return std::nullopt;
  return size;
}

// Keeps `list` free of duplicates, in the order values first came.
void AddOnce(std::vector<std::size_t>& list, std::size_t value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

// Found sets output and input together, so where output holds, input does too. True only for an
// echo recorded on that very pair.
bool DoctorFindings::EchoOnTheWay() const {
  return output && std::find(echoes.begin(), echoes.end(), Echo{*output, *input}) != echoes.end();
}

// asked_at_ gets one row per output. With no outputs the test is over at once as NoAnswer.
// Otherwise the first batch is queued, and nothing goes until Next.
Doctor::Doctor(DoctorSettings settings) : settings_(std::move(settings)), asked_at_(settings_.ports.outputs.size()) {
  if (settings_.ports.outputs.empty()) {
    end_ = Outcome::NoAnswer;
    return;
  }
  Find(0);
}

// Every check must pass. A write that took only on its second send sets lost_out and fails it. An
// answer slower than SlowAnswer but within AnswerQuiet does not.
bool Doctor::Flawless() const {
  const DoctorFindings& f = findings_;
  return f.output && f.read && !f.cut_in && f.joined_in == 0 && f.lost_in == 0 && !f.EchoOnTheWay() && f.longest_took &&
         !f.lost_out && f.restored && f.answer_time <= AnswerQuiet;
}

// Listening stops until every queued leg has gone, and Next turns it back on.
void Doctor::Send(std::size_t output, Bytes bytes, Microseconds interval) {
  legs_.push_back({output, std::move(bytes), interval});
  listening_ = false;
}

// From first_, at most Batch outputs, clipped to how many there are. With 20 outputs the first
// batch is 0 to 15 and the second 16 to 19.
std::vector<std::size_t> Doctor::Asking() const {
  std::vector<std::size_t> asking;
  for (std::size_t k = first_; k < std::min(first_ + Batch, settings_.ports.outputs.size()); ++k) asking.push_back(k);
  return asking;
}

void Doctor::Find(std::size_t first) {
  stage_ = Stage::Finding;
  first_ = first;
  for (const std::size_t output : Asking()) {
    Bytes requests;
    // The batch's first output asks for 16 bytes, the next for 15, and so on. Found turns an
    // answer's length back into its output.
    const auto size = static_cast<std::uint32_t>(NameSize - (output - first));
    // One leg per output holds the requests to every unit, with no interval between them.
    for (std::size_t unit = 0; unit < Units; ++unit) {
      const Bytes request = Rq1Message(TemporaryPatchAddress, size, static_cast<std::uint8_t>(FirstDeviceId + unit));
      requests.insert(requests.end(), request.begin(), request.end());
    }
    Send(output, std::move(requests), Microseconds(0));
  }
}

// Without a cut, one request asks for the whole patch, and the JD-800 answers in its own messages.
// With a cut at c bytes, each request asks for c minus framing bytes, at least 1: a cut at 100
// gives 90, one at 8 gives 1.
std::uint32_t Doctor::Piece() const {
  if (!findings_.cut_in) return PatchSize;
  return static_cast<std::uint32_t>(std::max<std::size_t>(*findings_.cut_in, Framing + 1) - Framing);
}

// At least AnswerQuiet, or twice the answer time measured while finding where that is longer.
MidiTime Doctor::FirstWithin() const { return std::max(AnswerQuiet, findings_.answer_time * 2); }

// A fresh ReceivedDump is made for the found unit. asks_ and lost_this_read_ restart, so asking
// again and taking back losses apply to this read alone.
void Doctor::Read(std::vector<AddressRange> wanted) {
  wanted_ = std::move(wanted);
  answer_.emplace(Expected{findings_.device, wanted_});
  asks_ = 0;
  lost_this_read_ = 0;
  Ask(wanted_);
}

void Doctor::Ask(const std::vector<AddressRange>& ranges) {
  ++asks_;
  cut_this_ask_ = false;
  last_heard_.reset();
  Bytes requests;
  const std::uint32_t piece = Piece();
  for (const AddressRange& range : ranges) {
    // Each range is cut into pieces: 20 bytes with a piece of 8 go as requests of 8, 8 and 4.
    for (std::uint32_t at = range.first; at <= range.last; at += piece) {
      const Bytes request = Rq1Message(at, std::min(piece, range.last - at + 1), findings_.device);
      requests.insert(requests.end(), request.begin(), request.end());
    }
  }
  if (stage_ == Stage::Reading || stage_ == Stage::Rereading) {
    // A short answer last: a driver that holds a cut message back until the
    // next F7 (as RtMidi's do) hands it over with this one.
    const Bytes probe = Rq1Message(Name.first, Name.Size(), findings_.device);
    requests.insert(requests.end(), probe.begin(), probe.end());
  }
  // Ask runs only once an output is found, so output holds.
  Send(*findings_.output, std::move(requests), Microseconds(0));
}

bool Doctor::AllCame() const { return Missing().empty(); }

// Each gap left in a wanted range is one run, as Lost counts them.
std::vector<AddressRange> Doctor::Missing() const {
  std::vector<AddressRange> missing;
  for (const AddressRange& range : wanted_) {
    for (const AddressRange& gap : answer_->Missing(range.first, range.Size())) missing.push_back(gap);
  }
  return missing;
}

// Copies what the dump holds. It is what was read only where AllCame holds for that range.
Doctor::Bytes Doctor::ReadBytes(std::uint32_t first, std::uint32_t size) const {
  Bytes bytes(size);
  answer_->Memory().CopyValues(first, bytes);
  return bytes;
}

void Doctor::WriteMarked(std::size_t size) {
  ++marks_;
  Bytes patch = read_;
  // A new number for each write, so that a name left by an earlier write is not taken for this
  // one.
  const std::string base = "ORVANEL TEST " + std::to_string(marks_);
  const std::array<std::uint8_t, NameSize> name = PatchNameBytes(base);
  // The test's name, unlike the one the patch had.
  mark_.assign(name.begin(), name.end());
  // Where the test's name equals the patch's own, its last byte is changed, so that the read-back
  // can tell whether the write took.
  if (std::equal(mark_.begin(), mark_.end(), read_.begin())) mark_.back() = mark_.back() == '*' ? '+' : '*';
  std::copy(mark_.begin(), mark_.end(), patch.begin());
  size_ = size;
  // The data is size minus framing bytes from the patch's start: a message of 26 bytes carries the
  // 16 name bytes alone.
  const std::span<const std::uint8_t> data(patch.data(), size - Framing);
  Bytes messages;
  if (size == LongestMessage) {
    messages = Dt1Messages(TemporaryPatchAddress, patch, findings_.device);
  } else {
    AppendDt1(messages, TemporaryPatchAddress, data, findings_.device);
  }
  // With no answer, Advance in Writing or Sizing reads the name next instead of judging it.
  answer_.reset();
  Send(*findings_.output, std::move(messages), settings_.interval);
}

void Doctor::Restore() {
  answer_.reset();
  // True only where took_up_to holds 0, the sizing's result when not even the name alone took.
  if (findings_.took_up_to == 0U) {
    // Nothing it wrote took: the patch is as it was, and is read to be sure.
    findings_.marked = false;
    stage_ = Stage::Rereading;
    Read({WholePatch});
    return;
  }
  stage_ = Stage::Restoring;
  // In messages as long as took, where a shorter one than the JD-800's own
  // is all that takes.
  std::size_t piece = MaxDt1Data;
  // Where a size took, the pieces are its data bytes: took_up_to at 100 gives pieces of 90. Where
  // the longest took, took_up_to is empty and pieces are MaxDt1Data.
  if (findings_.took_up_to)
    piece = std::min(piece, std::max<std::size_t>(*findings_.took_up_to, Framing + 1) - Framing);
  Bytes messages;
  for (std::size_t at = 0; at < read_.size(); at += piece) {
    AppendDt1(messages, static_cast<std::uint32_t>(TemporaryPatchAddress + at),
              std::span(read_).subspan(at, std::min(piece, read_.size() - at)), findings_.device);
  }
  Send(*findings_.output, std::move(messages), settings_.interval);
}

Step Doctor::Next(MidiTime now) {
  while (!end_) {
    // Starts the next leg once the one before has gone.
    if (!sender_ && !legs_.empty()) {
      out_ = legs_.front().output;
      sender_.emplace(std::move(legs_.front().bytes), legs_.front().interval);
      legs_.erase(legs_.begin());
    }
    if (sender_) {
      Step step = sender_->Next(now);
      if (step.kind != Step::Kind::Done) {
        step.output = out_;
        return step;
      }
      sender_.reset();
      // Listening starts only after the last queued leg, and is timed from then.
      if (!legs_.empty()) continue;
      listening_ = true;
      listen_from_ = now;
    }
    // Advance queues new legs or sets end_, and the loop goes on until end_ holds.
    if (const std::optional<MidiTime> until = Listening(now)) return Step::Wait(*until);
    Advance(now);
  }
  return Step::Done();
}

std::optional<MidiTime> Doctor::Listening(MidiTime now) const {
  if (!listening_) return std::nullopt;
  std::optional<MidiTime> until;
  if (stage_ == Stage::Finding) {
    // Before any answer, it waits DoctorPatience. After the first, it waits the answer time plus
    // DoctorGathering from the end of sending, for other units and inputs.
    until = found_at_ ? listen_from_ + findings_.answer_time + DoctorGathering : listen_from_ + DoctorPatience;
  } else if (answer_) {
    if (AllCame()) return std::nullopt;
    // A read is over as soon as all came. Otherwise it waits DoctorQuiet after the last message
    // heard, or FirstWithin after sending where none came.
    until = last_heard_ ? *last_heard_ + DoctorQuiet : listen_from_ + FirstWithin();
  }
  // With no answer expected, as after a write or a restore, there is no wait and Advance runs at
  // once.
  if (!until || now >= *until) return std::nullopt;
  return until;
}

void Doctor::Advance(MidiTime /*now*/) {
  listening_ = false;
  switch (stage_) {
    case Stage::Finding:
      AfterFinding();
      return;
    case Stage::Reading:
      AfterReading();
      return;
    case Stage::Writing:
    case Stage::Sizing:
      // The first Advance after a write starts reading the name. The second, once that read is
      // over, judges it.
      if (!answer_) {
        Read({Name});
      } else {
        AfterNameRead();
      }
      return;
    case Stage::Restoring:
      stage_ = Stage::Rereading;
      Read({WholePatch});
      return;
    case Stage::Rereading:
      AfterRereading();
      return;
  }
}

// If nothing answered, the next batch is asked. Only after the last batch does the test end with
// NoAnswer.
void Doctor::AfterFinding() {
  if (findings_.output) {
    stage_ = Stage::Reading;
    Read({WholePatch});
  } else if (first_ + Batch < settings_.ports.outputs.size()) {
    Find(first_ + Batch);
  } else {
    end_ = Outcome::NoAnswer;
  }
}

void Doctor::AfterReading() {
  const std::vector<AddressRange> missing = Missing();
  if (missing.empty()) {
    findings_.read = true;
    read_ = ReadBytes(WholePatch.first, WholePatch.Size());
    stage_ = Stage::Writing;
    WriteMarked(LongestMessage);
    return;
  }
  // A cut message explains what did not come whole; anything else was lost.
  if (!cut_this_ask_) Lost(missing.size());
  // asks_ counts the first ask too, so TimesAsked is the number of asks in all.
  if (asks_ < TimesAsked) {
    Ask(missing);
    return;
  }
  end_ = Outcome::Flawed;
}

void Doctor::AfterNameRead() {
  if (!AllCame()) {
    if (!cut_this_ask_) Lost(Missing().size());
    if (asks_ < TimesAsked) {
      Ask(Missing());
      return;
    }
    end_ = Outcome::Flawed;
    return;
  }
  const bool took = ReadBytes(Name.first, Name.Size()) == mark_;
  if (stage_ == Stage::Writing) {
    findings_.write_tested = true;
    if (took) {
      findings_.longest_took = true;
      // lost_out: it took only on the second send.
      findings_.lost_out = again_;
      Restore();
    } else if (!again_) {
      // Lost once, or never to take: it goes once more to tell.
      again_ = true;
      WriteMarked(LongestMessage);
    } else {
      // Sizing searches between took_ = 0 and refused_ = 266, starting with the shortest message,
      // 26 bytes.
      stage_ = Stage::Sizing;
      took_ = 0;
      refused_ = LongestMessage;
      WriteMarked(ShortestMessage);
    }
    return;
  }
  (took ? took_ : refused_) = size_;
  // It ends where even the shortest was refused, or where the bounds meet. If 26 took, the next
  // try is (26 + 266) / 2 = 146. If that is refused, it tries 86, and so on.
  if (took_ == 0 || refused_ - took_ <= 1) {
    findings_.took_up_to = took_;
    Restore();
    return;
  }
  WriteMarked((took_ + refused_) / 2);
}

// Unlike the other reads, running out of asks still goes on to compare. A read that never came
// whole counts as not restored.
void Doctor::AfterRereading() {
  if (!AllCame()) {
    if (!cut_this_ask_) Lost(Missing().size());
    if (asks_ < TimesAsked) {
      Ask(Missing());
      return;
    }
  }
  findings_.restored = AllCame() && ReadBytes(WholePatch.first, WholePatch.Size()) == read_;
  if (findings_.restored) findings_.marked = false;
  end_ = Flawless() ? Outcome::Done : Outcome::Flawed;
}

void Doctor::Sent(MidiTime at) {
  // Nothing is recorded once the sender has handed over all its messages.
  if (!sender_ || sender_->AllHandedOver()) return;
  const SysexMessage message = sender_->Messages()[sender_->Current()];
  sent_.push_back({out_, Bytes(message.begin(), message.end())});
  // Once a message of the test's name has gone, the name may be the test's.
  if (stage_ == Stage::Writing || stage_ == Stage::Sizing) findings_.marked = true;
  // While finding, each leg holds one request per unit in order, so the message's index is the
  // unit's offset.
  if (stage_ == Stage::Finding && sender_->Current() < Units) asked_at_[out_][sender_->Current()] = at;
  sender_->Sent(at);
}

// A message that matches the start of any sent message is its echo, even cut short. The first
// match's output is given.
std::optional<std::size_t> Doctor::EchoOf(std::span<const std::uint8_t> message) const {
  for (const SentMessage& sent : sent_) {
    if (message.size() <= sent.bytes.size() && std::equal(message.begin(), message.end(), sent.bytes.begin())) {
      return sent.output;
    }
  }
  return std::nullopt;
}

void Doctor::Heard(std::size_t input, std::span<const std::uint8_t> message) {
  AddOnce(findings_.heard, input);
  // heard_real_time_only stays true only while everything heard is real-time.
  if (!IsRealTime(message)) findings_.heard_real_time_only = false;
}

void Doctor::Found(std::size_t input, std::span<const std::uint8_t> answer, MidiTime at) {
  const std::uint8_t device = answer[2];
  // Its length says which output it was asked through.
  const std::size_t output = first_ + NameSize - (answer.size() - Framing);
  if (output >= asked_at_.size()) return;
  if (!findings_.output) {
    // answer_time is zero where that request's sending time was not recorded.
    const std::optional<MidiTime> asked = asked_at_[output][device - FirstDeviceId];
    findings_.output = output;
    findings_.input = input;
    findings_.device = device;
    findings_.answer_time = asked ? at - *asked : MidiTime(0);
    found_at_ = at;
    return;
  }
  // Later answers add other units, or the same unit on another input. The same unit on the found
  // input again adds nothing.
  if (device != findings_.device) {
    if (std::find(findings_.other_units.begin(), findings_.other_units.end(), device) == findings_.other_units.end()) {
      findings_.other_units.push_back(device);
    }
  } else if (input != *findings_.input) {
    AddOnce(findings_.other_inputs, input);
  }
}

void Doctor::Lost(std::size_t runs) {
  findings_.lost_in += runs;
  lost_this_read_ += runs;
}

void Doctor::TakeAnswer(std::span<const std::uint8_t> message, MidiTime at) {
  bool after_whole = false;  // a whole message came before this one, as one with it
  for (const SysexMessage part : SplitMessages(message)) {
    last_heard_ = at;
    if (part.back() != SysexEnd) {
      // As much of it as the interface passed. What did not come before was
      // cut, and held back until now, not lost.
      findings_.cut_in = std::max(findings_.cut_in.value_or(0), part.size());
      cut_this_ask_ = true;
      // A cut explains what this read could not get, so the losses it counted are taken back.
      findings_.lost_in -= lost_this_read_;
      lost_this_read_ = 0;
      after_whole = false;
      continue;
    }
    // Two whole messages in one delivery: the later is counted as joined.
    if (after_whole) ++findings_.joined_in;
    after_whole = true;
    answer_->Take(part);
  }
}

void Doctor::ReceivedOn(std::size_t input, std::span<const std::uint8_t> message, MidiTime at) {
  if (end_ || message.empty()) return;
  // The found input's DT1 messages while reading are read material and are never taken as echoes,
  // even where they match what was written, as a read-back after a write can.
  const bool answer_material = answer_ && findings_.input == input && IsDt1(message);
  // Each echo pair is recorded once, and the message goes no further.
  if (const std::optional<std::size_t> output = EchoOf(message); output && !answer_material) {
    const DoctorFindings::Echo echo{*output, input};
    if (std::find(findings_.echoes.begin(), findings_.echoes.end(), echo) == findings_.echoes.end()) {
      findings_.echoes.push_back(echo);
    }
    return;
  }
  if (stage_ == Stage::Finding) {
    bool answered = false;
    for (const SysexMessage part : SplitMessages(message)) {
      // Every part of a delivery is checked, since one delivery may hold several answers.
      if (!NameAnswerOf(part)) continue;
      Found(input, part, at);
      answered = true;
    }
    if (!answered) Heard(input, message);
    return;
  }
  if (answer_material) {
    TakeAnswer(message, at);
    return;
  }
  // The JD-800's answers on another input too were said while finding.
  if (IsDt1(message) && message.size() > 2 && message[2] == findings_.device) return;
  Heard(input, message);
}

// Only the first stop counts. Queued legs are dropped and the reason is kept for Refusal.
void Doctor::Stop(Outcome why, const std::string& text) {
  if (end_) return;
  if (sender_) sender_->Stop(why, text);
  legs_.clear();
  end_ = why;
  refusal_ = text;
}

}  // namespace orvanel
