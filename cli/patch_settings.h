// --set, as the bank's settings read and apply it: what they refuse is a
// usage error, "--set: " and their reason.
#pragma once

#include <span>
#include <string>

#include "bank/bank.h"
#include "bank/patch_settings.h"

namespace orvanel {

PatchSettings ReadSetOptions(std::span<const std::string> texts);
void ApplySetOptions(const PatchSettings& settings, Bank& bank);

}  // namespace orvanel
