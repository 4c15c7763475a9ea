/*
 * Builds the controls, each a component of its form with a backend Peer. Buttons also join their
 * form's tab order in the order they are created, and clicks on buttons and images run through
 * RunEvent.
 */
#include "forms/controls.h"

#include "forms/application.h"
#include "forms/form.h"

namespace orvanel {

TControl::TControl(TForm& owner, const TControlDescription& description)
    : TComponent(&owner), form_(owner), description_(description) {}

TButton::TButton(TForm& owner, const TControlDescription& description)
    : TControl(owner, description), peer_(MakePeer(*this)) {
  owner.AddToTabOrder(*this);
}

void TButton::Click() { RunEvent(OnClick, this); }

void TButton::SetFocus() { NativeSetFocus(*peer_); }

void TButton::SetDefault(bool is_default) { NativeSetDefault(*peer_, is_default); }

char TButton::Accelerator() const {
  const std::string_view caption = Description().Caption;
  // The scan stops at the second-to-last character, since "&" needs a character after it. For
  // example, "Sa&ve" gives 'V', while "A&&B" and a trailing "&" give 0.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') {
      const char letter = caption[i + 1];
      // Only ASCII a to z are raised; any other character comes back unchanged.
      return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    ++i;  // "&&" is a plain "&"
  }
  return 0;
}

TLabel::TLabel(TForm& owner, const TControlDescription& description)
    : TControl(owner, description), peer_(MakePeer(*this)) {}

TImage::TImage(TForm& owner, const TControlDescription& description)
    : TControl(owner, description), peer_(MakePeer(*this)) {}

void TImage::Click() { RunEvent(OnClick, this); }

}  // namespace orvanel
