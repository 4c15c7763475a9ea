/*
 * Keeps the single application object in the global Application and records the first form created
 * as the main form. Run shows that form and hands control to the platform's loop, and exceptions
 * escaping event handlers are shown in an error box.
 */
#include "forms/application.h"

#include "forms/dialogs.h"
#include "forms/form.h"
#include "runtime/error_text.h"

namespace orvanel {

TApplication* Application = nullptr;

TApplication::TApplication(char* program_name) : TComponent(nullptr), peer_(MakePeer(program_name)) {
  Application = this;
}

TApplication::~TApplication() {
  // The constructor overwrites the global, so only the object still held there clears it.
  if (Application == this) Application = nullptr;
}

int TApplication::Run() {
  if (main_form_ != nullptr) main_form_->Show();
  return NativeRun();
}

std::string TApplication::Title() const { return NativeTitle(); }

void TApplication::FormCreated(TForm& form) {
  if (main_form_ == nullptr) main_form_ = &form;
}

void TApplication::FormDestroyed(TForm& form) {
  if (main_form_ == &form) main_form_ = nullptr;
}

void TApplication::HandleException(const std::exception& error) {
  MessageDlg(ErrorDisplayText(error.what()), MsgDlgType::Error, Title());
}

void RunEvent(const TNotifyEvent& event, TObject* sender) {
  if (!event) return;
  try {
    event(sender);
  } catch (const std::exception& error) {
    // With no application object, the error goes on to the caller.
    if (Application == nullptr) throw;
    Application->HandleException(error);
  }
}

}  // namespace orvanel
