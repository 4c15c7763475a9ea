// The transfers as machines, told by hand what happens: what they ask for
// next, and when. What they make of it for a user is held through the
// commands, in tests/cli/midi_commands_test.cpp.
#include <gtest/gtest.h>

#include <set>

#include "bank/data_request.h"
#include "bank/dt1_message.h"
#include "bank/memory_areas.h"
#include "midi/asker.h"
#include "midi/backup.h"
#include "midi/doctor.h"
#include "midi/doctor_words.h"
#include "midi/dump_receiver.h"
#include "midi/midi_backend.h"
#include "midi/paced_sender.h"
#include "midi/send_job.h"
#include "midi/transfer_driver.h"
#include "midi/transfer_words.h"
#include "midi/written_parts.h"
#include "support/virtual_interface.h"
#include "support/virtual_jd800.h"

namespace orvanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;
using std::chrono::seconds;

Bytes Messages(std::size_t count, std::size_t data) {
  Bytes bytes;
  for (std::size_t k = 0; k < count; ++k)
    AppendDt1(bytes, BankBaseAddress + static_cast<std::uint32_t>(k * data), Bytes(data, 1));
  return bytes;
}

TEST(PacedSender, EachMessageLeavesAfterTheOneBeforeHasHadItsWireTimeFromWhenItReallyLeft) {
  PacedSender sender(Messages(3, 256), milliseconds(50));
  const MidiTime spacing = WireTime(266) + milliseconds(50);
  Step step = sender.Next(MidiTime(1000));
  ASSERT_EQ(step.kind, Step::Kind::Send);
  EXPECT_EQ(step.at, MidiTime(1000));
  EXPECT_EQ(step.message.size(), 266U);
  // Asked again before it is told the message left, it hands out the same.
  EXPECT_EQ(sender.Next(MidiTime(1200)).at, MidiTime(1000));
  sender.Sent(MidiTime(1500));  // a busy machine handed it over late
  step = sender.Next(MidiTime(1600));
  ASSERT_EQ(step.kind, Step::Kind::Send);
  EXPECT_EQ(step.at, MidiTime(1500) + spacing);
  sender.Sent(step.at);
  EXPECT_EQ(sender.SentMessages(), 2U);
  EXPECT_EQ(sender.Left(), spacing);
  sender.Sent(sender.Next(MidiTime(0)).at);
  // The last one's wire time and pause are waited out: then it is done.
  EXPECT_TRUE(sender.AllHandedOver());
  const MidiTime end = MidiTime(1500) + spacing * 3;
  step = sender.Next(end - MidiTime(1));
  EXPECT_EQ(step.kind, Step::Kind::Wait);
  EXPECT_EQ(step.at, end);
  EXPECT_EQ(sender.Next(end).kind, Step::Kind::Done);
  EXPECT_EQ(sender.Ending(), Outcome::Done);
  EXPECT_EQ(sender.SentBytes(), 3U * 266U);
}

TEST(PacedSender, AStopEndsItBetweenTwoMessagesButNotOnceAllWent) {
  struct Case {
    Outcome cause;
    std::size_t sent_before;
    Outcome end;
  };
  const Case cases[] = {
      {Outcome::Interrupted, 1, Outcome::Interrupted},
      {Outcome::PortGone, 0, Outcome::PortGone},
      {Outcome::Refused, 2, Outcome::Refused},
      {Outcome::Interrupted, 3, Outcome::Done},  // the last is on the wire: it is whole
  };
  for (const Case& c : cases) {
    PacedSender sender(Messages(3, 10), MidiTime(0));
    for (std::size_t k = 0; k < c.sent_before; ++k) sender.Sent(sender.Next(MidiTime(0)).at);
    sender.Next(MidiTime(0));
    sender.Stop(c.cause, "refused");
    EXPECT_EQ(sender.Ending(), c.end) << c.sent_before;
    EXPECT_EQ(sender.SentMessages(), c.sent_before);
    EXPECT_EQ(sender.Next(MidiTime(0)).kind, Step::Kind::Done);
  }
}

// The instrument's answer as it comes: DT1 messages of `bytes` from `address`.
std::vector<Bytes> Answer(std::uint32_t address, std::size_t size) {
  std::vector<Bytes> messages;
  const Bytes all = Dt1Messages(address, Bytes(size, 7));
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end =
        std::find(all.begin() + static_cast<std::ptrdiff_t>(at), all.end(), SysexEnd) - all.begin() + 1;
    messages.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                          all.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  return messages;
}

