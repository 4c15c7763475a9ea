// orvanel-bank doctor: finds the JD-800 and tests the way to it, in one
// step (midi/doctor): which output and input reach it and its unit, how soon
// it answers, whether SysEx goes through whole both ways, and an echo; where
// nothing answers, what to look at, and what it could rule out. It prints
// the --device-id that the other commands need.
#include "midi/doctor.h"

#include <iostream>
#include <string>
#include <vector>

#include "bank/addresses.h"
#include "bank/words.h"
#include "cli/command.h"
#include "cli/instrument_ports.h"
#include "cli/options.h"
#include "cli/transfers.h"
#include "midi/doctor_words.h"
#include "midi/transfer_words.h"

namespace orvanel {
namespace {

constexpr Option DoctorPortOption{"--port", "P", "a port's number in orvanel-bank ports, or a part of its name",
                                  "the MIDI output to test: its number in orvanel-bank ports, or a part of its "
                                  "name (default: each in turn, until a JD-800 answers)"};
constexpr Option DoctorInPortOption{"--in-port", "P", "a port's number in orvanel-bank ports, or a part of its name",
                                    "the MIDI input to listen on (default: every one)"};
constexpr const Option* Options[] = {&DoctorPortOption, &DoctorInPortOption};

// What the other commands need to reach the JD-800 found, in their options.
void SayHowToReach(const Doctor& doctor, const MidiPorts& outputs, const MidiPorts& inputs) {
  const DoctorFindings& found = doctor.Findings();
  const DoctorPorts& ports = doctor.Settings().ports;
  const unsigned unit = UnitNumber(found.device);
  if (unit == UnitNumber(DeviceId)) {
    std::cout << "Its unit is 17, as orvanel-bank takes it to be: no --device-id is needed.\n";
  } else {
    std::cout << "Its unit is " << unit << ": give send, undo, audition and receive --request --device-id " << unit
              << ".\n";
  }
  if (outputs.Ports().size() > 1 || inputs.Ports().size() > 1) {
    std::cout << "Where orvanel-bank asks for ports, its output is " << ports.outputs[*found.output]
              << " and its input " << ports.inputs[*found.input] << ".\n";
  }
}

int Run(const Arguments& arguments, Session& session) {
  MidiPorts outputs(session.Midi(), PortKind::Output);
  MidiPorts inputs(session.Midi(), PortKind::Input);
  PortsToOpen open{.outputs = &outputs,
                   .output = PortsToTry(outputs, arguments.Value(DoctorPortOption), session),
                   .inputs = &inputs,
                   .input = PortsToTry(inputs, arguments.Value(DoctorInPortOption), session),
                   .own_name = "doctor",
                   .open_what_opens = true};
  const std::unique_ptr<PortLink> link = session.Connect(open);

  // The ports that opened, as the link numbers them.
  DoctorSettings settings;
  const auto opened = [&](const std::vector<MidiPort>& tried, PortKind kind, std::vector<std::string>& names) {
    for (const MidiPort& port : tried) {
      bool left_out = false;
      for (const UnopenedPort& unopened : link->Unopened()) {
        left_out = left_out ||
                   (unopened.kind == kind && unopened.port.system == port.system && unopened.port.name == port.name);
      }
      if (!left_out) names.push_back(PortText(port));
    }
  };
  opened(open.output, PortKind::Output, settings.ports.outputs);
  opened(open.input, PortKind::Input, settings.ports.inputs);
  for (const UnopenedPort& unopened : link->Unopened()) {
    if (unopened.in_use) {
      settings.ports.in_use.push_back(PortText(unopened.port));
    } else {
      Note(unopened.why);
    }
  }
  std::cerr << "Testing the way to the JD-800: asking through " << Plural(settings.ports.outputs.size(), "output")
            << ", listening on " << Plural(settings.ports.inputs.size(), "input") << " (Ctrl-C stops).\n";

  Doctor doctor(settings);
  RunListening(doctor, *link, session, [&] { return ProgressText(doctor); });
  for (const std::string& line : DoctorLines(doctor, CommandLineWords)) std::cout << line << "\n";
  if (doctor.Findings().output) SayHowToReach(doctor, outputs, inputs);
  const std::string ended = EndText(doctor, CommandLineWords, "the MIDI interface");
  if (doctor.Ending() != Outcome::Done) throw FaultError(ended);
  std::cout << ended << "\n";
  return ExitOk;
}

}  // namespace

extern const Command DoctorCommand{
    "doctor",
    "finds the JD-800, its ports and its unit, and tests whether SysEx goes through whole both ways",
    "[--port P] [--in-port P]",
    Options,
    {0, 0, "takes no arguments"},
    true,
    Run};

}  // namespace orvanel
