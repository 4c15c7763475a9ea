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
#include "bank/amount_effect.h"
#include "bank/climb.h"
#include "bank/dt1_message.h"
#include "bank/patch_locks.h"
#include "bank/patch_name.h"
#include "bank/patch_number.h"
#include "bank/patch_settings.h"
#include "bank/patch_variation.h"
#include "bank/sound_description.h"
#include "bank/sysex_check.h"
#include "bank/whole_number.h"
#include "bank/words.h"
#include "midi/pacing.h"
#include "midi/standard_midi_file.h"
#include "runtime/random.h"
#include "web/file_report.h"
#include "web/js_values.h"
#include "web/made_banks.h"
#include "web/patch_rows.h"

namespace orvanel {
namespace {

using emscripten::val;

// Returned whenever the seed field is neither empty nor accepted by ParseWholeNumber; the upper
// bound is 2^64 − 1.
constexpr std::string_view SeedWords = "The seed is a whole number from 0 to 18446744073709551615.";

// Every failure reaches the page as an object holding a "problem" text, which is how the page
// tells it apart from a result.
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

// The seed given back is the one that was used, so a seed taken from the clock can be shown and
// entered again to remake the same bytes.
val Made(std::uint64_t seed, const std::vector<std::uint8_t>& bytes) {
  val result = val::object();
  result.set("seed", std::to_string(seed));
  result.set("bytes", ArrayOf(bytes));
  return result;
}

// The seed the field gives; an empty field takes one from the clock.
std::optional<std::uint64_t> SeedOf(const std::string& text) {
  // An empty field never produces the seed problem; only non-empty text that ParseWholeNumber
  // rejects does.
  if (text.empty()) return ClockSeed();
  return ParseWholeNumber(text);
}

// The values held, as --set reads them, with its words for what cannot hold.
std::variant<PatchSettings, std::string> HeldOf(const val& texts) {
  // The SettingError is caught and turned into text, so callers test the variant instead of
  // catching.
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
  // A SettingError raised while the file is being made is also shown beside Values held, not as a
  // general problem.
  try {
    return Made(*seed, RandomBankFile(*seed, std::get<PatchSettings>(held)));
  } catch (const SettingError& error) {
    return HeldProblem(error.what());
  }
}

// The locks named, as --keep reads them, or the words for one that is none.
std::variant<PatchLocks, std::string> LocksOf(const val& lock_names) {
  // Lock bytes are combined with |=, so naming a lock twice changes nothing. An empty list gives a
  // default PatchLocks, and the first unknown name ends the loop.
  PatchLocks locks;
  for (const std::string& name : emscripten::vecFromJSArray<std::string>(lock_names)) {
    const std::optional<PatchLocks> bytes = LockedBytes(name);
    if (!bytes) return "No lock is called '" + name + "'.";
    locks |= *bytes;
  }
  return locks;
}

constexpr std::string_view AmountWords = "The amount is a whole number from 0 to 100.";

val Variations(const val& patch, unsigned amount, const val& lock_names, const std::string& seed_text,
               const val& held_texts) {
  // The inputs are checked in this order: patch size, amount, locks, seed, values held. Only the
  // first that fails is reported.
  const std::vector<std::uint8_t> image = BytesOf(patch);
  if (image.size() != PatchSize) return Problem("A patch has 384 bytes.");
  if (amount > MaxAmount) return Problem(AmountWords);
  const auto locks = LocksOf(lock_names);
  if (const auto* problem = std::get_if<std::string>(&locks)) return Problem(*problem);
  const std::optional<std::uint64_t> seed = SeedOf(seed_text);
  if (!seed) return Problem(SeedWords);
  const auto held = HeldOf(held_texts);
  if (const auto* problem = std::get_if<std::string>(&held)) return HeldProblem(*problem);
  try {
    // The fixed-extent span is valid because the image's size was checked against PatchSize above.
    return Made(*seed, VariationsFile(std::span<const std::uint8_t, PatchSize>(image.data(), PatchSize), amount,
                                      std::get<PatchLocks>(locks), *seed, std::get<PatchSettings>(held)));
  } catch (const SettingError& error) {
    return HeldProblem(error.what());
  }
}

val LockNameList() {
  val names = val::array();
  // Each string_view is copied into a std::string because the JavaScript array receives owned
  // strings.
  for (const std::string_view name : LockNames()) names.call<void>("push", std::string(name));
  return names;
}

std::string SectionNameOf(const std::string& lock) { return std::string(SectionName(lock)); }

val SettableNameList() {
  val names = val::array();
  for (const std::string_view name : SettableNames()) names.call<void>("push", std::string(name));
  return names;
}

val WordValuesOf(const std::string& name) { return TextsOf(WordValues(name)); }

// What a variation at `amount` changes: {fewest, typical, most, of}.
val AmountEffectOf(unsigned amount) {
  // The range check comes before the index into AmountEffects(), so an amount above MaxAmount
  // gives null instead of a read.
  if (amount > MaxAmount) return val::null();
  const AmountEffect effect = AmountEffects()[amount];
  val result = val::object();
  result.set("fewest", effect.fewest);
  result.set("typical", effect.typical);
  result.set("most", effect.most);
  // Sending "of" lets the page show each count against the total number of patch values.
  result.set("of", PatchValueCount);
  return result;
}

val ReadFile(const val& bytes, double size) {
  // A JavaScript number carries the file's real size, which can exceed the bytes passed when only
  // the start of a large file was read.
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
  result.set("summary", report.summary);
  // A MIDI file that ReportFile rejects sets an empty vector, so it arrives here as an empty
  // array; only non-MIDI files give null.
  result.set("sysex", report.midi_file_sysex ? ArrayOf(*report.midi_file_sysex) : val::null());
  result.set("lines", TextsOf(report.lines));
  result.set("faults", TextsOf(report.faults));
  result.set("faultCount", static_cast<double>(report.fault_count));
  result.set("patches", patches);
  return result;
}

// Any length other than PatchSize gives nullopt. The callers below turn that into an empty array,
// an empty string, null or a problem.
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
    // Tone rows carry one value per tone block (ToneBlockCount); every other row carries a single
    // value.
    for (std::size_t t = 0; t < (row.tone ? ToneBlockCount : 1); ++t) values.call<void>("push", row.values[t]);
    each.set("values", values);
    rows.call<void>("push", each);
  }
  return rows;
}

