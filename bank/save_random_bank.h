// What one press of the window's Generate button does: from a fresh seed to a
// bank file on disk, confirmed.
#pragma once

#include <functional>
#include <string_view>

#include "bank/bank.h"
#include "runtime/save_file_prompt.h"

namespace orvanel {

inline constexpr std::string_view BankSavedMessage = "Bank has been generated and saved!";

// Reseeds, asks for the path, fills `bank`, writes it and confirms. A cancel
// ends silently with `bank` untouched; a write error (EInOutError) leaves
// before the confirmation, for the caller's error display.
void SaveRandomBank(Bank& bank, SaveFilePrompt& save_dialog,
                    const std::function<void(std::string_view)>& show_information);

}  // namespace orvanel
