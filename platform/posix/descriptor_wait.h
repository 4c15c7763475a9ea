// The wait under Interrupts, for a descriptor of the system's own: standard
// input, while the terminal asks a question.
#pragma once

#include <optional>

#include "runtime/interrupts.h"

namespace orvanel {

// Sleeps until `fd` (unless -1) can be read, `deadline` (if any) has come, or
// Ctrl-C; an Interrupts must live.
Interrupts::Wake WaitForDescriptor(int fd, std::optional<Interrupts::Clock::time_point> deadline);

}  // namespace orvanel
