/*
 * Reads the test's setup file into a Setup: output and input ports in the order they are named,
 * plus an optional JD-800 behind one of each. Read goes line by line. An output or input line adds
 * a port, busy and unplug lines mark a port already added by its number from 1, and a jd800 line
 * goes to ReadJd800. TheSetup reads the file once per process and keeps the result. FolderFile
 * builds paths in the folder that the environment variable names.
 */
#include "setup.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "stand_in_files.h"

namespace orvanel::stand_in {
namespace {

std::wstring Wide(const std::string& utf8) {
  // UTF-8 never needs more UTF-16 units than it has bytes, so the buffer is sized to the byte
  // count and then cut to what MultiByteToWideChar wrote; on failure it writes 0, which leaves an
  // empty name.
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                           wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

// "output N input M", and "unit U", "protect", "lose K" (the Kth DT1
// message lost on the way to it) or "cut N" (SysEx cut at N bytes either way)
// as the line has them.
std::optional<Jd800Setup> ReadJd800(std::istringstream& words) {
  Jd800Setup jd800;
  std::string word;
  while (words >> word) {
    std::size_t number = 0;
    if (word == "protect") {
      jd800.instrument.memory_protect = true;
    } else if (!(words >> number)) {
      return std::nullopt;
    } else if (word == "output") {
      jd800.output = number;
    } else if (word == "input") {
      jd800.input = number;
    } else if (word == "unit") {
      // Unit numbers count from 17, so unit 17 gives DeviceId and unit 18 gives DeviceId + 1.
      jd800.instrument.device = static_cast<std::uint8_t>(DeviceId + number - 17);
    } else if (word == "lose") {
      jd800.faults.drop_out = {number};
    } else if (word == "cut") {
      jd800.faults.cut_at = number;
    }
  }
  return jd800;
}

Setup Read() {
  Setup setup;
  const std::wstring path = FolderFile(SetupFile);
  if (path.empty()) return setup;
  std::ifstream file(path.c_str());
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string first, kind;
    words >> first;
    if (first == "jd800") {
      // A later jd800 line replaces an earlier one, and a malformed one clears it.
      setup.jd800 = ReadJd800(words);
      continue;
    }
    if (first == "output" || first == "input") {
      std::string name;
      std::getline(words >> std::ws, name);
      PortSetup port;
      port.name = Wide(name);
      (first == "output" ? setup.outputs : setup.inputs).push_back(port);
      continue;
    }
    std::size_t number = 0;
    // For busy, unplug and any unknown first word, the next two words are the kind and the number;
    // any kind other than output means an input.
    words >> kind >> number;
    std::vector<PortSetup>& ports = kind == "output" ? setup.outputs : setup.inputs;
    // A number that fails to parse stays 0 and is skipped, as is one beyond the ports named so
    // far, so these lines must follow the port lines they refer to.
    if (number == 0 || number > ports.size()) continue;
    if (first == "busy") ports[number - 1].busy = true;
    std::string after;
    std::size_t count = 0;
    // The word between the number and the count is read but not checked.
    if (first == "unplug" && words >> after >> count) ports[number - 1].unplug_after = count;
  }
  // A JD-800 needs both its ports.
  if (setup.jd800 && (setup.jd800->output == 0 || setup.jd800->output > setup.outputs.size() ||
                      setup.jd800->input == 0 || setup.jd800->input > setup.inputs.size())) {
    setup.jd800.reset();
  }
  return setup;
}

}  // namespace

const Setup& TheSetup() {
  static const Setup setup = Read();
  return setup;
}

std::wstring FolderFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const DWORD size = GetEnvironmentVariableW(FolderVariable, folder, MAX_PATH);
  if (size == 0 || size >= MAX_PATH) return {};
  return std::wstring(folder, size) + L"\\" + name;
}

}  // namespace orvanel::stand_in
