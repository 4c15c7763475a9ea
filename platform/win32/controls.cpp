/*
 * Creates the Win32 child windows behind buttons, labels and images. Images get a window class of
 * their own that receives double clicks. An image whose bitmap loads is listed in the form peer's
 * pictures and is removed from that list when its peer is destroyed. The image window paints
 * nothing itself and turns a press followed by a release inside it into a Click.
 */
#include "forms/controls.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/form.h"
#include "platform/win32/peers.h"
#include "platform/win32/window_class.h"

namespace orvanel {
namespace {

constexpr wchar_t ImageClass[] = L"TImage";

void RegisterImageClass() {
  // The static local registers the class only on the first image peer's construction.
  static const ATOM atom = RegisterWindowClass(
      {.name = ImageClass, .procedure = PeerWindowProcedure<TImage::Peer>, .style = CS_DBLCLKS});
  (void)atom;
}

}  // namespace

TButton::Peer::Peer(const TButton& button) {
  // BS_NOTIFY: the form hears when the focus comes, to move the default frame.
  hwnd = CreateControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, button.Form(), button.Description());
}

PeerPointer<TButton::Peer> MakePeer(TButton& button) { return NewPeer<TButton::Peer>(button); }

void NativeSetFocus(TButton::Peer& peer) { SetFocus(peer.hwnd); }

void NativeSetDefault(TButton::Peer& peer, bool is_default) {
  // BS_NOTIFY is part of the new style, so focus notifications continue after the default frame
  // moves; TRUE redraws the button.
  SendMessageW(peer.hwnd, BM_SETSTYLE, (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
}

TLabel::Peer::Peer(const TLabel& label) {
  hwnd = CreateControl(L"STATIC", SS_LEFT | SS_NOPREFIX, label.Form(), label.Description());
}

PeerPointer<TLabel::Peer> MakePeer(TLabel& label) { return NewPeer<TLabel::Peer>(label); }

TImage::Peer::Peer(TImage& owner) : image(owner) {
  RegisterImageClass();
  const TControlDescription& description = image.Description();
  hwnd = CreateControl(ImageClass, 0, image.Form(), description, this);
  if (!description.Picture.empty()) {
    picture = LoadResourceBitmap(description.Picture);
    // Only an image whose bitmap loaded is listed.
    if (picture.info != nullptr) image.Form().NativePeer().pictures.push_back(&image);
  }
}

// std::erase removes every entry for this image and does nothing when it was never listed.
TImage::Peer::~Peer() { std::erase(image.Form().NativePeer().pictures, &image); }

LRESULT TImage::Peer::Message(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_LBUTTONDOWN:
      pressed = true;
      SetCapture(hwnd);  // so that the release comes here wherever it happens
      return 0;
    case WM_LBUTTONUP: {
      // The flag is copied before it is cleared, so any release ends the press.
      const bool pressed_inside = pressed;
      pressed = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      RECT area;
      GetClientRect(hwnd, &area);
      // The cast through short keeps a release left of or above the control negative under
      // capture, for example 0xFFFB as -5, so PtInRect rejects it.
      const POINT at{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
      if (pressed_inside && PtInRect(&area, at)) image.Click();
      return 0;
    }
    case WM_LBUTTONDBLCLK:  // the second press of a double click is no press
    // Losing the capture cancels a press that is in progress.
    case WM_CAPTURECHANGED:
      pressed = false;
      return 0;
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, image.Description().Cursor == TCursor::crHandPoint ? IDC_HAND : IDC_ARROW));
      // TRUE stops the default handling from setting another cursor.
      return TRUE;
    case WM_ERASEBKGND:  // nothing of its own: the form's picture shows through
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(hwnd, &paint);
      EndPaint(hwnd, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, w, l);
  }
}

PeerPointer<TImage::Peer> MakePeer(TImage& image) { return NewPeer<TImage::Peer>(image); }

}  // namespace orvanel
