// The core as the page calls it: plain JavaScript values in and out, bytes as
// Uint8Arrays, seeds as decimal text (a seed has 64 bits, a JavaScript number
// 53).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "bank/addresses.h"
#include "bank/dt1_message.h"
#include "bank/patch_locks.h"
#include "bank/patch_name.h"
#include "bank/patch_number.h"
#include "bank/patch_variation.h"
#include "bank/sysex_check.h"
#include "bank/words.h"
#include "midi/pacing.h"
#include "runtime/random.h"
#include "web/file_report.h"
#include "web/js_values.h"
#include "web/made_banks.h"
#include "web/patch_rows.h"
#include "web/seed_text.h"

namespace orvanel {
namespace {

using emscripten::val;

constexpr std::string_view SeedWords = "The seed is a whole number from 0 to 18446744073709551615.";

val Problem(std::string_view text) {
  val result = val::object();
  result.set("problem", std::string(text));
  return result;
}

// Why a value held cannot hold, which the page shows beside Values held.
val HeldProblem(std::string_view text) {
  val result = Problem(text);
  result.set("held", true);
  return result;
}

val Made(std::uint64_t seed, const std::vector<std::uint8_t>& bytes) {
  val result = val::object();
  result.set("seed", std::to_string(seed));
  result.set("bytes", ArrayOf(bytes));
  return result;
}

// The seed the field gives; an empty field takes one from the clock.
std::optional<std::uint64_t> SeedOf(const std::string& text) {
  if (text.empty()) return ClockSeed();
  return ParseSeed(text);
}

// The values held, as --set reads them, with its words for what cannot hold.
std::variant<PatchSettings, std::string> HeldOf(const val& texts) {
  try {
    return ReadSettings(emscripten::vecFromJSArray<std::string>(texts));
  } catch (const SettingError& error) {
    return std::string(error.what());
  }
}

val RandomBank(const std::string& seed_text, const val& held_texts) {
  const std::optional<std::uint64_t> seed = SeedOf(seed_text);
  if (!seed) return Problem(SeedWords);
  const auto held = HeldOf(held_texts);
  if (const auto* problem = std::get_if<std::string>(&held)) return HeldProblem(*problem);
  try {
    return Made(*seed, RandomBankFile(*seed, std::get<PatchSettings>(held)));
  } catch (const SettingError& error) {
    return HeldProblem(error.what());
  }
}

val Variations(const val& patch, unsigned amount, const val& lock_names, const std::string& seed_text,
               const val& held_texts) {
  const std::vector<std::uint8_t> image = BytesOf(patch);
  if (image.size() != PatchSize) return Problem("A patch has 384 bytes.");
  if (amount > MaxAmount) return Problem("The amount is a whole number from 0 to 100.");
  PatchLocks locks;
  for (const std::string& name : emscripten::vecFromJSArray<std::string>(lock_names)) {
    const std::optional<PatchLocks> bytes = LockedBytes(name);
    if (!bytes) return Problem("No lock is called '" + name + "'.");
    locks |= *bytes;
  }
  const std::optional<std::uint64_t> seed = SeedOf(seed_text);
  if (!seed) return Problem(SeedWords);
  const auto held = HeldOf(held_texts);
  if (const auto* problem = std::get_if<std::string>(&held)) return HeldProblem(*problem);
  try {
    return Made(*seed, VariationsFile(std::span<const std::uint8_t, PatchSize>(image.data(), PatchSize), amount, locks,
                                      *seed, std::get<PatchSettings>(held)));
  } catch (const SettingError& error) {
    return HeldProblem(error.what());
  }
}

val LockNameList() {
  val names = val::array();
  for (const std::string_view name : LockNames()) names.call<void>("push", std::string(name));
  return names;
}

val ReadFile(const val& bytes, double size) {
  const FileReport report = ReportFile(BytesOf(bytes), static_cast<std::uint64_t>(size));
  val patches = val::array();
  for (const ReportedPatch& patch : report.patches) {
    val each = val::object();
    each.set("place", patch.place.Text());
    each.set("name", patch.name);
    each.set("image", ArrayOf(patch.image));
    patches.call<void>("push", each);
  }
  val result = val::object();
  result.set("lines", TextsOf(report.lines));
  result.set("faults", TextsOf(report.faults));
  result.set("faultCount", static_cast<double>(report.fault_count));
  result.set("patches", patches);
  return result;
}

std::optional<PatchImage> ImageOf(const val& patch) {
  const std::vector<std::uint8_t> bytes = BytesOf(patch);
  if (bytes.size() != PatchSize) return std::nullopt;
  PatchImage image;
  std::copy(bytes.begin(), bytes.end(), image.begin());
  return image;
}

val Rows(const val& patch) {
  val rows = val::array();
  const std::optional<PatchImage> image = ImageOf(patch);
  if (!image) return rows;
  for (const ListedRow& row : ListedRows(*image)) {
    val each = val::object();
    each.set("group", std::string(row.group));
    each.set("name", std::string(row.name));
    val values = val::array();
    for (std::size_t t = 0; t < (row.tone ? ToneBlockCount : 1); ++t) values.call<void>("push", row.values[t]);
    each.set("values", values);
    rows.call<void>("push", each);
  }
  return rows;
}

std::string SlotName(unsigned slot) { return slot < PatchCount ? PatchNumber(slot) : std::string(); }

std::string PluralOf(double count, const std::string& one, const std::string& many) {
  return Plural(static_cast<std::uint64_t>(count), one, many);
}

std::string NameOf(const val& patch) { return ShownPatchName(BytesOf(patch)); }

std::string NameProblem(const std::string& name) { return PatchNameProblem(name).value_or(""); }

val Renamed(const val& patch, const std::string& name) {
  std::optional<PatchImage> image = ImageOf(patch);
  if (!image || PatchNameProblem(name)) return val::null();
  SetPatchName(*image, name);
  return ArrayOf(*image);
}

val SlotsOf(const val& patches) {
  const std::vector<std::uint8_t> bytes = BytesOf(patches);
  if (bytes.empty() || bytes.size() % PatchSize != 0 || bytes.size() > BankSize) return val::null();
  return ArrayOf(SlotsFile(bytes));
}

// The device ID of unit 17..32, or nothing.
val DeviceOfUnit(const std::string& unit) {
  const std::optional<std::uint8_t> device = ParseDeviceId(unit);
  return device ? val(*device) : val::null();
}

val AuditionBytes(const val& patch, unsigned device) {
  const std::optional<PatchImage> image = ImageOf(patch);
  if (!image || device < FirstDeviceId || device > LastDeviceId) return val::null();
  return ArrayOf(Dt1Messages(TemporaryPatchAddress, *image, static_cast<std::uint8_t>(device)));
}

}  // namespace
}  // namespace orvanel

EMSCRIPTEN_BINDINGS(orvanel) {
  using namespace orvanel;
  using emscripten::function;
  function("randomBank", &RandomBank);
  function("variations", &Variations);
  function("lockNames", &LockNameList);
  function("readFile", &ReadFile);
  function("listedRows", &Rows);
  function("patchName", &NameOf);
  function("slotName", &SlotName);
  function("plural", &PluralOf);
  function("nameProblem", &NameProblem);
  function("renamed", &Renamed);
  function("slotsFile", &SlotsOf);
  function("deviceOfUnit", &DeviceOfUnit);
  function("auditionBytes", &AuditionBytes);
  emscripten::constant("maxFileBytes", static_cast<double>(SysexCheck::MaxValidFileSize + 1));
  emscripten::constant("defaultIntervalMs", static_cast<double>(std::chrono::milliseconds(DefaultInterval).count()));
}
