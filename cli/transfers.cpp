#include "cli/transfers.h"

#include <iostream>

#include "cli/command_error.h"
#include "cli/progress_line.h"
#include "midi/transfer_words.h"

namespace orvanel {
namespace {

void Tell(const SendJob::News& news, const MidiPort& output) {
  switch (news.kind) {
    case SendJob::News::Kind::Sent:
      std::cout << SentText(news, PortText(output)) << "\n";
      break;
    case SendJob::News::Kind::Verdicts:
      for (const PartVerdict& verdict : ListedVerdicts(news.verdicts)) std::cout << VerdictLine(verdict) << "\n";
      break;
    case SendJob::News::Kind::Resending:
      Note(ResendingText(news));
      break;
  }
}

}  // namespace

void RunSendJob(SendJob& job, PortLink& link, const MidiPort& output, Session& session, bool retry_hint) {
  {
    ProgressLine progress(session.ShowsProgress());
    bool closed = false;
    Drive(job, link, [&] {
      const std::vector<SendJob::News> news = job.TakeNews();
      if (!news.empty()) progress.Clear();
      for (const SendJob::News& each : news) Tell(each, output);
      // With nothing to read back, the output closes while the last message
      // is still on the wire: that takes the MIDI system a few of its cycles.
      if (!closed && !job.ReadsBack() && job.Sender().AllHandedOver()) {
        link.SendingOver();
        closed = true;
      }
      if (!job.Over()) progress.Show(ProgressText(job));
    });
  }
  FrontWords words = CommandLineWords;
  if (!retry_hint) words.retry = {};
  // While sending, the output went; while reading back, the input.
  const std::string gone = job.CurrentPhase() == SendJob::Phase::ReadingBack ? "the MIDI input" : PortText(output);
  const std::string ended = EndText(job, words, gone);
  if (job.Ending() != Outcome::Done) throw FaultError(ended);
  if (!ended.empty()) std::cout << ended << "\n";
}

void RunListening(Transfer& transfer, PortLink& link, Session& session, const std::function<std::string()>& progress) {
  ProgressLine line(session.ShowsProgress());
  Drive(transfer, link, [&] { line.Show(progress()); });
}

}  // namespace orvanel
