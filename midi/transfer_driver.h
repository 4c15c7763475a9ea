// A transfer driven to its end by a caller that may block: the command line
// over the real clock and its ports, a test over a virtual clock with the
// instrument in the same process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "midi/transfer.h"

namespace orvanel {

// What a blocking driver needs of the place it runs.
class Link {
 public:
  enum class Wake {
    Ready,        // the time came, or a message did
    Interrupted,  // Ctrl-C
    PortGone,     // an open port is no longer offered
  };
  // A whole message, when it came, and on which of the link's inputs,
  // numbered from 0 as the transfer numbers them.
  struct Arrival {
    std::vector<std::uint8_t> bytes;
    MidiTime at;
    std::size_t input = 0;
  };

  virtual ~Link() = default;
  virtual MidiTime Now() = 0;
  // Sleeps, never spinning, until `until`, a message came in, Ctrl-C or a
  // port has gone, whichever is first.
  virtual Wake Wait(MidiTime until) = 0;
  // What came in since the last call, in the order it came.
  virtual std::vector<Arrival> TakeArrived() = 0;
  // Hands `message` to output `output` at once; MidiError when it is
  // refused, PortGone when the output is no longer offered.
  virtual Wake Send(std::size_t output, std::span<const std::uint8_t> message) = 0;
};

// Runs `transfer` until it is done; `after_each` (if any) after every step,
// for what the caller shows meanwhile.
void Drive(Transfer& transfer, Link& link, const std::function<void()>& after_each = {});

}  // namespace orvanel