// Sends the requests it asks for; returns them and the time they are over.
std::vector<Bytes> Requests(Asker& asker, MidiTime& now) {
  std::vector<Bytes> sent;
  for (Step step = asker.Next(now); step.kind == Step::Kind::Send; step = asker.Next(now)) {
    now = std::max(now, step.at);
    sent.emplace_back(step.message.begin(), step.message.end());
    asker.Sent(now);
  }
  const Step wait = asker.Next(now);
  if (wait.kind == Step::Kind::Wait && sent.size() == 1) now = wait.at;  // the request's own wire time
  return sent;
}

TEST(Asker, AnAnswerIsOverAtItsLastByteAndWhatWasLostIsAskedForAgain) {
  Asker asker({{{BankBaseAddress, BankBaseAddress + 3 * PatchSize - 1}}, DeviceId, seconds(2), seconds(2)});
  MidiTime now{0};
  EXPECT_EQ(Requests(asker, now), std::vector<Bytes>{Rq1Message(BankBaseAddress, 3 * PatchSize)});
  const std::vector<Bytes> answer = Answer(BankBaseAddress, 3 * PatchSize);
  ASSERT_EQ(answer.size(), 5U);
  for (std::size_t k = 0; k < answer.size(); ++k) {
    if (k == 2) continue;  // lost on the way
    now += WireTime(answer[k].size());
    asker.Received(answer[k], now);
  }
  // Its last byte came: no quiet wait, the gap is asked for at once.
  EXPECT_EQ(Requests(asker, now), std::vector<Bytes>{Rq1Message(BankBaseAddress + 512, 256)});
  asker.Received(answer[2], now + WireTime(266));
  EXPECT_EQ(asker.Next(now + WireTime(266)).kind, Step::Kind::Done);
  EXPECT_EQ(asker.Ending(), Outcome::Done);
  EXPECT_TRUE(asker.Answer().Holds(BankBaseAddress, 3 * PatchSize));
}

TEST(Asker, NoAnswerAtAllIsSaidApartFromAnAnswerThatNeverCameWhole) {
  const AddressRange patch{BankBaseAddress, BankBaseAddress + PatchSize - 1};
  {
    Asker asker({{patch}, DeviceId, seconds(2), seconds(2)});
    MidiTime now{0};
    Requests(asker, now);
    const Step step = asker.Next(now);
    ASSERT_EQ(step.kind, Step::Kind::Wait);
    EXPECT_EQ(step.at, now + seconds(2));
    EXPECT_EQ(asker.Next(step.at).kind, Step::Kind::Done);
    EXPECT_EQ(asker.Ending(), Outcome::NoAnswer);
  }
  {
    // The first half comes each time; the second never does.
    Asker asker({{patch}, DeviceId, seconds(2), seconds(2)});
    MidiTime now{0};
    for (int ask = 1; ask <= TimesAsked; ++ask) {
      SCOPED_TRACE(ask);
      const std::vector<Bytes> requests = Requests(asker, now);
      ASSERT_EQ(requests.size(), 1U);
      if (ask == 1) asker.Received(Answer(BankBaseAddress, PatchSize).front(), now += WireTime(266));
      const Step quiet = asker.Next(now);
      ASSERT_EQ(quiet.kind, Step::Kind::Wait);
      now = quiet.at;
    }
    EXPECT_EQ(asker.Next(now).kind, Step::Kind::Done);
    EXPECT_EQ(asker.Ending(), Outcome::Incomplete);
    ASSERT_EQ(asker.Missing().size(), 1U);
    EXPECT_EQ(asker.Missing().front().first, BankBaseAddress + 256);
  }
}

// The answer of unit `device` to a request for `size` bytes from `address`,
// of what `memory` holds there, as the instrument sends it.
std::vector<Bytes> AnswerOf(const Bytes& memory, std::uint32_t address, std::size_t size,
                            std::uint8_t device = DeviceId) {
  std::vector<Bytes> messages;
  const Bytes all = Dt1Messages(address, std::span(memory).subspan(address, size), device);
  for (const SysexMessage m : SplitMessages(all)) messages.emplace_back(m.begin(), m.end());
  return messages;
}

