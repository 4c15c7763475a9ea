#include "midi/transfer_driver.h"

#include "midi/midi_backend.h"

namespace orvanel {
namespace {

// False when the wake ended the transfer.
bool Woke(Transfer& transfer, Link& link, Link::Wake wake) {
  for (auto& [message, at] : link.TakeArrived()) transfer.Received(message, at);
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
      // Timed from the moment it is handed over: a message that a busy
      // machine sends late never has the next one catch up with it.
      const MidiTime at = link.Now();
      try {
        if (Woke(transfer, link, link.Send(step.message))) transfer.Sent(at);
      } catch (const MidiError& error) {
        transfer.Stop(Outcome::Refused, error.what());
      }
    }
    if (after_each) after_each();
  }
  if (after_each) after_each();
}

}  // namespace orvanel
