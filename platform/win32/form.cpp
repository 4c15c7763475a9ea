/*
 * Gives a form its Win32 window and routes messages between that window, its child controls and
 * the form. The peer makes a hidden, borderless window of its own class and a font for the
 * controls. Message paints the pictures beneath the controls, passes button clicks and focus to
 * the form, and keeps the focus on a button. HandleMessage gives keys meant for a form's buttons
 * to the form before they are translated. Closing hides the window, and closing the main form ends
 * the loop.
 */
#include "forms/form.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/controls.h"
#include "platform/win32/peers.h"
#include "platform/win32/utf16.h"
#include "platform/win32/window_class.h"

namespace orvanel {
namespace {

constexpr wchar_t FormClass[] = L"TForm";

// The peer of the form whose window is `hwnd`, if it is one.
TForm::Peer* FormPeerOf(HWND hwnd) {
  // Eight units hold "TForm" and its terminator; a longer class name is cut to seven units and so
  // never equals it.
  wchar_t name[8] = {};
  if (hwnd == nullptr || GetClassNameW(hwnd, name, 8) == 0 || std::wstring_view(name) != FormClass) return nullptr;
  return reinterpret_cast<TForm::Peer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

TKeyPress KeyPressOf(const MSG& message) {
  // For a system key, the message's own flags tell whether Alt was down; otherwise the key state
  // as of this message tells.
  const bool alt = message.message == WM_SYSKEYDOWN ? (HIWORD(message.lParam) & KF_ALTDOWN) != 0
                                                     : GetKeyState(VK_MENU) < 0;
  TKeyPress press{TKey::Other, 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, alt};
  switch (message.wParam) {
    case VK_TAB: press.key = TKey::Tab; break;
    case VK_LEFT: press.key = TKey::Left; break;
    case VK_RIGHT: press.key = TKey::Right; break;
    case VK_UP: press.key = TKey::Up; break;
    case VK_DOWN: press.key = TKey::Down; break;
    case VK_RETURN: press.key = TKey::Return; break;
    case VK_ESCAPE: press.key = TKey::Escape; break;
    default:
      // A letter's virtual-key code is its capital's code, so the letter is a capital whatever
      // Shift does.
      if (message.wParam >= 'A' && message.wParam <= 'Z') {
        press.key = TKey::Letter;
        press.letter = static_cast<char>(message.wParam);
      }
  }
  return press;
}

// The pictures of the form's picture controls, beneath every control.
void PaintPictures(const TForm::Peer& peer) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(peer.hwnd, &paint);
  for (const TImage* image : peer.pictures) {
    const TBounds& bounds = image->Description().Bounds;
    const ResourceBitmap& picture = image->NativePeer().picture;
    // Each picture is clipped to its bounds and drawn at its own size, with no stretching; the
    // saved state undoes the clip before the next picture.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, bounds.Left, bounds.Top, bounds.Left + bounds.Width, bounds.Top + bounds.Height);
    StretchDIBits(dc, bounds.Left, bounds.Top, picture.width, picture.height, 0, 0, picture.width, picture.height,
                  picture.bits, picture.info, DIB_RGB_COLORS, SRCCOPY);
    RestoreDC(dc, saved);
  }
  EndPaint(peer.hwnd, &paint);
}

void RegisterFormClass() {
  // Static, so the class is registered once for the process however many forms are made;
  // COLOR_BTNFACE + 1 is how a system colour is given as a class brush.
  static const ATOM atom = RegisterWindowClass({.name = FormClass,
                                                .procedure = PeerWindowProcedure<TForm::Peer>,
                                                .icon = LoadIconW(nullptr, IDI_APPLICATION),  // the stock icon
                                                .cursor = LoadCursorW(nullptr, IDC_ARROW),
                                                .background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
  (void)atom;
}

}  // namespace

// The window starts hidden at the screen's corner, frameless, so its size is the client size, with
// this peer as its creation parameter.
TForm::Peer::Peer(TForm& owner) : form(owner) {
  RegisterFormClass();
  const TFormDescription& description = form.Description();
  // A negative height asks for the letters' height, not the cell's.
  font = CreateFontW(-description.Font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     Utf16(description.Font.Name).c_str());
  // Borderless, yet in the taskbar, from where it can be minimised and closed.
  hwnd = CreateWindowExW(WS_EX_APPWINDOW, FormClass, Utf16(description.Caption).c_str(), WS_POPUP | WS_MINIMIZEBOX, 0,
                         0, description.ClientWidth, description.ClientHeight, nullptr, nullptr,
                         GetModuleHandleW(nullptr), this);
}

TForm::Peer::~Peer() {
  DestroyWindow(hwnd);
  DeleteObject(font);
}

LRESULT TForm::Peer::Message(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT:
      PaintPictures(*this);
      return 0;
    case WM_CTLCOLORSTATIC: {  // the label: black letters on whatever lies beneath
      const auto dc = reinterpret_cast<HDC>(w);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      // With no brush, the static's background is left unpainted, so the pictures show through.
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    case WM_COMMAND:
      // For a control's notice, lParam is the control's window; notices from anything but the
      // form's buttons go on to the default procedure.
      if (TButton* button = ButtonOf(reinterpret_cast<HWND>(l))) {
        if (HIWORD(w) == BN_CLICKED) button->Click();
        if (HIWORD(w) == BN_SETFOCUS) {
          focused = button;
          form.ButtonFocused(*button);
        }
        return 0;
      }
      break;
    case WM_ACTIVATE:  // the focus goes back to its button, never to the form
      // Only when a window is activated and not minimised; returning without the default procedure
      // keeps Windows from giving the focus to the form's own window.
      if (LOWORD(w) != WA_INACTIVE && HIWORD(w) == 0) {
        if (TButton* button = focused != nullptr ? focused : form.FirstInTabOrder()) button->SetFocus();
      }
      return 0;
    case WM_CLOSE:  // from the taskbar, say: as Quit does
      // Not passed on, since the default would destroy the window.
      form.Close();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, w, l);
}

bool TForm::Peer::DialogKey(const MSG& message) {
  // Only keys sent to one of the form's buttons reach the form's keyboard.
  TButton* button = ButtonOf(message.hwnd);
  return button != nullptr && form.DialogKey(*button, KeyPressOf(message));
}

TButton* TForm::Peer::ButtonOf(HWND hwnd) const {
  const auto& buttons = form.TabOrder();
  const auto found = std::find_if(buttons.begin(), buttons.end(),
                                  [hwnd](const TButton* button) { return button->NativePeer().hwnd == hwnd; });
  return found == buttons.end() ? nullptr : *found;
}

PeerPointer<TForm::Peer> MakePeer(TForm& form) { return NewPeer<TForm::Peer>(form); }

HWND CreateControl(const wchar_t* window_class, DWORD style, TForm& form, const TControlDescription& description,
                   void* creator) {
  const TBounds& bounds = description.Bounds;
  const HWND hwnd = CreateWindowExW(0, window_class, Utf16(description.Caption).c_str(), WS_CHILD | WS_VISIBLE | style,
                                    bounds.Left, bounds.Top, bounds.Width, bounds.Height, form.NativePeer().hwnd,
                                    nullptr, GetModuleHandleW(nullptr), creator);
  // Put at the top of its siblings, so it lies above every control made before it.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(form.NativePeer().font), FALSE);
  return hwnd;
}

void HandleMessage(MSG& message) {
  if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
    TForm::Peer* form = FormPeerOf(GetAncestor(message.hwnd, GA_ROOT));
    // A key that the form's keyboard takes is neither translated into characters nor dispatched.
    if (form != nullptr && form->DialogKey(message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

ScreenSize NativeScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void NativeShow(TForm::Peer& peer, WindowOrigin origin) {
  SetWindowPos(peer.hwnd, nullptr, origin.left, origin.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(peer.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(peer.hwnd);
}

void NativeClose(TForm::Peer& peer) {
  ShowWindow(peer.hwnd, SW_HIDE);
  // Hidden, not destroyed; WM_QUIT makes the message loop's GetMessage return zero.
  if (Application != nullptr && Application->MainForm() == &peer.form) PostQuitMessage(0);
}

std::uintptr_t NativeHandle(const TForm::Peer& peer) { return reinterpret_cast<std::uintptr_t>(peer.hwnd); }

}  // namespace orvanel
