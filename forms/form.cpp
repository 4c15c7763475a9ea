#include "forms/form.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/controls.h"

namespace orvanel {

TForm::TForm(const TFormDescription& description)
    : TComponent(nullptr), description_(description), peer_(MakePeer(*this)) {
  if (Application != nullptr) Application->FormCreated(*this);
}

TForm::~TForm() {
  DestroyComponents();
  if (Application != nullptr) Application->FormDestroyed(*this);
}

void TForm::Show() {
  const ScreenSize screen = NativeScreenSize();
  NativeShow(*peer_, CentredOrigin(screen.width, screen.height, description_.ClientWidth, description_.ClientHeight));
  if (TButton* first = FirstInTabOrder()) {
    first->SetFocus();
    // It wears the default frame at once: a platform may tell of the focus
    // only once the window is active.
    ButtonFocused(*first);
  }
}

void TForm::Close() { NativeClose(*peer_); }

std::uintptr_t TForm::Handle() const { return NativeHandle(*peer_); }

bool TForm::DialogKey(TButton& focused, const TKeyPress& key) {
  switch (key.key) {
    case TKey::Tab:  // Shift+Tab goes back
      FocusNeighbour(focused, key.shift ? -1 : 1);
      return true;
    case TKey::Right:
    case TKey::Down:
      FocusNeighbour(focused, 1);
      return true;
    case TKey::Left:
    case TKey::Up:
      FocusNeighbour(focused, -1);
      return true;
    case TKey::Return:  // with Shift, Ctrl or Alt held: nothing
      if (!key.shift && !key.ctrl && !key.alt) focused.Click();
      return true;
    case TKey::Escape:  // nothing, and no one else sees it
      return true;
    case TKey::Letter:
      if (TButton* button = AcceleratorButton(key)) {
        button->Click();
        return true;
      }
      return false;
    case TKey::Other:
      break;
  }
  return false;
}

TButton* TForm::AcceleratorButton(const TKeyPress& key) const {
  // Typed alone or with Alt; Shift only makes it a capital.
  if (key.key != TKey::Letter || key.ctrl) return nullptr;
  const auto found = std::find_if(tab_order_.begin(), tab_order_.end(),
                                  [&](const TButton* button) { return button->Accelerator() == key.letter; });
  return found == tab_order_.end() ? nullptr : *found;
}

void TForm::ButtonFocused(TButton& focused) {
  // Enter presses the focused button, so that is the one drawn as default.
  for (TButton* button : tab_order_) button->SetDefault(button == &focused);
}

void TForm::FocusNeighbour(TButton& focused, int step) {
  const auto count = static_cast<int>(tab_order_.size());
  const auto at = static_cast<int>(std::find(tab_order_.begin(), tab_order_.end(), &focused) - tab_order_.begin());
  if (at == count) return;
  tab_order_[static_cast<std::size_t>((at + step + count) % count)]->SetFocus();
}

}  // namespace orvanel
