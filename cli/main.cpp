// orvanel-bank: makes banks from the command line and checks JD-800 SysEx
// files, with the same rules, generator and writer as the window; sends them
// to the instrument and takes its bank back over MIDI.
#include "cli/program.h"
#include "cli/system_session.h"
#include "runtime/command_line.h"

int main(int argc, char** argv) {
  orvanel::SystemSession session;
  return orvanel::RunProgram(orvanel::CommandLineArguments(argc, argv), session);
}
