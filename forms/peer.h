// What the platform draws or runs (the application, a form, a control) has a
// Peer: its native side, which each backend (platform/qt, platform/win32)
// defines, makes and destroys. forms/ holds it without knowing it, and hands
// it back to the backend's calls declared beside each class.
#pragma once

#include <memory>
#include <utility>

namespace orvanel {

// Comes with its own way to be destroyed: only the backend knows what the
// Peer is.
template <typename Peer>
using PeerPointer = std::unique_ptr<Peer, void (*)(Peer*)>;

// For the backend, where the Peer is whole.
template <typename Peer, typename... Arguments>
PeerPointer<Peer> NewPeer(Arguments&&... arguments) {
  return {new Peer(std::forward<Arguments>(arguments)...), [](Peer* peer) { delete peer; }};
}

}  // namespace orvanel
