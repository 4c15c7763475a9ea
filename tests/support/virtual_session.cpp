/*
 * Runs a MIDI session in virtual time, with no real ports. A Backend lists the port names of the
 * Setup, and the VirtualLink made by Connect stands in for opened ports. Send paces each message
 * at the wire's speed, passes it through the VirtualInterface to the VirtualJd800, and Schedule
 * queues the instrument's answers, also paced, in coming_, kept sorted by arrival time. Wait moves
 * now_ to the next arrival, the interrupt or its deadline, whichever comes first. Ask replays the
 * answers of the Setup and records each question.
 */
#include "support/virtual_session.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "midi/pacing.h"

namespace orvanel::testing {

// One system, whose ports the setup names. Its ports are opened by the
// session's link, never through a client.
class VirtualSession::Backend : public MidiBackend {
 public:
  explicit Backend(const Setup& setup) : setup_(setup) {}

  std::vector<System> Systems(PortKind kind) override {
    std::vector<System> systems;
    // One system, whose client lists the port names of the kind asked for.
    systems.push_back({std::string(VirtualSession::System), std::make_unique<Client>(Names(kind))});
    return systems;
  }
  std::unique_ptr<MidiClient> NewClient(const std::string& /*system*/, PortKind kind) override {
    return std::make_unique<Client>(Names(kind));
  }
  std::string_view NoMidiSystem() const override { return "no virtual MIDI system"; }

 private:
  class Client : public MidiClient {
   public:
    explicit Client(std::vector<std::string> names) : names_(std::move(names)) {}
    std::vector<std::string> PortNames() override { return names_; }
    // Opening through a client always throws: ports are opened only by VirtualLink.
    std::unique_ptr<OpenOutput> OpenOutputPort(const MidiPort&, const std::string&) override {
      throw MidiError("the virtual session's link opens its ports");
    }
    std::unique_ptr<OpenInput> OpenInputPort(const MidiPort&, const std::string&, MidiReceiver) override {
      throw MidiError("the virtual session's link opens its ports");
    }

   private:
    std::vector<std::string> names_;
  };

  std::vector<std::string> Names(PortKind kind) const {
    return kind == PortKind::Output ? setup_.outputs : setup_.inputs;
  }

  // A reference to the session's setup_, so the Backend must not outlive its session.
  const Setup& setup_;
};

class VirtualSession::VirtualLink : public PortLink {
 public:
  VirtualLink(VirtualSession& session, const PortsToOpen& ports) : session_(session) {
    const auto opens = [&](const MidiPort& port, PortKind kind) {
      const std::vector<std::string>& busy = session.setup_.busy;
      // A port listed as busy fails: with open_what_opens it goes into unopened_ and is skipped,
      // otherwise the whole link throws MidiPortInUse.
      if (std::find(busy.begin(), busy.end(), port.name) == busy.end()) return true;
      const std::string why = "cannot open " + PortText(port) + ": another program holds it";
      if (!ports.open_what_opens) throw MidiPortInUse(why);
      unopened_.push_back({port, kind, true, why});
      return false;
    };
    for (const MidiPort& port : ports.input) {
      // Only ports whose names begin with JD-800 reach the instrument; the others open but carry
      // nothing.
      if (opens(port, PortKind::Input)) from_instrument_.push_back(port.name.starts_with("JD-800"));
    }
    for (const MidiPort& port : ports.output) {
      if (opens(port, PortKind::Output)) to_instrument_.push_back(port.name.starts_with("JD-800"));
    }
  }

  MidiTime Now() override { return session_.now_; }

  Wake Wait(MidiTime until) override {
    // Once interrupted, every later Wait returns Interrupted at once.
    if (session_.interrupted_) return Wake::Interrupted;
    const std::optional<MidiTime> interrupt = session_.setup_.interrupt_at;
    std::deque<Coming>& coming = session_.coming_;
    // An arrival due at the interrupt's own time is delivered first.
    const bool arrival_first = !coming.empty() && (!interrupt || coming.front().at <= *interrupt);
    if (arrival_first && coming.front().at <= until) {
      session_.now_ = std::max(session_.now_, coming.front().at);
      // Delivers everything due by now_, one copy for each JD-800 input, tagged with that input's
      // index.
      while (!coming.empty() && coming.front().at <= session_.now_) {
        for (std::size_t input = 0; input < from_instrument_.size(); ++input) {
          if (from_instrument_[input]) arrived_.push_back({coming.front().bytes, coming.front().at, input});
        }
        coming.pop_front();
      }
      return Wake::Ready;
    }
    // The interrupt fires only if it falls between now_ and the deadline.
    if (interrupt && *interrupt >= session_.now_ && *interrupt <= until) {
      session_.now_ = *interrupt;
      session_.interrupted_ = true;
      return Wake::Interrupted;
    }
    // With no arrival or interrupt due, a wait with no deadline throws instead of hanging the
    // test.
    if (until == MidiTime::max()) throw std::runtime_error("the transfer waits for ever, and nothing is to come");
    session_.now_ = std::max(session_.now_, until);
    return Wake::Ready;
  }

