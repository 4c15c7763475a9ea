// Transfers as the command line runs them: driven over the session's link to
// the end, with a progress line for a person at the terminal, what happens
// said as it happens, and how they ended in the command line's words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cli/session.h"
#include "midi/asker.h"
#include "midi/dump_receiver.h"
#include "midi/send_job.h"
#include "midi/transfer_words.h"

namespace orvanel {

// The command line's own words as a transfer ends: the user stops it with
// Ctrl-C, and sends again what did not take with --retry.
inline constexpr FrontWords CommandLineWords{"stopped by Ctrl-C", "", "--retry"};

// Runs `job` to its end: "sent 96 messages (25536 bytes) to PORT" once the
// messages went, each part's verdict once read back, a note before a part
// goes once more; then the verdict, or a fault that says how it ended.
// `retry_hint`: a verdict that a retry could mend says --retry.
void RunSendJob(SendJob& job, PortLink& link, const MidiPort& output, Session& session, bool retry_hint);

// Runs `transfer` to its end, showing `progress` meanwhile.
void RunListening(Transfer& transfer, PortLink& link, Session& session, const std::function<std::string()>& progress);

}  // namespace orvanel
