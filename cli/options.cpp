/*
 * Turns the raw text of the options that several commands share into checked values. Each reader
 * gives nullopt or a default when its option is absent, and throws a usage error when it is given
 * but malformed or out of range. Patch names and numbers go through the same checks whether they
 * come from an option or a plain argument.
 */
#include "cli/options.h"

#include <algorithm>
#include <string>

#include "bank/addresses.h"
#include "bank/patch_name.h"
#include "bank/patch_number.h"
#include "bank/whole_number.h"
#include "midi/sysex_messages.h"

namespace orvanel {
namespace {

// Upper bounds passed to ParseWholeNumber; they match the ranges that the options' help texts
// give.
constexpr std::uint64_t MaxIntervalMs = 60'000;
constexpr std::uint64_t DefaultTimeoutSeconds = 10;
constexpr std::uint64_t MaxTimeoutSeconds = 3600;

}  // namespace

// No upper bound is passed, so any whole number that ParseWholeNumber reads is a seed.
std::optional<std::uint64_t> ReadSeed(const Arguments& arguments) {
  const std::optional<std::string> text = arguments.Value(SeedOption);
  if (!text) return std::nullopt;
  const std::optional<std::uint64_t> seed = ParseWholeNumber(*text);
  if (!seed) throw BadValue(SeedOption);
  return seed;
}

namespace {

// "'I90'"; appended, not added: g++ 12 warns wrongly of overlap in "'" + string.
std::string Quoted(std::string_view text) { return std::string("'").append(text).append("'"); }

}  // namespace

// Accepts internal patches only; "temporary" is refused here and accepted only by ParsePatch.
std::size_t ParseSlot(std::string_view text) {
  if (const std::optional<std::size_t> slot = ParsePatchNumber(text)) return *slot;
  throw UsageError(Quoted(text) + " is no internal patch: name one from I11 to I88");
}

PatchPlace ParsePatch(std::string_view text) {
  if (const std::optional<PatchPlace> place = PatchPlace::Parse(text)) return *place;
  throw UsageError(Quoted(text) + " is no patch: name one from I11 to I88, or temporary");
}

std::optional<std::size_t> ReadSlot(const Arguments& arguments, const Option& option) {
  const std::optional<std::string> text = arguments.Value(option);
  if (!text) return std::nullopt;
  try {
    return ParseSlot(*text);
  } catch (const CommandError& error) {
    throw UsageError(std::string(option.name) + ": " + error.what());
  }
}

Microseconds ReadInterval(const Arguments& arguments) {
  const std::optional<std::string> text = arguments.Value(IntervalOption);
  if (!text) return DefaultInterval;
  // Zero is allowed, leaving only each message's wire time between messages.
  const std::optional<std::uint64_t> ms = ParseWholeNumber(*text, MaxIntervalMs);
  if (!ms) throw BadValue(IntervalOption);
  // Whole milliseconds, so 50 becomes 50000 microseconds.
  return std::chrono::milliseconds(*ms);
}

std::optional<std::uint8_t> ReadDeviceId(const Arguments& arguments, const Option& option) {
  const std::optional<std::string> text = arguments.Value(option);
  if (!text) return std::nullopt;
  const std::optional<std::uint8_t> device = ParseDeviceId(*text);
  if (!device) throw BadValue(option);
  return device;
}

std::string CheckedPatchName(std::string_view text, std::string_view what) {
  if (const std::optional<std::string> problem = PatchNameProblem(text)) {
    throw UsageError(std::string(what).append(": ").append(*problem));
  }
  return std::string(text);
}

std::optional<std::string> ReadPatchName(const Arguments& arguments) {
  const std::optional<std::string> text = arguments.Value(NameOption);
  if (!text) return std::nullopt;
  return CheckedPatchName(*text, NameOption.name);
}

std::chrono::seconds ReadTimeout(const Arguments& arguments) {
  const std::optional<std::string> text = arguments.Value(TimeoutOption);
  if (!text) return std::chrono::seconds(DefaultTimeoutSeconds);
  const std::optional<std::uint64_t> seconds = ParseWholeNumber(*text, MaxTimeoutSeconds);
  // Zero is refused here even though it is within the parsed range, so a timeout is always at
  // least one second.
  if (!seconds || *seconds == 0) throw BadValue(TimeoutOption);
  return std::chrono::seconds(*seconds);
}

}  // namespace orvanel
