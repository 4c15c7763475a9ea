/*
 * Runs the Win32 message loop until it ends and names the program from the path of its own
 * executable.
 */
#include "forms/application.h"

#include "platform/win32/application_title.h"
#include "platform/win32/peers.h"

namespace orvanel {

// Windows names the program itself (Title).
PeerPointer<TApplication::Peer> MakePeer(char* /*program_name*/) { return NewPeer<TApplication::Peer>(); }

int NativeRun() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) HandleMessage(message);
  // GetMessageW returns 0 on WM_QUIT and -1 on failure; only a WM_QUIT supplies the exit code.
  return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}

std::string NativeTitle() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A full buffer means the path may be cut short, so the size doubles, 260 to 520, and the call
    // repeats.
    if (size < path.size()) {
      path.resize(size);
      return ApplicationTitle(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace orvanel