std::string Describe(const val& patch) {
  const std::optional<PatchImage> image = ImageOf(patch);
  return image ? SoundDescription(*image) : std::string();
}

std::string NameFromSoundOf(const val& patch) {
  const std::optional<PatchImage> image = ImageOf(patch);
  return image ? NameFromSound(*image) : std::string();
}

// A climb as the page goes through it, each round as `orvanel-bank climb`
// writes it for the same picks, pick before, amount, locks, values held and
// seed: {number, seed, bytes, candidates: [{image, origin, description}]}.
class PageClimb {
 public:
  // The picks are validated first: each must be a full patch, and there must be 1 to MaxPicks of
  // them. Then come amount, locks and values held. The seed is checked last, inside Step, and only
  // when everything else holds.
  val Start(const val& picks, unsigned amount, const val& lock_names, const val& held_texts,
            const std::string& seed_text) {
    std::vector<PatchImage> images;
    for (const val& pick : emscripten::vecFromJSArray<val>(picks)) {
      const std::optional<PatchImage> image = ImageOf(pick);
      if (!image) return Problem("A patch has 384 bytes.");
      images.push_back(*image);
    }
    if (images.empty() || images.size() > MaxPicks) return Problem("A climb starts from 1 to 3 patches.");
    if (amount > MaxAmount) return Problem(AmountWords);
    const auto locks = LocksOf(lock_names);
    if (const auto* problem = std::get_if<std::string>(&locks)) return Problem(*problem);
    const auto held = HeldOf(held_texts);
    if (const auto* problem = std::get_if<std::string>(&held)) return HeldProblem(*problem);
    ClimbOptions options;
    options.amount = amount;
    options.locks = std::get<PatchLocks>(locks);
    options.held = std::get<PatchSettings>(held);
    // The lambda captures images and options by reference, which is fine because Step calls it
    // before Start returns.
    return Step(seed_text, [&](std::uint64_t seed) { climb_.Start(images, options, seed); });
  }

