// The JD-800 behind a pair of the stand-in's ports: testing::VirtualJd800,
// the instrument that the JACK tests meet too, hears what leaves its output
// and answers into its input's wire, which keeps the pace of its MIDI OUT;
// testing::VirtualInterface between them does what the setup has it do to
// messages.
// Each program loads a stand-in of its own, so the memory lives on in the
// folder, as an instrument's does between one program and the next.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "instrument.h"
#include "setup.h"
#include "stand_in_files.h"

namespace orvanel::stand_in {
namespace {

using testing::VirtualJd800;

class Jd800 : public Instrument {
 public:
  explicit Jd800(const Jd800Setup& setup)
      : setup_(setup), jd800_(setup.instrument), interface_(setup.faults), path_(FolderFile(Jd800MemoryFile)) {
    std::ifstream file(path_.c_str(), std::ios::binary);
    if (file) {
      const std::vector<std::uint8_t> memory{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
      if (!jd800_.Restore(memory)) {
        Record("fault the JD-800's memory file holds " + std::to_string(memory.size()) + " bytes");
      }
    }
    saved_ = jd800_.Memory();
  }

  void Heard(std::size_t output, Microseconds, Microseconds, std::span<const std::uint8_t> message) override {
    if (output != setup_.output) return;
    if (const auto echo = interface_.Echo(message); echo && wire_ != nullptr) wire_->Play(*echo, Delivery::Data);
    const std::optional<VirtualJd800::Message> passed = interface_.ToInstrument(message);
    if (!passed) return;
    const std::vector<VirtualJd800::Message> answers = jd800_.Receive(*passed);
    Save();
    if (wire_ == nullptr) return;  // its MIDI OUT leads nowhere that listens
    for (testing::VirtualInterface::Passed& answer : interface_.ToProgram(answers)) {
      wire_->Play(std::move(answer.bytes), Delivery::Data);
    }
  }

  void Listening(std::size_t input, InputWire& wire) override {
    if (input == setup_.input) wire_ = &wire;
  }

  void Closing(std::size_t input) override {
    if (input == setup_.input) wire_ = nullptr;
  }

 private:
  // Before the output gives the message back: once the program has seen its
  // last message go, the file holds all it did. Written beside and moved
  // over the old one, so that it is whole whenever it is read.
  void Save() {
    std::vector<std::uint8_t> memory = jd800_.Memory();
    if (memory == saved_) return;
    const std::wstring written = path_ + L".new";
    std::ofstream file(written.c_str(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
    file.close();
    if (!file || !MoveFileExW(written.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      Record("fault the JD-800's memory is not saved, error " + std::to_string(GetLastError()));
      return;
    }
    saved_ = std::move(memory);
  }

  Jd800Setup setup_;
  VirtualJd800 jd800_;
  testing::VirtualInterface interface_;
  std::wstring path_;
  std::vector<std::uint8_t> saved_;  // what the file holds
  InputWire* wire_ = nullptr;        // while the program listens
};

}  // namespace

Instrument* Jd800Instrument() {
  if (!TheSetup().jd800) return nullptr;
  static Jd800 instrument(*TheSetup().jd800);
  return &instrument;
}

}  // namespace orvanel::stand_in
