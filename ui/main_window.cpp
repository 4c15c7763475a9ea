/*
 * Builds the main window from constant layout descriptions and connects its three click handlers.
 * The constructor sets Form1 first, then creates the background picture, the version label, the
 * link area, the two buttons and the save dialog, each passed *this, and binds the handlers last.
 * Generate hands the file-scope bank and the dialog to SaveRandomBank; the link opens the
 * home-page address through the shell with Form1's handle; Quit closes the form. The destructor
 * clears Form1 only while it still names this window.
 */
#include "ui/main_window.h"

#include "bank/home_page.h"
#include "bank/save_random_bank.h"
#include "bank/version.h"
#include "forms/shell.h"

namespace orvanel {

// Null until a TForm1 is constructed, and null again once that window is destroyed.
TForm1* Form1 = nullptr;

namespace {

// The one bank of the run; every Generate that gets past the dialog refills it.
Bank bank;

// The form's description: the window, then its controls in creation order,
// each above the one before, and the save dialog's settings.
constexpr TFormDescription Form1Layout{
    .Caption = "Orvanel", .ClientWidth = 300, .ClientHeight = 200, .Font = {.Name = "MS Sans Serif", .Height = 11}};
constexpr TControlDescription Image1Layout{.Bounds = {0, 0, 300, 200}, .Picture = "background"};
constexpr TControlDescription Label1Layout{.Bounds = {108, 164, 83, 13}, .Caption = VersionText};
// Only a click area, with no picture or caption of its own: the background tool draws the
// home-page address centred across the 300 columns and condensed to at most 154, so it stays
// inside these 169 columns starting at column 64.
constexpr TControlDescription Image2Layout{.Bounds = {64, 80, 169, 25}, .Cursor = TCursor::crHandPoint};
constexpr TControlDescription Button1Layout{.Bounds = {28, 123, 145, 25}, .Caption = "&Generate a random bank"};
constexpr TControlDescription Button2Layout{.Bounds = {198, 123, 75, 25}, .Caption = "&Quit"};
constexpr TSaveDialogDescription SaveDialog1Settings{.Title = "Save JD800 Sysex Bank ...",
                                                     .Filter = "JD800 Sysex File|*.syx",
                                                     .DefaultExt = ".syx",
                                                     .Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing};

template <typename Handler>
TNotifyEvent Bind(TForm1* form, Handler handler) {
  // Both the form pointer and the member pointer are captured by value, so the event calls that
  // handler on that form and passes the sender through; the form must outlive any control holding
  // the event.
  return [form, handler](TObject* sender) { (form->*handler)(sender); };
}

}  // namespace

TForm1::TForm1() : TForm(Form1Layout) {
  Form1 = this;
  Image1 = new TImage(*this, Image1Layout);
  Label1 = new TLabel(*this, Label1Layout);
  Image2 = new TImage(*this, Image2Layout);
  Button1 = new TButton(*this, Button1Layout);
  Button2 = new TButton(*this, Button2Layout);
  SaveDialog1 = new TSaveDialog(*this, SaveDialog1Settings);
  Image2->OnClick = Bind(this, &TForm1::Image2Click);
  Button1->OnClick = Bind(this, &TForm1::Button1Click);
  Button2->OnClick = Bind(this, &TForm1::Button2Click);
}

TForm1::~TForm1() {
  // The check keeps the destruction of some other TForm1 from clearing the pointer to the window
  // still in use.
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::Button1Click(TObject* /*Sender*/) {
  // Every click works on the same file-scope bank, and whatever SaveRandomBank reports is shown in
  // an information box.
  SaveRandomBank(bank, *SaveDialog1,
                  [](std::string_view text) { MessageDlg(text, MsgDlgType::Information); });
}

void TForm1::Button2Click(TObject* /*Sender*/) { Close(); }

// Goes through the global Form1 rather than this; the two are the same window while Form1 is set.
void TForm1::Image2Click(TObject* /*Sender*/) { ShellOpen(Form1->Handle(), HomePageAddress); }

}  // namespace orvanel
