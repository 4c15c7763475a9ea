#include "forms/application.h"

#include "platform/qt/application_title.h"
#include "platform/qt/peers.h"

namespace orvanel {
namespace {

// QApplication keeps its argc and argv for the whole run.
int program_argc = 1;
char empty_name[] = "";
char* program_argv[] = {empty_name, nullptr};

// Qt sees the program's name alone: the program reads no command line, so
// none of Qt's own options (-style, -reverse, ...) takes effect either.
int& ProgramOnly(char* program_name) {
  if (program_name != nullptr) program_argv[0] = program_name;
  return program_argc;
}

}  // namespace

TApplication::Peer::Peer(char* program_name) : QApplication(ProgramOnly(program_name), program_argv) {}

bool TApplication::Peer::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Application->HandleException(error);
    return true;
  }
}

PeerPointer<TApplication::Peer> MakePeer(char* program_name) { return NewPeer<TApplication::Peer>(program_name); }

int NativeRun() { return QApplication::exec(); }

std::string NativeTitle() { return ApplicationTitle(QCoreApplication::applicationFilePath()).toStdString(); }

}  // namespace orvanel
