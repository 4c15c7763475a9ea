// The virtual JD-800 of tests/support, for the page's tests: the Web MIDI
// stand-in (midi_stand_in.mjs) hands it what the page sends, plays its
// answers back at the wire's pace, and lets the test set it up and read its
// memory. Built by the web stage beside the page, never part of it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <vector>

#include "support/virtual_jd800.h"
#include "web/js_values.h"

namespace orvanel::testing {
namespace {

using emscripten::val;

std::vector<std::size_t> CountsOf(const val& list) {
  if (list.isUndefined() || list.isNull()) return {};
  return emscripten::convertJSArrayToNumberVector<std::size_t>(list);
}

// {device, memoryProtect, loseDt1, loseAnswers}, each optional.
VirtualJd800* NewJd800(const val& setup) {
  VirtualJd800::Setup made;
  if (const val device = setup["device"]; !device.isUndefined()) made.device = device.as<std::uint8_t>();
  if (const val protect = setup["memoryProtect"]; !protect.isUndefined()) made.memory_protect = protect.as<bool>();
  made.lose_dt1 = CountsOf(setup["loseDt1"]);
  made.lose_answers = CountsOf(setup["loseAnswers"]);
  return new VirtualJd800(made);
}

val Receive(VirtualJd800& jd800, const val& message) {
  val answers = val::array();
  for (const VirtualJd800::Message& answer : jd800.Receive(BytesOf(message))) {
    answers.call<void>("push", ArrayOf(answer));
  }
  return answers;
}

val Read(const VirtualJd800& jd800, std::uint32_t address, std::uint32_t size) {
  return ArrayOf(jd800.Read(address, size));
}

void Load(VirtualJd800& jd800, std::uint32_t address, const val& bytes) { jd800.Load(address, BytesOf(bytes)); }

double Dt1Received(const VirtualJd800& jd800) { return static_cast<double>(jd800.Dt1Received()); }

}  // namespace
}  // namespace orvanel::testing

EMSCRIPTEN_BINDINGS(virtual_jd800) {
  using namespace orvanel::testing;
  emscripten::class_<VirtualJd800>("VirtualJd800")
      .constructor(&NewJd800, emscripten::allow_raw_pointers())
      .function("receive", &Receive)
      .function("read", &Read)
      .function("load", &Load)
      .function("dt1Received", &Dt1Received);
}
