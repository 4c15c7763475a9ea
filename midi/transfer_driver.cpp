#include "midi/transfer_driver.h"

#include "midi/midi_backend.h"

namespace orvanel {
namespace {

// False when the wake ended the transfer.
bool Woke(Transfer& transfer, Link& link, Link::Wake wake) {
  for (const Link::Arrival& arrival : link.TakeArrived()) transfer.ReceivedOn(arrival.input, arrival.bytes, arrival.at);
  if (wake == Link::Wake::Interrupted) transfer.Stop(Outcome::Interrupted);
  if (wake == Link::Wake::PortGone) transfer.Stop(Outcome::PortGone);
  return wake == Link::Wake::Ready;
}

}  // namespace

void Drive(Transfer& transfer, Link& link, const std::function<void()>& after_each) {
  for (;;) {
    const Step step = transfer.Next(link.Now());
    if (step.kind == Step::Kind::Done) break;
    if (step.kind == Step::Kind::Wait || link.Now() < step.at) {
      Woke(transfer, link, link.Wait(step.at));
    } else {
      // Timed from once it has been handed over: a machine busy elsewhere
      // may hold the program between a clock read and the driver, and the
      // next message must still keep the wire's pace after this one.
      try {
        if (Woke(transfer, link, link.Send(step.output, step.message))) transfer.Sent(link.Now());
      } catch (const MidiError& error) {
        transfer.Stop(Outcome::Refused, error.what());
      }
    }
    if (after_each) after_each();
  }
  if (after_each) after_each();
}

}  // namespace orvanel
