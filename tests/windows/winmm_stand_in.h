// The stand-in winmm.dll from a test's side: a folder of its own with the
// setup, named to the programs that the test starts, which load the stand-in
// in place of Windows' winmm.dll; what an input is to play; the record of
// what happened at the ports, read back; and the memory of the JD-800 that
// the setup may put behind two ports, before a run and after.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

#include "support/temp_folder.h"
#include "support/virtual_jd800.h"
#include "winmm/stand_in_files.h"

namespace orvanel::testing {

class WinmmStandIn {
 public:
  using Microseconds = std::chrono::microseconds;
  struct Heard {
    Microseconds handed;  // when the program gave it to the driver
    Microseconds done;    // when its last byte left
    std::vector<std::uint8_t> bytes;
  };

  // `setup` as winmm/stand_in_files.h reads it, one line each.
  explicit WinmmStandIn(const std::vector<std::string>& setup) : saved_folder_(Variable(stand_in::FolderVariable)) {
    // Wine reads it from the environment that the test was started with:
    // the programs then load the winmm.dll of system32, the stand-in.
    EXPECT_NE(Variable(L"WINEDLLOVERRIDES").find(L"winmm=n"), std::wstring::npos)
        << "WINEDLLOVERRIDES has no winmm=n: the programs would load Wine's own winmm.dll";
    std::ofstream file(folder_.Path() / stand_in::SetupFile);
    for (const std::string& line : setup) file << line << "\n";
    SetEnvironmentVariableW(stand_in::FolderVariable, folder_.Path().c_str());
  }
  ~WinmmStandIn() {
    SetEnvironmentVariableW(stand_in::FolderVariable, saved_folder_.empty() ? nullptr : saved_folder_.c_str());
  }
  WinmmStandIn(const WinmmStandIn&) = delete;
  WinmmStandIn& operator=(const WinmmStandIn&) = delete;

  // Input N plays `lines` once it is started: "data F0 ... F7", "error 3C",
  // each made by Line.
  void Play(std::size_t input, const std::vector<std::string>& lines) const {
    std::ofstream file(folder_.Path() / (stand_in::PlayFilePrefix + std::to_wstring(input) + L".txt"));
    for (const std::string& line : lines) file << line << "\n";
  }
  static std::string Line(const std::string& delivery, const std::vector<std::uint8_t>& message) {
    return delivery + " " + Hex(message);
  }

  // Each record line without its time, in order.
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const std::string& line : Lines()) events.push_back(line.substr(line.find(' ') + 1));
    return events;
  }
  // The events that begin with `start`.
  std::vector<std::string> Events(const std::string& start) const {
    std::vector<std::string> found;
    for (const std::string& event : Events()) {
      if (event.starts_with(start)) found.push_back(event);
    }
    return found;
  }
  bool WaitFor(const std::string& start, std::chrono::seconds timeout) const {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (Events(start).empty()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // What output N carried, in order.
  std::vector<Heard> HeardOn(std::size_t output) const {
    const std::string prefix = "heard output " + std::to_string(output) + " ";
    std::vector<Heard> heard;
    for (const std::string& line : Lines()) {
      std::istringstream words(line);
      long long handed = 0, done = 0;
      std::string event;
      words >> handed;
      std::getline(words >> std::ws, event);
      if (!event.starts_with(prefix)) continue;
      std::istringstream rest(event.substr(prefix.size()));
      rest >> done;
      Heard message{Microseconds(handed), Microseconds(done), {}};
      unsigned byte = 0;
      while (rest >> std::hex >> byte) message.bytes.push_back(static_cast<std::uint8_t>(byte));
      heard.push_back(std::move(message));
    }
    return heard;
  }
  std::size_t WaitForHeard(std::size_t output, std::size_t count, std::chrono::seconds timeout) const {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (HeardOn(output).size() < count && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return HeardOn(output).size();
  }

  // The programs used WinMM as Windows wants it, and each port they opened
  // they closed.
  void ExpectUsedWell() const {
    for (const std::string& fault : Events("fault ")) ADD_FAILURE() << fault;
    for (const std::string& lost : Events("lost ")) ADD_FAILURE() << lost << " (no buffer queued)";
    EXPECT_EQ(Events("open ").size(), Events("close ").size());
    EXPECT_TRUE(Events("reset output").empty()) << "a header was never given back";
  }

  // The JD-800 holds `bytes` from `address` on, as its owner left it, when
  // the next program starts.
  void Jd800Load(std::uint32_t address, std::span<const std::uint8_t> bytes) const {
    VirtualJd800 jd800 = Jd800();
    jd800.Load(address, bytes);
    const std::vector<std::uint8_t> memory = jd800.Memory();
    std::ofstream file(folder_.Path() / stand_in::Jd800MemoryFile, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
    file.close();
    EXPECT_TRUE(file) << "the JD-800's memory is not written";
  }
  // What it holds now, from `address` on, once the programs have ended.
  std::vector<std::uint8_t> Jd800Read(std::uint32_t address, std::uint32_t size) const {
    return Jd800().Read(address, size);
  }

 private:
  static std::wstring Variable(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD size = GetEnvironmentVariableW(name, value, 1024);
    return size == 0 || size >= 1024 ? std::wstring() : std::wstring(value, size);
  }
  static std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[4];
    for (const std::uint8_t byte : bytes) {
      std::snprintf(digits, sizeof digits, "%02X", byte);
      if (!text.empty()) text += ' ';
      text += digits;
    }
    return text;
  }
  // As the stand-in left it; new from the shop before it has taken anything.
  VirtualJd800 Jd800() const {
    VirtualJd800 jd800;
    std::ifstream file(folder_.Path() / stand_in::Jd800MemoryFile, std::ios::binary);
    if (!file) return jd800;
    const std::vector<std::uint8_t> memory{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(jd800.Restore(memory)) << "the JD-800's memory file holds " << memory.size() << " bytes";
    return jd800;
  }
  std::vector<std::string> Lines() const {
    std::ifstream file(folder_.Path() / stand_in::RecordFile);
    std::vector<std::string> lines;
    std::string line;
    // A line that another process is still writing waits for the next look.
    while (std::getline(file, line)) {
      if (!file.eof()) lines.push_back(line);
    }
    return lines;
  }

  TempFolder folder_;
  std::wstring saved_folder_;
};

}  // namespace orvanel::testing
