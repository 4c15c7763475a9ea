#include "setup.h"

#include <fstream>
#include <sstream>
#include <windows.h>

#include "stand_in_files.h"

namespace orvanel::stand_in {
namespace {

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

Setup Read() {
  Setup setup;
  wchar_t folder[MAX_PATH];
  const DWORD size = GetEnvironmentVariableW(FolderVariable, folder, MAX_PATH);
  if (size == 0 || size >= MAX_PATH) return setup;
  std::ifstream file((std::wstring(folder) + L"\\" + SetupFile).c_str());
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string first, kind;
    words >> first;
    if (first == "output" || first == "input") {
      std::string name;
      std::getline(words >> std::ws, name);
      PortSetup port;
      port.name = Wide(name);
      (first == "output" ? setup.outputs : setup.inputs).push_back(port);
      continue;
    }
    std::size_t number = 0;
    words >> kind >> number;
    std::vector<PortSetup>& ports = kind == "output" ? setup.outputs : setup.inputs;
    if (number == 0 || number > ports.size()) continue;
    if (first == "busy") ports[number - 1].busy = true;
    std::string after;
    std::size_t count = 0;
    if (first == "unplug" && words >> after >> count) ports[number - 1].unplug_after = count;
  }
  return setup;
}

}  // namespace

const Setup& TheSetup() {
  static const Setup setup = Read();
  return setup;
}

}  // namespace orvanel::stand_in
