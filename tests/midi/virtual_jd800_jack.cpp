// The tests' virtual JD-800 as a program of its own, on the JACK server that
// JACK_DEFAULT_SERVER names, to try the MIDI commands without the instrument:
//   virtual_jd800_jack [--unit N] [--protect] [FILE.syx]
// It holds what FILE writes to begin with, and runs until Ctrl-C.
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
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--protect") {
      setup.memory_protect = true;
    } else if (argument == "--unit" && i + 1 < argc) {
      const int unit = std::atoi(argv[++i]);
      if (unit < 17 || unit > 32) throw std::runtime_error("--unit takes 17 to 32");
      setup.device = static_cast<std::uint8_t>(DeviceId + unit - 17);
    } else if (file.empty() && !argument.starts_with("-")) {
      file = argument;
    } else {
      throw std::runtime_error("usage: virtual_jd800_jack [--unit N] [--protect] [FILE.syx]");
    }
  }
  // Ctrl-C is waited for, not handled: JACK's threads never see it.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  JackJd800 jd800("JD-800", setup);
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
            << (setup.memory_protect ? "on" : "off") << " (Ctrl-C ends it)\n";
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