// What comes while a backup of I14 is asked for, besides its answer: the
// answer keeps I14 alone, of unit 17 alone, and the backup is sound.
TEST(Asker, AnAnswerHoldsOnlyWhatWasAskedForOfTheUnitAsked) {
  Bytes memory(AddressSpaceSize);
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>((i * 13 + 5) % 100);
  const AddressRange i14{SlotAddress(3), SlotAddress(3) + PatchSize - 1};
  const std::vector<Bytes> answer = AnswerOf(memory, i14.first, PatchSize);
  // The rest of receive --request's answer, stopped by Ctrl-C once the
  // special setup had begun: more of it, then the bank from its 1024th byte
  // on, the first message half in I14. It comes before the answer, for longer
  // than the answer's pause: the instrument is still talking.
  std::vector<Bytes> leftover = AnswerOf(memory, InternalSpecialSetupAddress + 1024, SpecialSetupSize - 1024);
  for (const Bytes& m : AnswerOf(memory, BankBaseAddress + 1024, 256)) leftover.push_back(m);
  for (const Bytes& m : AnswerOf(memory, i14.last + 1, BankBaseAddress + BankSize - i14.last - 1)) {
    leftover.push_back(m);
  }
  struct Case {
    const char* what;
    std::vector<Bytes> before;  // come before the answer
    std::vector<Bytes> among;   // after the answer's first message
    std::vector<std::string> ignored;
  };
  const Case cases[] = {
      {"the rest of an earlier answer",
       leftover,
       {},
       {std::to_string(leftover.size()) + " DT1 messages outside what was asked for"}},
      {"unit 18 answers too",
       AnswerOf(memory, i14.first, PatchSize, DeviceId + 1),
       {},
       {"2 DT1 messages for other units"}},
      {"a message more, and unit 18's, among the answer",
       {},
       {AnswerOf(memory, SlotAddress(4), PatchSize).front(), AnswerOf(memory, i14.first, 256, DeviceId + 1).front()},
       {"1 DT1 message for another unit", "1 DT1 message outside what was asked for"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Asker asker({{i14}, DeviceId, seconds(2), seconds(2)});
    MidiTime now{0};
    Requests(asker, now);
    // As a driver hands them over: each when it came, the asker asked what
    // next in between.
    const auto arrive = [&](const Bytes& message) {
      now += WireTime(message.size());
      asker.Next(now);
      asker.Received(message, now);
    };
    for (const Bytes& message : c.before) arrive(message);
    EXPECT_FALSE(asker.Over());
    for (std::size_t k = 0; k < answer.size(); ++k) {
      arrive(answer[k]);
      if (k == 0) {
        for (const Bytes& message : c.among) arrive(message);
      }
    }
    EXPECT_EQ(asker.Next(now).kind, Step::Kind::Done);
    EXPECT_EQ(asker.Ending(), Outcome::Done);
    const Bytes kept = asker.Answer().KeptInAddressOrder();
    EXPECT_EQ(kept, Dt1Messages(i14.first, std::span(memory).subspan(i14.first, PatchSize)));
    EXPECT_EQ(BackupFaults(kept, std::vector{i14}, DeviceId), std::vector<std::string>{});
    EXPECT_EQ(asker.Answer().Ignored(), c.ignored);
  }

  // Only another unit answers: no answer at all.
  Asker asker({{i14}, DeviceId, seconds(2), seconds(2)});
  MidiTime now{0};
  Requests(asker, now);
  for (const Bytes& message : AnswerOf(memory, i14.first, PatchSize, DeviceId + 1)) {
    asker.Received(message, now += WireTime(message.size()));
  }
  const Step step = asker.Next(now);
  ASSERT_EQ(step.kind, Step::Kind::Wait);
  EXPECT_EQ(asker.Next(step.at).kind, Step::Kind::Done);
  EXPECT_EQ(asker.Ending(), Outcome::NoAnswer);
}

// A backup is checked before it is kept: what check finds in a file, another
// unit, what was not asked for, what was asked for and is not there.
TEST(BackupFaults, ABackupHoldsAllThatWasAskedForOfTheUnitAskedAndNothingElse) {
  const Bytes patches(3 * PatchSize, 0x2A);
  const AddressRange asked{SlotAddress(0), SlotAddress(3) - 1};
  const Bytes sound = Dt1Messages(SlotAddress(0), patches);
  Bytes wrong_checksum = sound;
  wrong_checksum[264] ^= 0x01;
  const Bytes half_i14 = Dt1Messages(SlotAddress(3), Bytes(PatchSize / 2, 1));
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      {"as asked", sound, {}},
      {"a wrong checksum", wrong_checksum, {"message 1, offset 264: checksum hex 7A, expected hex 7B"}},
      {"half of I14 besides",
       [&] {
         Bytes bytes = sound;
         bytes.insert(bytes.end(), half_i14.begin(), half_i14.end());
         return bytes;
       }(),
       {"message 6, offset 1210: writes only part of patch I14, 192 of its 384 bytes: 05 0A 40 - 05 0B 7F is left out",
        "writes 05 09 00 - 05 0A 3F besides the parts it backs up"}},
      {"unit 18's", Dt1Messages(SlotAddress(0), patches, DeviceId + 1), {"holds messages for unit 18"}},
      {"I13 missing",
       Dt1Messages(SlotAddress(0), std::span(patches).first(2 * PatchSize)),
       {"holds nothing for 05 06 00 - 05 08 7F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BackupFaults(c.bytes, std::vector{asked}, DeviceId), c.faults);
  }
}

// A backup that was kept goes back only while it is one, as the command line
// and the page check it: of the internal parts it writes whole, for its
// first unit.
TEST(KeptBackupFaults, AKeptBackupWritesWholeInternalPartsOfOneUnitAlone) {
  const Bytes patches(2 * PatchSize, 0x2A);
  const Bytes sound = Dt1Messages(SlotAddress(0), patches);
  Bytes two_units = Dt1Messages(SlotAddress(0), std::span(patches).first(256));
  AppendDt1(two_units, SlotAddress(0) + 256, std::span(patches).subspan(256), DeviceId + 1);
  Bytes temporary_besides = sound;
  AppendDt1(temporary_besides, TemporaryPatchAddress, std::span(patches).first(PatchSize));
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::string> faults;
    std::string brief;
  };
  const Case cases[] = {
      {"I11 and I12", sound, {}, ""},
      {"part of I11 for unit 18", two_units, {"holds messages for unit 18"}, "holds messages for unit 18"},
      {"the temporary patch besides",
       temporary_besides,
       {"writes 00 00 00 - 00 02 7F besides the parts it backs up"},
       "writes 00 00 00 - 00 02 7F besides the parts it backs up"},
      {"I11 and I12 for unit 18, and the temporary patch for unit 17",
       [&] {
         Bytes bytes = Dt1Messages(SlotAddress(0), patches, DeviceId + 1);
         AppendDt1(bytes, TemporaryPatchAddress, std::span(patches).first(PatchSize));
         return bytes;
       }(),
       {"holds messages for unit 17", "writes 00 00 00 - 00 02 7F besides the parts it backs up"},
       "holds messages for unit 17 (and 1 more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> faults = KeptBackupFaults(c.bytes);
    EXPECT_EQ(faults, c.faults);
    EXPECT_EQ(FaultsInBrief(faults), c.brief);
  }
  EXPECT_EQ(AnswerProblem(sound, std::vector<AddressRange>{{SlotAddress(0), SlotAddress(2) - 1}}, DeviceId + 1),
            "the JD-800's answer is no sound backup: holds messages for unit 17");
}

// How a test's driver stops a transfer: at its first step once this many
// messages went, as a driver does at a wake.
struct Stopping {
  std::size_t after = SIZE_MAX;
  Outcome why = Outcome::Interrupted;
};

// A link to the virtual JD-800 in virtual time, for a transfer driven by hand:
// what it sends lands, as `faults` has the interface pass it, and the
// instrument's answers come at the wire's pace.
void RunAgainst(Transfer& transfer, testing::VirtualJd800& jd800, Stopping stop = {},
                testing::VirtualInterface::Faults faults = {}) {
  testing::VirtualInterface interface(std::move(faults));
  MidiTime now{0};
  std::size_t sent = 0;
  bool stopped = false;
  for (Step step = transfer.Next(now); step.kind != Step::Kind::Done; step = transfer.Next(now)) {
    now = std::max(now, step.at);
    if (!stopped && sent == stop.after) {
      stopped = true;
      transfer.Stop(stop.why, "the driver refused it");
      continue;
    }
    if (step.kind == Step::Kind::Wait) continue;
    ++sent;
    const std::optional<Bytes> passed = interface.ToInstrument(step.message);
    const std::vector<Bytes> answers = passed ? jd800.Receive(*passed) : std::vector<Bytes>{};
    transfer.Sent(now);
    for (const auto& answer : interface.ToProgram(answers)) {
      transfer.Received(answer.bytes, now += WireTime(answer.bytes.size()));
    }
  }
}

// A send and its read-back, judged, retried and stopped, against the virtual
// JD-800: how it ends, what it says on the way and at the end, and what the
// instrument holds then. I11 - I13 go as two messages each (256 and 128 data
// bytes), and are read back in one request answered in five messages.
TEST(SendJob, EndsAsTheInstrumentTookItAndRetriesOnlyWhatDidNotTake) {
  Bytes file;
  for (std::size_t slot = 0; slot < 3; ++slot) AppendDt1(file, SlotAddress(slot), Bytes(PatchSize, 0x2A));
  const Bytes held(3 * PatchSize, 0x11);
  using Phase = SendJob::Phase;
  const std::string all_held = "the JD-800 holds all that was sent: 3 patches";
  struct Case {
    const char* what;
    testing::VirtualJd800::Setup jd800 = {};
    testing::VirtualInterface::Faults interface = {};
    SendSettings settings = {};
    Stopping stop = {};
    Outcome outcome;
    Phase phase = Phase::ReadingBack;
    std::string news = "sent verdicts";  // the kinds of news, in order
    std::vector<std::string> not_taken = {}, unanswered = {};
    bool holds_file = true;  // the instrument holds I11 - I13 as sent
    std::string said = "";
  };
  const Case cases[] = {
      {.what = "sent, nothing read back", .outcome = Outcome::Done, .phase = Phase::Sending, .news = "sent"},
      {.what = "all taken", .settings = {.verify = true}, .outcome = Outcome::Done, .said = all_held},
      {.what = "memory protect, with a retry",
       .jd800 = {.memory_protect = true},
       .settings = {.verify = true, .retry = true},
       .outcome = Outcome::TookNone,
       .not_taken = {"I11", "I12", "I13"},
       .holds_file = false,
       .said = "the JD-800 took none of it: its memory protect is on. Switch memory protect off on the JD-800 "
               "itself, then send again; it holds what it held before"},
      {.what = "the second half of I11 lost",
       .interface = {.drop_out = {2}},
       .settings = {.verify = true},
       .outcome = Outcome::NotAllTook,
       .not_taken = {"I11"},
       .holds_file = false,
       .said = "1 patch of 3 patches did not take: I11; --retry sends what did not take once more"},
      {.what = "the second half of I11 lost, retried",
       .interface = {.drop_out = {2}},
       .settings = {.verify = true, .retry = true},
       .outcome = Outcome::Done,
       .news = "sent verdicts resending sent verdicts",
       .said = all_held},
      {.what = "the second half of I11 lost twice",
       .interface = {.drop_out = {2, 8}},
       .settings = {.verify = true, .retry = true},
       .outcome = Outcome::NotAllTook,
       .news = "sent verdicts resending sent verdicts",
       .not_taken = {"I11"},
       .holds_file = false,
       .said = "1 patch of 3 patches did not take: I11, sent twice"},
      {.what = "the answer for I11 lost each time it is asked",
       .interface = {.drop_in = {1, 6, 7}},
       .settings = {.verify = true},
       .outcome = Outcome::NotAllTook,
       .unanswered = {"I11"},
       .said = "of I11 the JD-800 gave no whole answer, asked 3 times; --retry sends what did not take once more"},
      {.what = "the answer for I11 lost each time it is asked, retried",
       .interface = {.drop_in = {1, 6, 7}},
       .settings = {.verify = true, .retry = true},
       .outcome = Outcome::Done,
       .news = "sent verdicts resending sent verdicts",
       .said = all_held},
      {.what = "another unit",
       .jd800 = {.device = DeviceId + 1},
       .settings = {.verify = true},
       .outcome = Outcome::NoAnswer,
       .news = "sent",
       .holds_file = false,
       .said = "the JD-800 did not answer: is Rx Exclusive on, and is its unit number 17?"},
      {.what = "sent to the unit there",
       .jd800 = {.device = DeviceId + 1},
       .settings = {.device = DeviceId + 1, .verify = true},
       .outcome = Outcome::Done,
       .said = all_held},
      {.what = "stopped while sending",
       .settings = {.verify = true},
       .stop = {3, Outcome::Interrupted},
       .outcome = Outcome::Interrupted,
       .phase = Phase::Sending,
       .news = "",
       .holds_file = false,
       .said = "stopped after 3 of 6 messages (670 of 1212 bytes); I11 went whole, it stopped in I12, I13 did not go"},
      {.what = "the port gone while sending",
       .stop = {0, Outcome::PortGone},
       .outcome = Outcome::PortGone,
       .phase = Phase::Sending,
       .news = "",
       .holds_file = false,
       .said = "OUT has gone, after 0 of 6 messages (0 of 1212 bytes); no patch went whole, I11 - I13 did not go"},
      {.what = "a message refused",
       .stop = {5, Outcome::Refused},
       .outcome = Outcome::Refused,
       .phase = Phase::Sending,
       .news = "",
       .holds_file = false,
       .said = "the driver refused it, after 5 of 6 messages (1074 of 1212 bytes); I11 - I12 went whole, it stopped "
               "in I13"},
      {.what = "stopped once the last message went",
       .stop = {6, Outcome::Interrupted},
       .outcome = Outcome::Done,
       .phase = Phase::Sending,
       .news = "sent"},
      {.what = "stopped once the last message went, to be read back",
       .settings = {.verify = true},
       .stop = {6, Outcome::Interrupted},
       .outcome = Outcome::Interrupted,
       .news = "sent",
       .said = "stopped while reading back"},
  };
  const auto wheres = [](const std::vector<WrittenPart>& parts) {
    std::vector<std::string> texts;
    for (const WrittenPart& part : parts) texts.push_back(part.where);
    return texts;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::VirtualJd800 jd800(c.jd800);
    jd800.Load(SlotAddress(0), held);
    SendJob job(file, c.settings);
    RunAgainst(job, jd800, c.stop, c.interface);
    EXPECT_EQ(job.Ending(), c.outcome);
    EXPECT_EQ(job.CurrentPhase(), c.phase);
    std::string news;
    for (const SendJob::News& each : job.TakeNews()) {
      news += news.empty() ? "" : " ";
      news += each.kind == SendJob::News::Kind::Sent       ? "sent"
              : each.kind == SendJob::News::Kind::Verdicts ? "verdicts"
                                                           : "resending";
    }
    EXPECT_EQ(news, c.news);
    EXPECT_EQ(wheres(job.NotTaken()), c.not_taken);
    EXPECT_EQ(wheres(job.Unanswered()), c.unanswered);
    EXPECT_EQ(jd800.Read(SlotAddress(0), 3 * PatchSize) == Bytes(3 * PatchSize, 0x2A), c.holds_file);
    EXPECT_EQ(EndText(job, {"stopped", "", "--retry", "orvanel-bank"}, "OUT"), c.said);
  }
}

// What a retry sends, on the command line within the job and on the page as
// a job of its own: what did not take and what gave no whole answer, by
// address, as it was sent.
// With what the instrument held as a backup just read it, only the messages
// that differ from it go, and only the parts they write are read back; a part
// held whole already is judged held. I11 - I13 go as two messages each.
TEST(SendJob, SendsOnlyTheMessagesThatDifferFromWhatWasHeld) {
  Bytes file;
  for (std::size_t slot = 0; slot < 3; ++slot) AppendDt1(file, SlotAddress(slot), Bytes(PatchSize, 0x2A));
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> differ;  // bytes the instrument holds otherwise
    std::size_t sent;                                            // messages that went
    std::string verdicts;                                        // I11 - I13's
    std::string said;
  };
  const Case cases[] = {
      {"I12's name differs",
       {{SlotAddress(1), 0x41}},
       1,
       "held taken held",
       "the JD-800 holds all that was sent: 3 patches (2 held already, 1 sent)"},
      {"I11's last byte and I13's first differ",
       {{SlotAddress(1) - 1, 0}, {SlotAddress(2), 0}},
       2,
       "taken held taken",
       "the JD-800 holds all that was sent: 3 patches (1 held already, 2 sent)"},
      {"all held", {}, 0, "held held held", "the JD-800 held all of it already: 3 patches; nothing was sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::VirtualJd800 jd800;
    jd800.Load(SlotAddress(0), Bytes(3 * PatchSize, 0x2A));
    for (const auto& [address, value] : c.differ) jd800.Load(address, Bytes{value});
    // The backup: what it holds, as its own DT1 messages.
    const Bytes held = Dt1Messages(SlotAddress(0), jd800.Read(SlotAddress(0), 3 * PatchSize));
    SendJob job(file, {.verify = true, .held = held});
    RunAgainst(job, jd800);
    EXPECT_EQ(job.Ending(), Outcome::Done);
    EXPECT_EQ(job.MessagesHeld(), 6 - c.sent);
    EXPECT_EQ(jd800.Dt1Received(), c.sent);
    EXPECT_EQ(jd800.Read(SlotAddress(0), 3 * PatchSize), Bytes(3 * PatchSize, 0x2A));
    std::string verdicts;
    for (const SendJob::News& news : job.TakeNews()) {
      for (const PartVerdict& verdict : news.verdicts) {
        verdicts += verdicts.empty() ? "" : " ";
        verdicts += verdict.verdict == Verdict::Held ? "held" : verdict.verdict == Verdict::Taken ? "taken" : "other";
      }
    }
    EXPECT_EQ(verdicts, c.verdicts);
    EXPECT_EQ(EndText(job, {"stopped", "", "--retry", "orvanel-bank"}, "OUT"), c.said);
  }

  // What the backup found is believed: a part it held is neither sent nor
  // read back, whatever the instrument holds since.
  testing::VirtualJd800 jd800;
  jd800.Load(SlotAddress(0), Bytes(3 * PatchSize, 0x2A));
  const Bytes held = Dt1Messages(SlotAddress(0), jd800.Read(SlotAddress(0), 3 * PatchSize));
  jd800.Load(SlotAddress(0), Bytes(PatchSize, 0x11));
  SendJob job(file, {.verify = true, .held = held});
  RunAgainst(job, jd800);
  EXPECT_EQ(jd800.Dt1Received(), 0U);
  EXPECT_EQ(job.Ending(), Outcome::Done);
}

TEST(SendJob, AgainIsWhatDidNotTakeOrGaveNoAnswerAsItWasSent) {
  Bytes file;
  for (std::size_t slot = 0; slot < 3; ++slot) AppendDt1(file, SlotAddress(slot), Bytes(PatchSize, 0x2A));
  // I13's second half lost on the way, I11's answer each time it is asked.
  testing::VirtualJd800 jd800({.device = DeviceId + 2});
  SendJob job(file, {.device = DeviceId + 2, .verify = true});
  RunAgainst(job, jd800, {}, {.drop_out = {6}, .drop_in = {1, 6, 7}});
  ASSERT_EQ(job.Ending(), Outcome::NotAllTook);
  std::vector<std::string> again;
  for (const WrittenPart& part : job.Again()) again.push_back(part.where);
  EXPECT_EQ(again, (std::vector<std::string>{"I11", "I13"}));
  Bytes expected = Dt1Messages(SlotAddress(0), Bytes(PatchSize, 0x2A), DeviceId + 2);
  const Bytes i13 = Dt1Messages(SlotAddress(2), Bytes(PatchSize, 0x2A), DeviceId + 2);
  expected.insert(expected.end(), i13.begin(), i13.end());
  EXPECT_EQ(job.MessagesFor(job.Again()), expected);
}

// The test of the way, stopped at each stage: how it ended says what it was
// doing, and, once it has written the test's name, that the temporary patch's
// name may be the test's; its report says only what it found whole.
TEST(Doctor, StoppedSaysWhatItWasDoingAndWhatItMayHaveLeft) {
  struct Case {
    std::size_t after;  // messages that went before the stop
    Doctor::Stage stage;
    std::string said;
    std::size_t lines;  // of its report
  };
  const std::string writing = "stopped by Ctrl-C while writing the temporary patch back with the test's name";
  const Case cases[] = {
      {0, Doctor::Stage::Finding, "stopped by Ctrl-C while looking for the JD-800", 0},
      // Unit 17 has answered: that much is said.
      {16, Doctor::Stage::Finding, "stopped by Ctrl-C while looking for the JD-800", 1},
      // The patch asked for, and the name after it.
      {17, Doctor::Stage::Reading, "stopped by Ctrl-C while reading the temporary patch", 1},
      {18, Doctor::Stage::Writing, writing, 1},
      {19, Doctor::Stage::Writing,
       writing + "; the temporary patch's sound is as it was, but its name may be the test's", 1},
  };
  const FrontWords words{"stopped by Ctrl-C", "", "--retry", "orvanel-bank"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    testing::VirtualJd800 jd800;
    jd800.Load(TemporaryPatchAddress, Bytes(PatchSize, 0x2A));
    Doctor doctor({.ports = {{"OUT"}, {"IN"}, {}}});
    RunAgainst(doctor, jd800, {c.after, Outcome::Interrupted});
    EXPECT_EQ(doctor.Ending(), Outcome::Interrupted);
    EXPECT_EQ(doctor.CurrentStage(), c.stage);
    EXPECT_EQ(EndText(doctor, words, "OUT"), c.said);
    EXPECT_EQ(DoctorLines(doctor, words).size(), c.lines);
  }

  // Run to its end, it leaves the temporary patch as it read it.
  testing::VirtualJd800 jd800;
  jd800.Load(TemporaryPatchAddress, Bytes(PatchSize, 0x2A));
  Doctor doctor({.ports = {{"OUT"}, {"IN"}, {}}});
  RunAgainst(doctor, jd800);
  EXPECT_EQ(doctor.Ending(), Outcome::Done);
  EXPECT_EQ(EndText(doctor, words, "OUT"), "the way to the JD-800 is sound: unit 17, through OUT and IN");
  EXPECT_EQ(jd800.Read(TemporaryPatchAddress, PatchSize), Bytes(PatchSize, 0x2A));
  EXPECT_FALSE(doctor.Findings().marked);
}

// Each outcome has one name on the page, and each name its outcome.
TEST(Outcome, EachHasOneNameThatNamesItAlone) {
  const Outcome all[] = {Outcome::Done,        Outcome::Incomplete, Outcome::NoAnswer,
                         Outcome::TookNone,    Outcome::NotAllTook, Outcome::Flawed,
                         Outcome::Interrupted, Outcome::PortGone,   Outcome::Refused};
  std::set<std::string_view> names;
  for (const Outcome outcome : all) {
    const std::string_view name = OutcomeName(outcome);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(OutcomeNamed(name), outcome) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), std::size(all));
  EXPECT_EQ(OutcomeNamed("over"), std::nullopt);
}

// A send changed nothing where it sent nothing, or read back what the
// instrument held before: its backup is then none.
TEST(MayHaveChanged, OnlyASendThatSentAndDidNotReadBackWhatWasThereBefore) {
  const Bytes three = Dt1Messages(SlotAddress(0), Bytes(3 * PatchSize, 0x2A));
  const Bytes held(3 * PatchSize, 0x11);
  struct Case {
    const char* what;
    bool memory_protect;
    bool read_back;
    std::size_t stop_after;
    bool changed;
  };
  const Case cases[] = {
      {"stopped before the first message", false, true, 0, false},
      {"memory protect, read back", true, true, SIZE_MAX, false},
      {"memory protect, not read back", true, false, SIZE_MAX, true},
      {"taken, read back", false, true, SIZE_MAX, true},
      {"stopped half way", false, true, 2, true},
      {"stopped half way with memory protect", true, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::VirtualJd800 jd800({.memory_protect = c.memory_protect});
    jd800.Load(SlotAddress(0), held);
    Asker backup({{{SlotAddress(0), SlotAddress(3) - 1}}, DeviceId, seconds(2), seconds(2)});
    RunAgainst(backup, jd800);
    ASSERT_EQ(backup.Ending(), Outcome::Done);
    SendJob job(three, {.interval = MidiTime(0), .verify = c.read_back});
    RunAgainst(job, jd800, {c.stop_after});
    EXPECT_EQ(MayHaveChanged(job, backup.Answer().Memory()), c.changed);
  }
}

TEST(DumpReceiver, WaitsForTheFirstMessageAsLongAsItTakesAndNeverCountsTheClock) {
  DumpReceiver receiver(seconds(10));
  EXPECT_EQ(receiver.Next(MidiTime(0)).at, MidiTime::max());
  receiver.Received(Bytes{0xF8}, seconds(100));  // clock, from an instrument that is on
  EXPECT_EQ(receiver.Next(seconds(100)).at, MidiTime::max());
  const std::vector<Bytes> half = Answer(BankBaseAddress, BankSize / 2);
  MidiTime now = seconds(200);
  for (const Bytes& message : half) receiver.Received(message, now += WireTime(message.size()));
  receiver.Received(Bytes{0xFE}, now + seconds(5));
  // Stopped short: over the timeout after the last message that was no clock.
  const Step step = receiver.Next(now + seconds(5));
  ASSERT_EQ(step.kind, Step::Kind::Wait);
  EXPECT_EQ(step.at, now + seconds(10));
  EXPECT_EQ(receiver.Next(now + seconds(10)).kind, Step::Kind::Done);
  EXPECT_EQ(receiver.Ending(), Outcome::Incomplete);
}

// A link whose clock moves only when the driver waits, and whose output
// refuses what the test says.
class FakeLink : public Link {
 public:
  MidiTime Now() override { return now; }
  Wake Wait(MidiTime until) override {
    now = until;
    return Wake::Ready;
  }
  std::vector<Arrival> TakeArrived() override { return {}; }
  Wake Send(std::size_t /*output*/, std::span<const std::uint8_t> message) override {
    if (sent.size() == refuse_at) throw MidiError("the driver refused it");
    sent.emplace_back(message.begin(), message.end());
    now += handing_over;
    return Wake::Ready;
  }
  MidiTime now{0};
  MidiTime handing_over{0};  // how long each message takes to hand over
  std::size_t refuse_at = SIZE_MAX;
  std::vector<Bytes> sent;
};

TEST(Drive, TimesEachMessageFromWhenItWasHandedOverAndStopsAtARefusal) {
  FakeLink link;
  link.handing_over = milliseconds(3);
  PacedSender sender(Messages(3, 256), MidiTime(0));
  Drive(sender, link);
  EXPECT_EQ(link.sent.size(), 3U);
  // Each counted from when its handing over ended: however long the
  // program was held in it, the next keeps the wire's pace after it.
  EXPECT_EQ(link.now, (WireTime(266) + milliseconds(3)) * 3);

  FakeLink refusing;
  refusing.refuse_at = 1;
  PacedSender refused(Messages(3, 256), MidiTime(0));
  Drive(refused, refusing);
  EXPECT_EQ(refused.Ending(), Outcome::Refused);
  EXPECT_EQ(refused.Refusal(), "the driver refused it");
  EXPECT_EQ(refused.SentMessages(), 1U);
}

}  // namespace
}  // namespace orvanel
