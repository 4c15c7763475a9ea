// Bytes and lists between the core and the page's scripts: Uint8Arrays and
// arrays in, copies out that outlive the core's memory, which may move as it
// grows.
#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvanel {

inline std::vector<std::uint8_t> BytesOf(const emscripten::val& array) {
  return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

inline emscripten::val ArrayOf(std::span<const std::uint8_t> bytes) {
  return emscripten::val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

inline emscripten::val TextsOf(std::span<const std::string> texts) {
  emscripten::val array = emscripten::val::array();
  for (const std::string& text : texts) array.call<void>("push", text);
  return array;
}

}  // namespace orvanel
