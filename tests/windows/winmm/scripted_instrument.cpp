// The instrument that the tests script through files: it records every
// message it hears, and plays an input's file once the input is started.
#include <fstream>
#include <sstream>
#include <string>
#include <windows.h>

#include "instrument.h"
#include "stand_in_files.h"

namespace orvanel::stand_in {
namespace {

// Writes upper-case hex pairs joined by single spaces: {0xF0, 0x41} gives "F0 41", and an empty
// span gives an empty string.
std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += Digits[byte >> 4];
    text += Digits[byte & 15];
  }
  return text;
}

std::wstring Folder() {
  wchar_t folder[MAX_PATH];
  const DWORD size = GetEnvironmentVariableW(FolderVariable, folder, MAX_PATH);
  return size == 0 || size >= MAX_PATH ? std::wstring() : std::wstring(folder);
}

class Scripted : public Instrument {
 public:
  void Heard(std::size_t output, Microseconds handed, Microseconds done,
             std::span<const std::uint8_t> message) override {
    // The line's time is when the message was handed over, not now; the done time and the hex
    // bytes follow it, in the form that HeardOn parses back.
    RecordAt(handed, "heard output " + std::to_string(output) + " " + std::to_string(done.count()) + " " + Hex(message));
  }

  void Listening(std::size_t input, InputWire& wire) override {
    const std::wstring path = Folder() + L"\\" + PlayFilePrefix + std::to_wstring(input) + L".txt";
    std::ifstream file(path.c_str());
    std::string line;
    // Each line is a kind word followed by hex bytes; reading the bytes stops at the first word
    // that does not parse as hex.
    while (std::getline(file, line)) {
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      std::vector<std::uint8_t> message;
      unsigned byte = 0;
      while (words >> std::hex >> byte) message.push_back(static_cast<std::uint8_t>(byte));
      // A blank line, or a kind with no bytes after it, plays nothing.
      if (message.empty()) continue;
      // Any kind other than error or longerror, including a misspelt one, plays as Data.
      wire.Play(std::move(message), kind == "error"       ? Delivery::Error
                                    : kind == "longerror" ? Delivery::LongError
                                                          : Delivery::Data);
    }
  }

  void Closing(std::size_t) override {}
};

}  // namespace

// A single Scripted object, built on the first call, serves every caller in the process.
Instrument& ScriptedInstrument() {
  static Scripted instrument;
  return instrument;
}

}  // namespace orvanel::stand_in
