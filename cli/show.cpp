// orvanel-bank show: every parameter of a file's patches, as the instrument
// shows it.
#include <iostream>
#include <string>
#include <vector>

#include "bank/patch_listing.h"
#include "cli/command.h"
#include "cli/options.h"
#include "cli/patch_source.h"

namespace orvanel {
namespace {

constexpr Option FormatOption{"--format", "F", "text or tsv",
                              "text for a reader, the tones side by side, or tsv for scripts, a row a "
                              "parameter (default: text)"};
constexpr const Option* Options[] = {&FormatOption};

int Run(const Arguments& arguments, Session& /*session*/) {
  const std::string format = arguments.Value(FormatOption).value_or("text");
  if (format != "text" && format != "tsv") throw BadValue(FormatOption);
  const bool tsv = format == "tsv";
  const std::string& path = arguments.plain[0];
  const std::optional<PatchPlace> patch =
      arguments.plain.size() == 2 ? std::optional(ParsePatch(arguments.plain[1])) : std::nullopt;

  const PatchFile file = ReadPatchFile(path);
  std::vector<const FilePatch*> shown;
  if (patch) {
    shown.push_back(&file.Patch(*patch));
  } else {
    for (const FilePatch& each : file.patches) shown.push_back(&each);
  }
  // A patch at a time through one buffer: a whole bank as one string would
  // cost more in fresh memory than in formatting.
  std::string out(tsv ? PatchTsvHeader : "");
  for (const FilePatch* each : shown) {
    if (tsv) {
      AppendPatchTsv(out, each->place.Text(), each->image);
    } else {
      if (each != shown.front()) out += '\n';
      AppendPatchText(out, each->place.Text(), each->image);
    }
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Said now, while errno holds the reason, and no more patches formatted
    // for nothing.
    if (!std::cout) throw OutputError();
    out.clear();
  }
  return ExitOk;
}

}  // namespace

extern const Command ShowCommand{"show",
                                 "lists every parameter of a file's patches as the instrument shows it",
                                 "FILE [PATCH] [--format text|tsv]",
                                 Options,
                                 {1, 2, "takes FILE and at most one PATCH"},
                                 false,
                                 Run};

}  // namespace orvanel
