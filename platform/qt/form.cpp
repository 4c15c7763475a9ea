/*
 * Builds the frameless Qt window behind a form and routes keyboard and focus events from its
 * buttons into the form's own logic. KeyPressOf turns a Qt key event into the form's key record,
 * with the modifiers held. The peer's event filter reports a button's focus, claims accelerator
 * keys at ShortcutOverride, and hands key presses to DialogKey. The native functions place a
 * window relative to the primary screen, show, close and give out its handle.
 */
#include "forms/form.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/qt/peers.h"

namespace orvanel {
namespace {

// The explicit length is passed because a string_view need not end in a NUL.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

TKeyPress KeyPressOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers();
  TKeyPress press{TKey::Other, 0, held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier),
                  held.testFlag(Qt::AltModifier)};
  const int key = event.key();
  switch (key) {
    // Qt reports Shift+Tab as Backtab, so it falls through to Tab with shift forced on.
    case Qt::Key_Backtab: press.shift = true; [[fallthrough]];
    case Qt::Key_Tab: press.key = TKey::Tab; break;
    case Qt::Key_Left: press.key = TKey::Left; break;
    case Qt::Key_Right: press.key = TKey::Right; break;
    case Qt::Key_Up: press.key = TKey::Up; break;
    case Qt::Key_Down: press.key = TKey::Down; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: press.key = TKey::Return; break;
    case Qt::Key_Escape: press.key = TKey::Escape; break;
    default:
      if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        press.key = TKey::Letter;
        // Qt's letter codes are contiguous: Qt::Key_C gives 'C'. Letters are always upper case,
        // and any other key stays TKey::Other with letter 0.
        press.letter = static_cast<char>('A' + (key - Qt::Key_A));
      }
  }
  return press;
}

}  // namespace

// A top-level window with no parent, sized once from the description and never resizable.
TForm::Peer::Peer(TForm& owner) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), form(owner) {
  const TFormDescription& description = form.Description();
  setWindowTitle(Text(description.Caption));
  setFixedSize(description.ClientWidth, description.ClientHeight);
  QFont face(Text(description.Font.Name));
  face.setStyleHint(QFont::SansSerif);
  face.setPixelSize(description.Font.Height);
  setFont(face);
}

bool TForm::Peer::eventFilter(QObject* watched, QEvent* event) {
  auto* peer = dynamic_cast<TButton::Peer*>(watched);
  // Objects other than button peers get QWidget's default handling.
  if (peer == nullptr) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      form.ButtonFocused(peer->button);
      // Returning false still lets the button take the focus itself.
      return false;
    case QEvent::ShortcutOverride:
      // Claim the accelerators before the mnemonic shortcuts see them, so
      // that each presses its button at once and in one place.
      if (form.AcceleratorButton(KeyPressOf(*static_cast<QKeyEvent*>(event))) != nullptr) {
        event->accept();
        return true;
      }
      return false;
    case QEvent::KeyPress:
      // DialogKey's answer decides whether the button still sees the key.
      return form.DialogKey(peer->button, KeyPressOf(*static_cast<QKeyEvent*>(event)));
    default:
      return false;
  }
}

PeerPointer<TForm::Peer> MakePeer(TForm& form) { return NewPeer<TForm::Peer>(form); }

ScreenSize NativeScreenSize() {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  return {screen.width(), screen.height()};
}

void NativeShow(TForm::Peer& peer, WindowOrigin origin) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The origin is relative to the primary screen: a screen at (1920, 0) and an origin of (100, 50)
  // put the window at (2020, 50).
  peer.move(screen.left() + origin.left, screen.top() + origin.top);
  peer.show();
  // A desktop without a window manager activates nothing by itself.
  peer.activateWindow();
}

void NativeClose(TForm::Peer& peer) { peer.close(); }

std::uintptr_t NativeHandle(const TForm::Peer& peer) { return peer.winId(); }

}  // namespace orvanel
