// The instruments of a process: the scripted one at every port, and the
// JD-800 of the setup at its two, each hearing and playing as if alone.
#include "instrument.h"

namespace orvanel::stand_in {
namespace {

class Instruments : public Instrument {
 public:
  Instruments() {
    for (Instrument* instrument : {&ScriptedInstrument(), Jd800Instrument()}) {
      if (instrument != nullptr) all_.push_back(instrument);
    }
  }

  void Heard(std::size_t output, Microseconds handed, Microseconds done,
             std::span<const std::uint8_t> message) override {
    for (Instrument* instrument : all_) instrument->Heard(output, handed, done, message);
  }
  void Listening(std::size_t input, InputWire& wire) override {
    for (Instrument* instrument : all_) instrument->Listening(input, wire);
  }
  void Closing(std::size_t input) override {
    for (Instrument* instrument : all_) instrument->Closing(input);
  }

 private:
  std::vector<Instrument*> all_;
};

}  // namespace

Instrument& TheInstrument() {
  static Instruments instruments;
  return instruments;
}

}  // namespace orvanel::stand_in