  // From candidates 0..15 of this round, best first.
  val Next(const val& picked, const std::string& seed_text) {
    // The indexes come straight from the page; Climb::Next decides what an index out of range or a
    // duplicate means.
    const std::vector<std::size_t> candidates = emscripten::vecFromJSArray<std::size_t>(picked);
    return Step(seed_text, [&](std::uint64_t seed) { climb_.Next(candidates, seed); });
  }

  val Again(const std::string& seed_text) {
    return Step(seed_text, [&](std::uint64_t seed) { climb_.Again(seed); });
  }

  // The round before, or null at the first.
  val Back() { return climb_.Back() ? Round() : val::null(); }

  // The round now, or null before the climb starts.
  val Round() const {
    if (!climb_.Started()) return val::null();
    std::vector<std::uint8_t> patches;
    val candidates = val::array();
    for (const ClimbCandidate& candidate : climb_.Candidates()) {
      // All candidate images are joined into one buffer, so "bytes" is a single SlotsFile holding
      // the whole round, candidate 0 in the first slot.
      patches.insert(patches.end(), candidate.image.begin(), candidate.image.end());
      val each = val::object();
      each.set("image", ArrayOf(candidate.image));
      each.set("origin", candidate.origin);
      each.set("description", SoundDescription(candidate.image));
      candidates.call<void>("push", each);
    }
    val result = val::object();
    result.set("number", static_cast<double>(climb_.Number()));
    // The seed is reported from the climb's own inputs, so a seed taken from the clock is shown as
    // used.
    result.set("seed", std::to_string(climb_.Inputs().seed));
    result.set("bytes", ArrayOf(SlotsFile(patches)));
    result.set("candidates", candidates);
    return result;
  }

 private:
  // A round made with the seed the field gives, or the words for what
  // cannot be; the climb is then as it was.
  template <typename Make>
  val Step(const std::string& seed_text, Make make) {
    // The seed is parsed before make runs, so a bad seed never reaches the climb.
    const std::optional<std::uint64_t> seed = SeedOf(seed_text);
    if (!seed) return Problem(SeedWords);
    try {
      make(*seed);
    } catch (const SettingError& error) {
      return HeldProblem(error.what());
    } catch (const ClimbError& error) {
      return Problem(error.what());
    }
    return Round();
  }

  // One Climb per JavaScript Climb object; its rounds persist between calls so that Back can
  // return to them.
  Climb climb_;
};

// Slots at or past PatchCount give an empty string instead of a patch number.
std::string SlotName(unsigned slot) { return slot < PatchCount ? PatchNumber(slot) : std::string(); }

std::string PluralOf(double count, const std::string& one, const std::string& many) {
  // The JavaScript count is truncated to a whole number before Plural picks between the two words.
  return Plural(static_cast<std::uint64_t>(count), one, many);
}

std::string NameOf(const val& patch) { return ShownPatchName(BytesOf(patch)); }

// An empty string means the name is acceptable.
std::string NameProblem(const std::string& name) { return PatchNameProblem(name).value_or(""); }

val Renamed(const val& patch, const std::string& name) {
  std::optional<PatchImage> image = ImageOf(patch);
  // Null for an image of the wrong size or a name that PatchNameProblem rejects, so the page
  // checks nameProblem first to get the reason.
  if (!image || PatchNameProblem(name)) return val::null();
  SetPatchName(*image, name);
  return ArrayOf(*image);
}

