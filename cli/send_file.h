// A valid file to the JD-800, as send and undo send it: first a backup of
// all it will overwrite, where the interface has an input beside the output;
// the patches it replaces, named as the instrument holds them; a question;
// then its messages at the wire's pace, read back when asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/session.h"
#include "midi/send_job.h"

namespace orvanel {

// What a command that sends a file is told: the file, the ports, whether to
// ask and back up, and how the file goes (the unit, the pace, the read-back).
struct SendOptions {
  std::string path;
  std::string own_name;  // the program's port: "send", "undo"
  // What a backup taken for it says replaced it: the file, "backup 41".
  std::string called = path;
  std::optional<std::string> port = std::nullopt;
  std::optional<std::string> in_port = std::nullopt;
  bool yes = false;  // send without asking
  bool backup = true;
  SendSettings job = {};
};

// What the options of a command that sends say of it: --port, --in-port,
// --device-id, --interval, --yes, --retry and --no-backup.
SendOptions ReadSendOptions(const Arguments& arguments, std::string path, std::string own_name);

void SendFile(Session& session, const SendOptions& options);

}  // namespace orvanel
