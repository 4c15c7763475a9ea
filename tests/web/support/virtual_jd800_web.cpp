// The virtual JD-800 and the virtual interface of tests/support, for the
// page's tests: the Web MIDI stand-in (midi_stand_in.mjs) hands the
// instrument what the page sends through the interface, plays its answers
// back at the wire's pace, and lets the test set both up and read the
// instrument's memory. Built by the web stage beside the page, never part of
// it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/virtual_interface.h"
#include "support/virtual_jd800.h"
#include "web/js_values.h"

namespace orvanel::testing {
namespace {

using emscripten::val;

std::vector<std::size_t> CountsOf(const val& list) {
  if (list.isUndefined() || list.isNull()) return {};
  return emscripten::convertJSArrayToNumberVector<std::size_t>(list);
}

// {device, memoryProtect, rxExclusive, answersAfterMs}, each optional.
VirtualJd800* NewJd800(const val& setup) {
  VirtualJd800::Setup made;
  if (const val device = setup["device"]; !device.isUndefined()) made.device = device.as<std::uint8_t>();
  if (const val protect = setup["memoryProtect"]; !protect.isUndefined()) made.memory_protect = protect.as<bool>();
  if (const val rx = setup["rxExclusive"]; !rx.isUndefined()) made.rx_exclusive = rx.as<bool>();
  if (const val after = setup["answersAfterMs"]; !after.isUndefined()) {
    made.answers_after = std::chrono::milliseconds(after.as<int>());
  }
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

double AnswersAfterMs(const VirtualJd800& jd800) { return static_cast<double>(jd800.AnswersAfter().count()) / 1000; }

// {cutAt, dropOut, dropIn, merge, echo, holdCut}, each optional.
VirtualInterface* NewInterface(const val& faults) {
  VirtualInterface::Faults made;
  if (const val cut = faults["cutAt"]; !cut.isUndefined()) made.cut_at = cut.as<std::size_t>();
  made.drop_out = CountsOf(faults["dropOut"]);
  made.drop_in = CountsOf(faults["dropIn"]);
  if (const val merge = faults["merge"]; !merge.isUndefined()) made.merge = merge.as<bool>();
  if (const val echo = faults["echo"]; !echo.isUndefined()) made.echo = echo.as<bool>();
  if (const val hold = faults["holdCut"]; !hold.isUndefined()) made.hold_cut = hold.as<bool>();
  return new VirtualInterface(made);
}

val OrNull(const std::optional<VirtualInterface::Message>& message) {
  return message ? ArrayOf(*message) : val::null();
}

val ToInstrument(VirtualInterface& interface, const val& message) {
  return OrNull(interface.ToInstrument(BytesOf(message)));
}

val Echo(const VirtualInterface& interface, const val& message) { return OrNull(interface.Echo(BytesOf(message))); }

// Each message that reaches the page, {bytes, last}: it comes as the
// instrument's message `last` of `messages` is over.
val ToProgram(VirtualInterface& interface, const val& messages) {
  std::vector<VirtualInterface::Message> sent;
  const auto count = messages["length"].as<std::size_t>();
  for (std::size_t k = 0; k < count; ++k) sent.push_back(BytesOf(messages[k]));
  val passed = val::array();
  for (const VirtualInterface::Passed& each : interface.ToProgram(sent)) {
    val one = val::object();
    one.set("bytes", ArrayOf(each.bytes));
    one.set("last", static_cast<double>(each.last));
    passed.call<void>("push", one);
  }
  return passed;
}

}  // namespace
}  // namespace orvanel::testing

EMSCRIPTEN_BINDINGS(virtual_jd800) {
  using namespace orvanel::testing;
  emscripten::class_<VirtualJd800>("VirtualJd800")
      .constructor(&NewJd800, emscripten::allow_raw_pointers())
      .function("receive", &Receive)
      .function("read", &Read)
      .function("load", &Load)
      .function("dt1Received", &Dt1Received)
      .function("answersAfterMs", &AnswersAfterMs);
  emscripten::class_<VirtualInterface>("VirtualInterface")
      .constructor(&NewInterface, emscripten::allow_raw_pointers())
      .function("toInstrument", &ToInstrument)
      .function("echo", &Echo)
      .function("toProgram", &ToProgram);
}
