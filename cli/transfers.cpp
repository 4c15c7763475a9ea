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
      std::cout << "sent " << MessagesText(news.messages, news.bytes) << " to " << PortText(output) << "\n";
      break;
    case SendJob::News::Kind::Verdicts:
      for (const PartVerdict& verdict : news.verdicts) std::cout << VerdictLine(verdict) << "\n";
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
      if (!closed && !job.ReadsBack() && job.Sending().AllHandedOver()) {
        link.SendingOver();
        closed = true;
      }
      if (!job.Over()) progress.Show(ProgressText(job));
    });
  }
  const bool reading_back = job.CurrentPhase() == SendJob::Phase::ReadingBack;
  switch (job.Ending()) {
    case SendJob::End::Done:
      if (job.ReadsBack()) std::cout << HeldAllText(job) << "\n";
      return;
    case SendJob::End::Interrupted:
      throw FaultError(reading_back ? "stopped by Ctrl-C while reading back"
                                    : "stopped by Ctrl-C after " + HowFarText(job.Sending()));
    case SendJob::End::PortGone:
      throw FaultError(reading_back ? "the MIDI input has gone while reading back"
                                    : PortText(output) + " has gone, after " + HowFarText(job.Sending()));
    case SendJob::End::Refused:
      throw FaultError(reading_back ? job.Refusal() : job.Refusal() + ", after " + HowFarText(job.Sending()));
    case SendJob::End::NoAnswer:
      throw FaultError(NoAnswerText(job.Device()));
    case SendJob::End::TookNone:
      throw FaultError(TookNoneText(job));
    case SendJob::End::NotAllTook:
      throw FaultError(NotAllTookText(job) +
                       (retry_hint && !job.Retried() ? "; --retry sends what did not take once more" : ""));
  }
}

void RunListening(Transfer& transfer, PortLink& link, Session& session, const std::function<std::string()>& progress) {
  ProgressLine line(session.ShowsProgress());
  Drive(transfer, link, [&] { line.Show(progress()); });
}

}  // namespace orvanel
