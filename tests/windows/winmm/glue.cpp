#include "glue.h"

namespace orvanel::stand_in {
namespace {

thread_local bool in_callback = false;
std::set<std::size_t> unplugged[2];  // by kind, under the lock

}  // namespace

std::mutex state;

bool Forbidden(const char* call) {
  if (!in_callback) return false;
  Record(std::string("fault ") + call + " inside a driver's callback");
  return true;
}

void Callback::Call(std::uintptr_t handle, UINT message, DWORD_PTR param1, DWORD_PTR param2) const {
  if (type == CALLBACK_EVENT) {
    SetEvent(reinterpret_cast<HANDLE>(target));
  } else if (type == CALLBACK_FUNCTION && target != 0) {
    in_callback = true;
    reinterpret_cast<LPDRVCALLBACK>(target)(reinterpret_cast<HDRVR>(handle), message, instance, param1, param2);
    in_callback = false;
  }
}

std::optional<Callback> CallbackOf(DWORD_PTR target, DWORD_PTR instance, DWORD flags) {
  const DWORD type = flags & CALLBACK_TYPEMASK;
  if (type != CALLBACK_NULL && type != CALLBACK_EVENT && type != CALLBACK_FUNCTION) return std::nullopt;
  return Callback{type, target, instance};
}

const char* KindName(Kind kind) { return kind == OutputKind ? "output" : "input"; }

const std::vector<PortSetup>& Ports(Kind kind) { return kind == OutputKind ? TheSetup().outputs : TheSetup().inputs; }

std::vector<std::size_t> Listed(Kind kind) {
  std::vector<std::size_t> numbers;
  const std::lock_guard lock(state);
  // Numbers run from 1, and a position in the result is a device ID: with three ports and port 2
  // unplugged, the result is {1, 3}, so device ID 1 means port 3.
  for (std::size_t number = 1; number <= Ports(kind).size(); ++number) {
    if (unplugged[kind].count(number) == 0) numbers.push_back(number);
  }
  return numbers;
}

void Unplug(Kind kind, std::size_t number) {
  unplugged[kind].insert(number);
  Record(std::string("unplugged ") + KindName(kind) + " " + std::to_string(number));
}

bool Unplugged(Kind kind, std::size_t number) { return unplugged[kind].count(number) != 0; }

}  // namespace orvanel::stand_in
