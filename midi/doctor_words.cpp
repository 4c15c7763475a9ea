/*
 * Turns a Doctor's findings into lines of text for the user. With no output found it gives the
 * no-answer advice, and only where the test ended as NoAnswer. Where an output was found it says
 * where the JD-800 answers. Only for a test that ended Done or Flawed past finding does it add, in
 * order, what came from it, what went to it, echoes, the temporary patch's state and remedies.
 * FrontWords gives the program's name and what its retry is called.
 */
#include "midi/doctor_words.h"

#include <cstdio>
#include <initializer_list>

#include "bank/addresses.h"
#include "bank/patch_name.h"
#include "bank/words.h"
#include "midi/asker.h"
#include "midi/send_job.h"

namespace orvanel {
namespace {

// A DT1 message's header, checksum and F7, as the test counts them.
constexpr std::size_t Framing = 10;

std::vector<std::string> Named(std::span<const std::string> names, std::span<const std::size_t> which) {
  std::vector<std::string> named;
  // An index past the known names is said as "input N", counting from 1.
  for (const std::size_t k : which) named.push_back(k < names.size() ? names[k] : "input " + std::to_string(k + 1));
  return named;
}

// The pieces one after the other: g++ 12 warns wrongly of overflow where
// long texts are added to strings.
std::string Line(std::initializer_list<std::string_view> pieces) {
  // Joins the pieces in the order given.
  std::string line;
  for (const std::string_view piece : pieces) line.append(piece);
  return line;
}

std::string SecondsOf(MidiTime time) {
  // Truncates to whole seconds, so 4.9 s is said as "4 s".
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(time).count()) + " s";
}

// Where it answered: who, where, how soon; others too; slowness.
void SayFound(const Doctor& doctor, const FrontWords& words, std::vector<std::string>& lines) {
  const DoctorFindings& f = doctor.Findings();
  const DoctorPorts& ports = doctor.Settings().ports;
  // Found sets output and input together, so both hold here.
  lines.push_back(ports.outputs[*f.output] + " reaches a JD-800 at unit " + std::to_string(UnitNumber(f.device)) +
                  "; it answers on " + ports.inputs[*f.input] + " in " + AnswerTimeText(f.answer_time) + ".");
  if (!f.other_inputs.empty()) {
    lines.emplace_back("Its answer came on " + Listed(Named(ports.inputs, f.other_inputs)) + " too.");
  }
  if (!f.other_units.empty()) {
    std::vector<std::string> units;
    for (const std::uint8_t device : f.other_units) units.push_back(std::to_string(UnitNumber(device)));
    lines.push_back(std::string(units.size() == 1 ? "Unit " : "Units ") + Listed(units) +
                    " answered too: more than one JD-800 is on the cables, and unit " +
                    std::to_string(UnitNumber(f.device)) + " is the one tested.");
  }
  const std::string holding =
      "something between holds messages back: a MIDI merger or patch bay, a busy USB hub, a program passing them on.";
  // Only one of these is said. Beyond AnswerQuiet it is too slow for the program; between
  // SlowAnswer and AnswerQuiet it is merely slow.
  if (f.answer_time > AnswerQuiet) {
    lines.push_back(Line({"It answers too slowly for ", words.program, ", which waits "}) + SecondsOf(AnswerQuiet) +
                    " for an answer: a JD-800 answers within milliseconds, so " + holding);
  } else if (f.answer_time > SlowAnswer) {
    lines.emplace_back("It answers slowly: a JD-800 answers within milliseconds, so " + holding);
  }
}

void SayFromIt(const DoctorFindings& f, std::vector<std::string>& lines) {
  const std::string from = "From the JD-800, ";
  if (f.cut_in) {
    const std::size_t cut = *f.cut_in;
    // The part size given is the cut less framing, at least 1, matching how the test asked again:
    // a cut at 100 gives parts of 90.
    lines.push_back(from + "SysEx is cut at " + std::to_string(cut) +
                    " bytes: its longer messages came as their first " + std::to_string(cut) + " bytes alone" +
                    (f.read ? "; asked for in parts of " + std::to_string(cut > Framing ? cut - Framing : 1) +
                                  " bytes, the temporary patch came whole."
                            : "."));
  }
  if (f.joined_in != 0) {
    lines.push_back(Line({from, "messages come joined: of its answers' messages, ", std::to_string(f.joined_in),
                          f.joined_in == 1 ? " came" : " came each",
                          " joined to the one before it, which a transfer takes for a broken message."}));
  }
  if (f.lost_in != 0) {
    lines.push_back(from + "messages are lost on the way: " + Plural(f.lost_in, "part") +
                    " of its answers did not come" + (f.read ? ", and came when asked again." : "."));
  }
  // Without a whole read nothing was written, so this stands in place of saying the SysEx comes
  // whole.
  if (!f.read) {
    lines.emplace_back("The temporary patch did not come whole, asked " + std::to_string(TimesAsked) +
                       " times: nothing was written.");
  } else if (!f.cut_in && f.joined_in == 0 && f.lost_in == 0) {
    lines.push_back(from + "SysEx comes whole: the temporary patch came in its messages of up to " +
                    std::to_string(LongestMessage) + " bytes.");
  }
}

void SayToIt(const DoctorFindings& f, std::vector<std::string>& lines) {
  if (!f.write_tested) return;
  const std::string to = "To the JD-800, ";
  const std::string longest = std::to_string(LongestMessage);
  // In this order: took on the first send; took only when sent again; a largest size that took;
  // nothing took, even the shortest of 26 bytes.
  if (f.longest_took && !f.lost_out) {
    lines.push_back(to + "SysEx goes whole: a message of " + longest + " bytes took.");
  } else if (f.longest_took) {
    lines.push_back(to + "a message was lost on the way: the one of " + longest +
                    " bytes took only when sent once more.");
  } else if (f.took_up_to && *f.took_up_to != 0) {
    const std::size_t took = *f.took_up_to;
    // Sizing stops where the bounds meet, so one byte more was refused.
    lines.push_back(to + "SysEx is cut at " + std::to_string(took) + " bytes: a message of " + std::to_string(took) +
                    " bytes took, one of " + std::to_string(took + 1) + " did not.");
  } else if (f.took_up_to) {
    lines.push_back(to + "nothing written took, not even a message of " + std::to_string(PatchNameSize + Framing) +
                    " bytes.");
  }
}

// What to do about the faults of the interface found, in the order said.
void SayRemedies(const DoctorFindings& f, std::string_view retry, std::vector<std::string>& lines) {
  // A cut either way counts: cut answers, or writes that took only up to a size.
  const bool cut = f.cut_in || (f.took_up_to && !f.longest_took);
  if (cut) {
    lines.push_back(std::string("An interface that cuts SysEx cannot carry a bank: a send, a backup and an audition "
                                "take messages of ")
                        .append(std::to_string(LongestMessage))
                        .append(" bytes both ways. Use another MIDI interface, one that passes SysEx whole."));
  }
  if (f.joined_in != 0) {
    lines.push_back(
        "Its driver hands over messages that come back to back as one: install the interface's latest driver, or "
        "use another interface.");
  }
  if (f.lost_in != 0 || f.lost_out) {
    std::string line =
        "What is lost now and then is lost in a transfer too: a backup asks again for what does not come";
    // Where the front end names no retry, the clause about sending again is left out.
    if (!retry.empty()) line.append(", and ").append(retry).append(" sends again what did not take");
    lines.push_back(line.append(". A USB port of its own for the interface, or another interface, may help."));
  }
}

void SayEchoes(const Doctor& doctor, const FrontWords& words, std::vector<std::string>& lines) {
  const DoctorFindings& f = doctor.Findings();
  const DoctorPorts& ports = doctor.Settings().ports;
  // With an output found, only an echo on that way is said. With none found, every echo recorded
  // is said.
  if (f.output) {
    if (!f.EchoOnTheWay()) {
      lines.emplace_back("Nothing sent to the JD-800 came back: there is no MIDI thru loop.");
      return;
    }
    lines.push_back(Line({"What ", words.program, " sends comes back on ", ports.inputs[*f.input],
                          ": a MIDI thru loop, which a read-back cannot tell from the JD-800's answer. Switch off MIDI "
                          "thru (soft thru) in the interface's settings and in other programs, or take the JD-800's "
                          "MIDI THRU out of the loop."}));
    return;
  }
  for (const DoctorFindings::Echo& echo : f.echoes) {
    lines.push_back(
        Line({"What was sent through ", ports.outputs[echo.output], " came back on ", ports.inputs[echo.input],
              ": a port that passes on what it is sent, or a cable into that MIDI IN from the interface's "
              "own MIDI OUT or from the JD-800's MIDI THRU."}));
  }
}

void SayPatch(const DoctorFindings& f, std::vector<std::string>& lines) {
  // Nothing is said of the patch where it was never read, as nothing was written.
  if (!f.read) return;
  if (f.restored) {
    lines.emplace_back("The temporary patch is as it was read; nothing else was written.");
  } else if (f.marked) {
    lines.emplace_back(
        "The temporary patch did not read back as it was: its sound is as it was, but its name may be "
        "the test's; choose a patch on the JD-800 to be sure of it. Nothing else was written.");
  } else {
    lines.emplace_back(
        "The temporary patch did not read back as it was read: choose a patch on the JD-800 to be sure of "
        "it. Nothing else was written.");
  }
}

void SayNoAnswer(const Doctor& doctor, const FrontWords& words, std::vector<std::string>& lines) {
  const DoctorFindings& f = doctor.Findings();
  const DoctorPorts& ports = doctor.Settings().ports;
  // Three cases: no output opened, no input to hear on, or nobody answered within DoctorPatience.
  if (ports.outputs.empty()) {
    lines.emplace_back("No MIDI output could be opened to ask the JD-800 through.");
  } else if (ports.inputs.empty()) {
    lines.emplace_back("No JD-800 could answer: asked at every unit from 17 to 32 through " + Listed(ports.outputs) +
                       ", with no MIDI input open to hear it on.");
  } else {
    lines.emplace_back("No JD-800 answered: asked at every unit from 17 to 32 through " + Listed(ports.outputs) +
                       ", it was listened for " + SecondsOf(DoctorPatience) + " on " + Listed(ports.inputs) + ".");
  }
  SayEchoes(doctor, words, lines);
  for (const std::size_t input : f.heard) {
    // An index beyond the inputs listed is skipped.
    if (input >= ports.inputs.size()) continue;
    lines.emplace_back("Something comes on " + ports.inputs[input] +
                       (f.heard_real_time_only ? " (clock or active sensing, which a JD-800 that is on sends)" : "") +
                       ": a cable leads into it.");
  }
  lines.emplace_back("Look at these, in order:");
  lines.emplace_back("  1. the cable from the interface's MIDI OUT to the JD-800's MIDI IN");
  lines.emplace_back("  2. the cable from the JD-800's MIDI OUT to the interface's MIDI IN");
  lines.emplace_back("  3. Rx Exclusive, in the JD-800's MIDI settings: it must be on");
  lines.emplace_back("  4. the JD-800's unit number");
  lines.emplace_back("  5. another program holding a port");
  // Item 4 is always ruled out, since every unit was asked. Item 5 is ruled out only where no port
  // was held by another program.
  std::vector<std::string> ruled_out = {"4, as every unit from 17 to 32 was asked"};
  if (ports.in_use.empty()) {
    ruled_out.emplace_back("5, as every port opened");
  } else {
    lines.push_back(Line({Listed(ports.in_use), ports.in_use.size() == 1 ? " is" : " are",
                          " held by another program: close it (a sequencer, another librarian), then test again."}));
  }
  lines.push_back(Line({"Ruled out: ", Joined(ruled_out, "; "), "."}));
}

}  // namespace

std::string AnswerTimeText(MidiTime time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
  // Under a second it is said in whole milliseconds, otherwise in seconds to one decimal: 1500 ms
  // gives "1.5 s".
  if (ms < 1000) return std::to_string(ms) + " ms";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000);
  return text;
}

std::vector<std::string> DoctorLines(const Doctor& doctor, const FrontWords& words) {
  std::vector<std::string> lines;
  const DoctorFindings& f = doctor.Findings();
  if (!f.output) {
    if (doctor.Ending() == Outcome::NoAnswer) SayNoAnswer(doctor, words, lines);
    return lines;
  }
  SayFound(doctor, words, lines);
  // A test stopped half way says only what it found whole; its ending says
  // the rest.
  const bool whole = doctor.Ending() == Outcome::Done || doctor.Ending() == Outcome::Flawed;
  // A test stopped by the driver, or still finding, measured nothing past where it answers, so
  // only that is said.
  if (!whole || doctor.CurrentStage() == Doctor::Stage::Finding) return lines;
  SayFromIt(f, lines);
  SayToIt(f, lines);
  SayEchoes(doctor, words, lines);
  SayPatch(f, lines);
  SayRemedies(f, words.retry, lines);
  return lines;
}

}  // namespace orvanel
