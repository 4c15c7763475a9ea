/*
 * Copies a save dialog's settings from its description into editable fields owned by the form, and
 * leaves showing the dialog to the backend.
 */
#include "forms/dialogs.h"

#include "forms/form.h"

namespace orvanel {

TSaveDialog::TSaveDialog(TForm& owner, const TSaveDialogDescription& description)
    : TComponent(&owner),
      Title(description.Title),
      Filter(description.Filter),
      DefaultExt(description.DefaultExt),
      Options(description.Options),
      form_(owner) {}

bool TSaveDialog::Execute() { return NativeExecute(*this); }

}  // namespace orvanel
