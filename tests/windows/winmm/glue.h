// What the stand-in's ports share: the lock over them all, the program's
// callbacks as a driver calls them, and the ports that Windows lists now.
#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "record.h"
#include "setup.h"

namespace orvanel::stand_in {

inline constexpr Microseconds WireTimePerByte{320};

// Guards every port and header of the process.
extern std::mutex state;

// Windows allows a driver's callback a handful of calls; of WinMM's, only
// sending. True, and a fault recorded, for any other made inside one.
bool Forbidden(const char* call);

// The program's callback, as midi...Open was given it.
struct Callback {
  DWORD type;
  DWORD_PTR target;
  DWORD_PTR instance;

  // `handle` as a number: the program's to compare, perhaps after the port
  // behind it is gone.
  void Call(std::uintptr_t handle, UINT message, DWORD_PTR param1, DWORD_PTR param2) const;
};
// Nothing for a kind of callback that the stand-in does not make.
std::optional<Callback> CallbackOf(DWORD_PTR target, DWORD_PTR instance, DWORD flags);

enum Kind { OutputKind, InputKind };
const char* KindName(Kind kind);
const std::vector<PortSetup>& Ports(Kind kind);
// The numbers (from 1) of the ports that Windows lists now, by device ID.
std::vector<std::size_t> Listed(Kind kind);
// Takes port `number` out of the list for good; under the lock.
void Unplug(Kind kind, std::size_t number);
bool Unplugged(Kind kind, std::size_t number);  // under the lock

}  // namespace orvanel::stand_in