  std::vector<Arrival> TakeArrived() override { return std::exchange(arrived_, {}); }

  Wake Send(std::size_t output, std::span<const std::uint8_t> message) override {
    const Setup& setup = session_.setup_;
    // sent_ belongs to the session and counts every Send before any check, sends to ports other
    // than the JD-800 included.
    const std::size_t sent = ++session_.sent_;
    if (setup.unplug_after && sent > *setup.unplug_after) return Wake::PortGone;
    if (setup.refuse_after && sent > *setup.refuse_after) throw MidiError(setup.refusal);
    // The interrupt is only marked here: this message still goes, and the next Wait reports it.
    if (setup.interrupt_after && sent == *setup.interrupt_after) session_.interrupted_ = true;
    if (output >= to_instrument_.size()) throw MidiError("no output " + std::to_string(output) + " is open");
    if (!to_instrument_[output]) return Wake::Ready;
    // What the program hands over faster than the wire waits in the interface.
    const MidiTime left = session_.now_;
    // Messages queue on the wire: with a wire time of 10 ms each, two messages handed over at 0
    // arrive at 10 and 20 ms.
    const MidiTime arrived = std::max(left, wire_free_) + WireTime(message.size());
    wire_free_ = arrived;
    // The echo comes back when the message would have reached the far end, even if the interface
    // then loses it.
    if (const std::optional<std::vector<std::uint8_t>> echo = session_.interface_.Echo(message)) {
      session_.Arrive(*echo, arrived);
    }
    const std::optional<std::vector<std::uint8_t>> passed = session_.interface_.ToInstrument(message);
    if (!passed) return Wake::Ready;  // lost on the way
    session_.heard_.push_back({*passed, left, arrived});
    // The answer leaves the instrument's delay after the request has fully arrived.
    session_.Schedule(session_.jd800_.Receive(*passed), arrived + session_.jd800_.AnswersAfter());
    return Wake::Ready;
  }

  void SendingOver() override {}

  const std::vector<UnopenedPort>& Unopened() const override { return unopened_; }

 private:
  VirtualSession& session_;
  std::vector<bool> to_instrument_;    // by output
  std::vector<bool> from_instrument_;  // by input
  MidiTime wire_free_{0};              // when the interface has put all it was given on the wire
  std::vector<Arrival> arrived_;
  std::vector<UnopenedPort> unopened_;
};

VirtualSession::VirtualSession() : VirtualSession(Setup{}) {}

// setup_ is read while building jd800_, interface_ and backend_, so it must be declared before
// them.
VirtualSession::VirtualSession(Setup setup)
    : setup_(std::move(setup)),
      jd800_(setup_.jd800),
      interface_(setup_.interface),
      backend_(std::make_unique<Backend>(setup_)) {}

VirtualSession::~VirtualSession() = default;

MidiBackend& VirtualSession::Midi() { return *backend_; }

std::unique_ptr<PortLink> VirtualSession::Connect(const PortsToOpen& ports) {
  return std::make_unique<VirtualLink>(*this, ports);
}

std::optional<std::string> VirtualSession::Ask(std::string_view question) {
  // Prints the question on standard error and records it; with no answers left it returns none.
  std::cerr << question;
  questions_.emplace_back(question);
  if (setup_.answers.empty()) return std::nullopt;
  std::string answer = std::move(setup_.answers.front());
  setup_.answers.pop_front();
  return answer;
}

void VirtualSession::Arrive(std::vector<std::uint8_t> bytes, MidiTime at) {
  // upper_bound puts a message after all those due at the same time, so equal times keep the order
  // they were added in.
  const auto later = std::upper_bound(coming_.begin(), coming_.end(), at,
                                      [](MidiTime time, const Coming& coming) { return time < coming.at; });
  coming_.insert(later, {at, std::move(bytes)});
}

void VirtualSession::Schedule(const std::vector<std::vector<std::uint8_t>>& messages, MidiTime leaves) {
  // Each message takes the wire's time on the instrument's MIDI OUT, whatever
  // the interface then makes of it.
  std::vector<MidiTime> arrivals;
  for (const std::vector<std::uint8_t>& message : messages) {
    // line_free_ paces the instrument's MIDI OUT: each message starts once the line is free and
    // the answer may leave, and arrives a wire time later.
    line_free_ = std::max(leaves, line_free_) + WireTime(message.size());
    arrivals.push_back(line_free_);
  }
  for (VirtualInterface::Passed& passed : interface_.ToProgram(messages)) {
    // A joined or held message arrives when its last part would have; a lost one has no arrival.
    Arrive(std::move(passed.bytes), arrivals[passed.last]);
  }
}

void VirtualSession::Play(const std::vector<std::vector<std::uint8_t>>& messages, MidiTime at) {
  // Each message goes to ToProgram alone, so the interface never joins them, yet they still share
  // the line's pace.
  for (const std::vector<std::uint8_t>& message : messages) Schedule({message}, at);
}

}  // namespace orvanel::testing
