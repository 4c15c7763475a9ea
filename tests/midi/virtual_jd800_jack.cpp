// The tests' virtual JD-800 as a program of its own, on the JACK server that
// JACK_DEFAULT_SERVER names, to try the MIDI commands without the instrument:
//   virtual_jd800_jack [--unit N] [--protect] [--rx-exclusive-off] [--slow MS]
//                      [--cut N] [--echo] [--merge] [FILE.syx]
// It holds what FILE writes to begin with, and runs until Ctrl-C. --slow has
// it begin each answer MS after the request; --cut, --echo and --merge set
// the interface between its ports and it to cut SysEx at N bytes, send back
// what it is sent, and join messages that come back to back.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bank/memory_areas.h"
#include "bank/sysex_check.h"
#include "midi/jack_jd800.h"
#include "support/temp_folder.h"

namespace orvanel::testing {
namespace {

int Run(int argc, char** argv) {
  VirtualJd800::Setup setup;
  VirtualInterface::Faults faults;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool valued = i + 1 < argc;
    if (argument == "--protect") {
      setup.memory_protect = true;
    } else if (argument == "--rx-exclusive-off") {
      setup.rx_exclusive = false;
    } else if (argument == "--echo") {
      faults.echo = true;
    } else if (argument == "--merge") {
      faults.merge = true;
    } else if (argument == "--unit" && valued) {
      const int unit = std::atoi(argv[++i]);
      if (unit < 17 || unit > 32) throw std::runtime_error("--unit takes 17 to 32");
      setup.device = static_cast<std::uint8_t>(DeviceId + unit - 17);
    } else if (argument == "--slow" && valued) {
      setup.answers_after = std::chrono::milliseconds(std::atoi(argv[++i]));
    } else if (argument == "--cut" && valued) {
      const int size = std::atoi(argv[++i]);
      if (size < 1) throw std::runtime_error("--cut takes a size in bytes");
      faults.cut_at = static_cast<std::size_t>(size);
    } else if (file.empty() && !argument.starts_with("-")) {
      file = argument;
    } else {
      throw std::runtime_error(
          "usage: virtual_jd800_jack [--unit N] [--protect] [--rx-exclusive-off] [--slow MS] [--cut N] [--echo] "
          "[--merge] [FILE.syx]");
    }
  }
  // Ctrl-C is waited for, not handled: JACK's threads never see it.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  JackJd800 jd800("JD-800", setup, faults);
  if (!file.empty()) {
    SysexCheck check(false);
    check.Feed(ReadBytes(file));
    check.Finish();
    for (const MemoryArea* area : {&TemporaryPatchArea, &InternalSpecialSetupArea, &InternalPatchesArea}) {
      if (!check.Memory().AllWritten(area->first, area->size)) continue;
      std::vector<std::uint8_t> bytes(area->size);
      check.Memory().CopyValues(area->first, bytes);
      jd800.Load(area->first, bytes);
    }
  }
  std::cerr << "JD-800 unit " << setup.device - DeviceId + 17 << " on JACK as JD-800:in and JD-800:out, memory protect "
            << (setup.memory_protect ? "on" : "off") << ", Rx Exclusive " << (setup.rx_exclusive ? "on" : "off")
            << (faults.cut_at ? ", SysEx cut at " + std::to_string(*faults.cut_at) + " bytes" : "")
            << (faults.echo ? ", with an echo" : "") << (faults.merge ? ", messages joined" : "")
            << " (Ctrl-C ends it)\n";
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}

}  // namespace
}  // namespace orvanel::testing

int main(int argc, char** argv) {
  try {
    return orvanel::testing::Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "virtual_jd800_jack: " << error.what() << "\n";
    return 2;
  }
}
