/*
 * Wraps the bank's own reading and applying of --set settings so that any SettingError they throw
 * becomes a UsageError whose text begins "--set: ".
 */
#include "cli/patch_settings.h"

#include "cli/command_error.h"

namespace orvanel {

PatchSettings ReadSetOptions(std::span<const std::string> texts) {
  try {
    return ReadSettings(texts);
  } catch (const SettingError& error) {
    throw UsageError(std::string("--set: ") + error.what());
  }
}

void ApplySetOptions(const PatchSettings& settings, Bank& bank) {
  try {
    ApplySettings(settings, bank);
  } catch (const SettingError& error) {
    throw UsageError(std::string("--set: ") + error.what());
  }
}

}  // namespace orvanel
