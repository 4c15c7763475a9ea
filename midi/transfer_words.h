// What a transfer is said to have done, in the same words wherever it runs:
// the command line prints them, the browser shows them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "midi/dump_receiver.h"
#include "midi/send_job.h"

namespace orvanel {

// "96 messages (25536 bytes)"
std::string MessagesText(std::size_t messages, std::size_t bytes);

// How far a sending stopped short went: "3 of 96 messages (798 of 25536
// bytes); I11 - I12 went whole, I13 - I88 did not go".
std::string HowFarText(const PacedSender& sending);

// "I23  www.orvanel.org    taken"
std::string VerdictLine(const PartVerdict& verdict);

// "I12 did not take: sending it once more"
std::string ResendingText(const SendJob::News& resending);

// The verdict of a read-back that did not end with all taken; the command
// line adds how to retry.
//   "the JD-800 holds all that was sent: 64 patches"
//   "the JD-800 took none of it: is its memory protect off? It holds what it held before"
//   "1 patch of 64 patches did not take: I12"
std::string HeldAllText(const SendJob& job);
std::string TookNoneText(const SendJob& job);
std::string NotAllTookText(const SendJob& job);

// "the JD-800 did not answer: is Rx Exclusive on, and is its unit number 17?"
std::string NoAnswerText(std::uint8_t device);

// A transfer's progress for a person: "patch 23 of 64, 7.7 s left".
std::string ProgressText(const SendJob& job);
std::string ProgressText(const ReceivedDump& dump, std::span<const AddressRange> wanted);

}  // namespace orvanel
