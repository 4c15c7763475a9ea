/*
 * Runs a request-and-answer exchange as a Transfer driven through Next, Sent and Received. Each
 * round sends RQ1 requests through a PacedSender, then a Listener gathers the DT1 answers into one
 * ReceivedDump. When a round's listening ends, whatever is still missing is asked for again, up to
 * TimesAsked rounds, and the outcome is fixed in end_.
 */
#include "midi/asker.h"

#include "bank/data_request.h"

namespace orvanel {

Asker::Asker(AskerSettings settings)
    : settings_(std::move(settings)), answer_(Expected{settings_.device, settings_.wanted}) {
  Ask(settings_.wanted);
}

void Asker::Ask(std::vector<AddressRange> ranges) {
  ++asked_;
  std::vector<std::uint8_t> bytes;
  for (const AddressRange& range : ranges) {
    const std::vector<std::uint8_t> request = Rq1Message(range.first, range.Size(), settings_.device);
    bytes.insert(bytes.end(), request.begin(), request.end());
  }
  // All ranges of a round go out as one paced block starting at time 0.
  requests_.emplace(std::move(bytes), Microseconds(0));
  // What comes while the requests go out is taken; the wait for a first
  // answer starts once they are on their way.
  listener_.emplace(ListenerSettings{settings_.quiet, settings_.first_within, std::move(ranges), true}, MidiTime(0));
  // An outcome left over from the previous round must not end this one.
  early_end_.reset();
}

std::vector<AddressRange> Asker::Missing() const {
  std::vector<AddressRange> missing;
  for (const AddressRange& range : settings_.wanted) {
    for (const AddressRange& gap : answer_.Missing(range.first, range.Size())) missing.push_back(gap);
  }
  return missing;
}

void Asker::Listened(Outcome end) {
  // No answer at all ends the exchange only after the first round; in a later round it just means
  // nothing more came, and what is missing is judged.
  if (end == Outcome::NoAnswer && asked_ == 1) {
    end_ = Outcome::NoAnswer;
    return;
  }
  std::vector<AddressRange> missing = Missing();
  if (missing.empty()) {
    end_ = Outcome::Done;
  } else if (asked_ == TimesAsked) {
    end_ = Outcome::Incomplete;
  } else {
    Ask(std::move(missing));
  }
}

Step Asker::Next(MidiTime now) {
  while (!end_) {
    if (requests_) {
      const Step step = requests_->Next(now);
      if (step.kind != Step::Kind::Done) return step;
      requests_.reset();
      // Listening's clock starts once the last request has gone out.
      listener_->Begin(now);
      // An answer that ended while requests were still going out is judged now.
      if (early_end_) {
        Listened(*early_end_);
        continue;
      }
    }
    if (const std::optional<Outcome> end = listener_->EndAt(now, answer_)) {
      Listened(*end);
      continue;
    }
    // With no deadline, it waits indefinitely for a message or for Stop.
    return Step::Wait(listener_->Deadline(answer_).value_or(MidiTime::max()));
  }
  return Step::Done();
}

void Asker::Sent(MidiTime at) {
  if (requests_) requests_->Sent(at);
}

void Asker::Received(std::span<const std::uint8_t> message, MidiTime at) {
  if (end_) return;
  const std::optional<Outcome> end = listener_->Take(message, at, answer_);
  if (!end) return;
  if (requests_) {
    // Deferred so that the round is not judged while requests are still going out.
    early_end_ = end;
  } else {
    Listened(*end);
  }
}

void Asker::Stop(Outcome why, const std::string& text) {
  if (end_) return;
  if (requests_) requests_->Stop(why, text);
  end_ = why;
  refusal_ = text;
}

}  // namespace orvanel
