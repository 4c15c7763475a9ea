// What the test of the way to the JD-800 found, line by line, in the same
// words wherever it runs: the command line prints them, the page shows them.
// How it ended is said with the other transfers' endings, in
// midi/transfer_words; a front end adds only its own hints (the --device-id
// to give, the unit field set).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "midi/doctor.h"
#include "midi/transfer_words.h"

namespace orvanel {

// "12 ms", "1.5 s": how long an answer took, for people.
std::string AnswerTimeText(MidiTime time);

// What `doctor` found, as far as it went, in the front end's `words` (its
// name, and its way of sending again what did not take):
//   "JACK JD-800:in reaches a JD-800 at unit 20; it answers on JACK
//    JD-800:out in 12 ms."
//   "From the JD-800, SysEx is cut at 128 bytes: ..."
// Where nothing answered, the checks in order, and those it could rule out.
std::vector<std::string> DoctorLines(const Doctor& doctor, const FrontWords& words);

}  // namespace orvanel
