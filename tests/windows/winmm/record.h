// The stand-in's record: lines appended to the folder's record file, whole,
// from any thread and any process.
#pragma once

#include <chrono>
#include <string>

namespace orvanel::stand_in {

using Microseconds = std::chrono::microseconds;

// The steady clock that every process of the machine shares.
Microseconds Now();

// "TIME text\n" at the time `at`, or now.
void Record(const std::string& text);
void RecordAt(Microseconds at, const std::string& text);

}  // namespace orvanel::stand_in
