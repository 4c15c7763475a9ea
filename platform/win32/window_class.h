// The window classes of our own (the form, the picture control): each window
// belongs to its peer, which handles its messages.
#pragma once

#include <exception>
#include <windows.h>

#include "forms/application.h"

namespace orvanel {

// A class's procedure: the peer, handed over at the window's creation, gets
// every message in its Message; an error escaping one goes to the error
// display, never back into Windows. Until CreateWindowExW returns, the peer
// does not know its window yet, and the system's defaults answer.
template <typename Peer>
LRESULT CALLBACK PeerWindowProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
  }
  auto* peer = reinterpret_cast<Peer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (peer == nullptr || peer->hwnd != hwnd) return DefWindowProcW(hwnd, message, w, l);
  try {
    return peer->Message(message, w, l);
  } catch (const std::exception& error) {
    Application->HandleException(error);
    return 0;
  }
}

struct WindowClass {
  const wchar_t* name;
  WNDPROC procedure;
  UINT style = 0;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;  // none: the window sets the pointer itself
  HBRUSH background = nullptr;
};

// Registers `window_class` for this program; call it once.
ATOM RegisterWindowClass(const WindowClass& window_class);

}  // namespace orvanel
