/*
 * Drives one send of a file as a Transfer. The driver calls Next for each step, Sent and Received
 * as the wire reports, and Stop to end it. The constructor splits the file into DT1 messages of at
 * most 256 data bytes, stamps them, checks them and lists the parts they write. A PacedSender
 * sends those messages, then with verify an Asker reads the parts back and Judge holds them
 * against `sent_`'s memory. A retry resends at most once what did not take, and progress collects
 * in `news_` until TakeNews hands it over.
 */
#include "midi/send_job.h"

#include <algorithm>
#include <utility>

#include "bank/dt1_message.h"
#include "bank/memory_areas.h"
#include "midi/sysex_messages.h"

namespace orvanel {
namespace {

std::vector<std::uint8_t> BytesAt(const AddressSpace& memory, std::uint32_t address, std::uint32_t size) {
  std::vector<std::uint8_t> bytes(size);
  memory.CopyValues(address, bytes);
  return bytes;
}

// The messages of `file` as they go.
std::vector<std::uint8_t> Outgoing(std::span<const std::uint8_t> file, std::optional<std::uint8_t> device) {
  std::vector<std::uint8_t> bytes = Dt1OfAtMost256(file);
  // With no device given, each message keeps the unit it names.
  if (device) SetDeviceId(bytes, *device);
  return bytes;
}

}  // namespace

std::uint8_t DeviceFor(const SysexCheck& file, std::optional<std::uint8_t> given) {
  const std::vector<std::uint8_t>& ids = file.DeviceIds();
  return given.value_or(ids.empty() ? DeviceId : ids.front());
}

SendJob::SendJob(std::span<const std::uint8_t> file, const SendSettings& settings) : settings_(settings), sent_(false) {
  // `sent_` checks the bytes as stamped, so its memory and device ids are what actually goes out.
  std::vector<std::uint8_t> bytes = Outgoing(file, settings.device);
  sent_ = CheckBytes(bytes);
  device_ = DeviceFor(sent_, settings.device);
  parts_ = PartsWritten(sent_);
  // The sender comes last, as the bytes are moved into it.
  sender_.emplace(std::move(bytes), settings.interval);
}

void SendJob::StartReadBack(std::vector<WrittenPart> parts) {
  phase_ = Phase::ReadingBack;
  judged_ = std::move(parts);
  asker_.emplace(AskerSettings{RangesOf(judged_), device_, AnswerQuiet, AnswerQuiet});
}

void SendJob::Judge() {
  const ReceivedDump& answer = asker_->Answer();
  std::vector<PartVerdict> verdicts;
  not_taken_.clear();
  unanswered_.clear();
  for (const WrittenPart& part : judged_) {
    // A part counts as taken only when the answer holds every byte of it and those bytes equal
    // what was sent.
    const bool whole = answer.Holds(part.address, part.size);
    const bool taken =
        whole && BytesAt(answer.Memory(), part.address, part.size) == BytesAt(sent_.Memory(), part.address, part.size);
    verdicts.push_back({part, taken ? Verdict::Taken : whole ? Verdict::NotTaken : Verdict::NoAnswer});
    // `held_` takes only the parts that came back whole, so a part without an answer keeps what an
    // earlier read-back said.
    for (std::uint32_t at = part.address; whole && at < part.address + part.size; ++at) {
      held_.Write(at, answer.Memory().At(at));
    }
    if (!whole) unanswered_.push_back(part);
    if (whole && !taken) not_taken_.push_back(part);
  }
  news_.push_back(News::Judged(std::move(verdicts)));
  asker_.reset();

  // TookNone holds only on the first read-back, when every part came back with other bytes.
  if (not_taken_.size() == judged_.size() && !retried_) {
    end_ = Outcome::TookNone;
    return;
  }
  if (not_taken_.empty() && unanswered_.empty()) {
    end_ = Outcome::Done;
    return;
  }
  // Once retried, a job never retries again, so at most one resend happens.
  if (!settings_.retry || retried_) {
    end_ = Outcome::NotAllTook;
    return;
  }
  // What gave no answer may have taken or not: sent again, it surely holds it.
  retried_ = true;
  news_.push_back(News::Again(Again(), !unanswered_.empty()));
  // Only what did not take or gave no answer, by address, is sent and then read back again.
  judged_ = Again();
  phase_ = Phase::Sending;
  sender_.emplace(MessagesFor(judged_), settings_.interval);
}

std::vector<WrittenPart> SendJob::Again() const {
  std::vector<WrittenPart> again = not_taken_;
  again.insert(again.end(), unanswered_.begin(), unanswered_.end());
  std::sort(again.begin(), again.end(),
            [](const WrittenPart& a, const WrittenPart& b) { return a.address < b.address; });
  return again;
}

std::vector<std::uint8_t> SendJob::MessagesFor(std::span<const WrittenPart> parts) const {
  std::vector<std::uint8_t> bytes;
  for (const WrittenPart& part : parts) {
    // The messages are built anew from `sent_`'s memory for the unit read back, not cut from the
    // file's bytes.
    const std::vector<std::uint8_t> messages =
        Dt1Messages(part.address, BytesAt(sent_.Memory(), part.address, part.size), Device());
    bytes.insert(bytes.end(), messages.begin(), messages.end());
  }
  return bytes;
}

Step SendJob::Next(MidiTime now) {
  // Looping lets a finished sending start its read-back, or a judged read-back start a resend,
  // within one call.
  while (!end_) {
    if (asker_) {
      const Step step = asker_->Next(now);
      if (step.kind != Step::Kind::Done) return step;
      const Outcome heard = asker_->Ending();
      // An incomplete answer is still judged: what arrived is compared, and the rest becomes
      // NoAnswer.
      if (heard == Outcome::Done || heard == Outcome::Incomplete) {
        Judge();
      } else {
        // A stop the driver gave has been taken by Stop; only no answer is left.
        end_ = Outcome::NoAnswer;
      }
      continue;
    }
    const Step step = sender_->Next(now);
    if (step.kind != Step::Kind::Done) return step;
    news_.push_back(News::SentAll(sender_->SentMessages(), sender_->SentBytes()));
    if (!settings_.verify) {
      end_ = Outcome::Done;
      continue;
    }
    // The first read-back asks for every part, and one after a retry asks for only what was
    // resent.
    StartReadBack(retried_ ? judged_ : parts_);
  }
  return Step::Done();
}

void SendJob::Sent(MidiTime at) {
  if (asker_) {
    asker_->Sent(at);
  } else {
    sender_->Sent(at);
  }
}

void SendJob::Received(std::span<const std::uint8_t> message, MidiTime at) {
  // Nothing that came unasked is an answer.
  if (asker_) asker_->Received(message, at);
}

void SendJob::Stop(Outcome why, const std::string& text) {
  // Once the job is over, a stop changes nothing.
  if (end_) return;
  if (asker_) {
    asker_->Stop(why, text);
  } else {
    sender_->Stop(why, text);
    // A stop once the last message went stops nothing of the sending.
    if (sender_->Ending() == Outcome::Done) {
      news_.push_back(News::SentAll(sender_->SentMessages(), sender_->SentBytes()));
      if (!settings_.verify) {
        end_ = Outcome::Done;
        return;
      }
      phase_ = Phase::ReadingBack;
    }
  }
  end_ = why;
  refusal_ = text;
}

// Hands the news over and leaves the list empty, so each item is taken once.
std::vector<SendJob::News> SendJob::TakeNews() { return std::exchange(news_, {}); }

}  // namespace orvanel