val SlotsOf(const val& patches) {
  const std::vector<std::uint8_t> bytes = BytesOf(patches);
  // The buffer must hold between one and BankSize bytes of whole patches; for example 768 bytes is
  // two patches, and 400 bytes is refused.
  if (bytes.empty() || bytes.size() % PatchSize != 0 || bytes.size() > BankSize) return val::null();
  return ArrayOf(SlotsFile(bytes));
}

// The slot, 0 to 63, of "I11" to "I88" in any case; null for other text.
val SlotOf(const std::string& text) {
  const std::optional<std::size_t> slot = ParsePatchNumber(text);
  return slot ? val(static_cast<double>(*slot)) : val::null();
}

// The patches from the slot `first` (0 for I11) on; null where they do not
// fit before I88 is past.
val SlotsFromOf(const val& patches, unsigned first) {
  const std::vector<std::uint8_t> bytes = BytesOf(patches);
  // first is compared with PatchCount before the subtraction, so PatchCount - first cannot wrap.
  // With 64 slots and first at 60, five patches are refused because only four slots remain.
  if (bytes.empty() || bytes.size() % PatchSize != 0 || first >= PatchCount ||
      bytes.size() / PatchSize > PatchCount - first) {
    return val::null();
  }
  return ArrayOf(SlotsFile(bytes, first));
}

// The device ID of unit 17..32, or nothing.
val DeviceOfUnit(const std::string& unit) {
  const std::optional<std::uint8_t> device = ParseDeviceId(unit);
  return device ? val(*device) : val::null();
}

val AuditionBytes(const val& patch, unsigned device) {
  const std::optional<PatchImage> image = ImageOf(patch);
  // The device is range-checked while still unsigned, before it is narrowed to a byte, so a value
  // such as 300 cannot wrap to 44.
  if (!image || device < FirstDeviceId || device > LastDeviceId) return val::null();
  // The patch is written to TemporaryPatchAddress, so an audition leaves the stored patches
  // unchanged.
  return ArrayOf(Dt1Messages(TemporaryPatchAddress, *image, static_cast<std::uint8_t>(device)));
}

}  // namespace
}  // namespace orvanel

// These are the JavaScript names the page calls. Each one maps to a function above, and Climb
// keeps its state per instance.
EMSCRIPTEN_BINDINGS(orvanel) {
  using namespace orvanel;
  using emscripten::function;
  function("randomBank", &RandomBank);
  function("variations", &Variations);
  function("lockNames", &LockNameList);
  function("sectionName", &SectionNameOf);
  function("settableNames", &SettableNameList);
  function("wordValues", &WordValuesOf);
  function("amountEffect", &AmountEffectOf);
  function("readFile", &ReadFile);
  function("listedRows", &Rows);
  function("patchName", &NameOf);
  function("slotName", &SlotName);
  function("slotOf", &SlotOf);
  function("plural", &PluralOf);
  function("nameProblem", &NameProblem);
  function("renamed", &Renamed);
  function("slotsFile", &SlotsOf);
  function("slotsFileFrom", &SlotsFromOf);
  function("deviceOfUnit", &DeviceOfUnit);
  function("auditionBytes", &AuditionBytes);
  function("describe", &Describe);
  function("nameFromSound", &NameFromSoundOf);
  emscripten::class_<PageClimb>("Climb")
      .constructor<>()
      .function("start", &PageClimb::Start)
      .function("next", &PageClimb::Next)
      .function("again", &PageClimb::Again)
      .function("back", &PageClimb::Back)
      .function("round", &PageClimb::Round);
  // One byte more than MaxMidiFileSize; ReportFile treats any declared size above MaxMidiFileSize
  // as too large.
  emscripten::constant("maxFileBytes", static_cast<double>(MaxMidiFileSize + 1));
  // DefaultInterval is converted to a count of whole milliseconds for the page.
  emscripten::constant("defaultIntervalMs", static_cast<double>(std::chrono::milliseconds(DefaultInterval).count()));
}
