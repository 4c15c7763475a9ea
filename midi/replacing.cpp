/*
 * Turns what a file writes into words for the user. Overwritten keeps the internal parts, and
 * OverwrittenText sums them up in one phrase. Replacing pairs each part with the patch name the
 * instrument holds there now, and InRuns folds neighbouring patches with the same two names into
 * one row.
 */
#include "midi/replacing.h"

#include <algorithm>
#include <array>

#include "bank/memory_areas.h"
#include "bank/patch_name.h"
#include "bank/words.h"

namespace orvanel {

std::vector<WrittenPart> Overwritten(const SysexCheck& check) {
  std::vector<WrittenPart> parts = PartsWritten(check);
  std::erase_if(parts, [](const WrittenPart& part) { return !part.internal; });
  return parts;
}

std::string OverwrittenText(std::span<const WrittenPart> parts) {
  // Any part that is not a patch is taken as the special setup, named on its own below.
  const auto patches = static_cast<std::size_t>(
      std::count_if(parts.begin(), parts.end(), [](const WrittenPart& part) { return part.IsPatch(); }));
  const auto first = std::find_if(parts.begin(), parts.end(), [](const WrittenPart& part) { return part.IsPatch(); });
  std::string text;
  if (patches == 1) {
    text = "internal patch " + first->where;
  } else if (patches > 1) {
    text = Plural(patches, "internal patch", "internal patches");
    // Parts are in address order: neighbouring slots, when they span no more.
    const WrittenPart& last = parts.back();
    // The range is shown only when the slots from the first patch to the last part number exactly
    // the patches: 64 patches from I11 with the last 63 slots on gives 63 + 1 = 64.
    if ((last.address - first->address) / PatchSize + 1 == patches) text += ", " + first->where + " - " + last.where;
  }
  if (patches != parts.size()) text += (text.empty() ? "" : " and ") + std::string(InternalSpecialSetupArea.name);
  return text;
}

std::vector<Replaced> Replacing(std::span<const WrittenPart> parts, const ReceivedDump* held) {
  std::vector<Replaced> replaced;
  for (const WrittenPart& part : parts) {
    std::string name;
    // Without an answer, or for the special setup, `held` stays empty.
    if (part.IsPatch() && held != nullptr) {
      std::array<std::uint8_t, PatchNameSize> bytes;
      // The name is read from the first PatchNameSize bytes at the patch's address in the answer's
      // memory.
      held->Memory().CopyValues(part.address, bytes);
      name = ShownPatchName(bytes);
    }
    replaced.push_back({part.where, part.IsPatch(), name, part.name, part.address});
  }
  return replaced;
}

std::vector<Replaced> InRuns(std::span<const Replaced> replaced) {
  std::vector<Replaced> runs;
  for (std::size_t i = 0; i < replaced.size();) {
    const Replaced& first = replaced[i];
    std::size_t j = i + 1;
    // A run grows only while the next is a patch with the same held and given names, exactly one
    // PatchSize past the one before. The special setup is always a row of its own.
    while (first.patch && j < replaced.size() && replaced[j].patch && replaced[j].held == first.held &&
           replaced[j].becomes == first.becomes && replaced[j].address == replaced[j - 1].address + PatchSize) {
      ++j;
    }
    runs.push_back(first);
    // A run's row keeps its first patch's names and address, and only its `where` spans the run.
    if (j - i > 1) runs.back().where += " - " + replaced[j - 1].where;
    i = j;
  }
  return runs;
}

}  // namespace orvanel
