// Plays patches in the JD-800's temporary patch, one audition at a time. A
// patch asked for while another goes out waits, and only the newest waits:
// browsing by ear is arrow, Enter, arrow, Enter, and the JD-800 should sound
// the patch chosen last. Each audition is the core's SendJob, with nothing
// read back, as `orvanel-bank audition` sends it, on the wire that every
// transfer takes in turn: it starts once the transfer before it is off the
// wire and has had its pause. What it did is said in the core's words.
import {drive} from './transfer.js';

/**
 * @typedef {import('./transfer.js').Wire} Wire
 * @typedef {{output: MIDIOutput, bytes: Uint8Array, device: number, label: string}} Request
 * @typedef {{label: string, words: string}} Outcome what an audition did: "sent 2 messages (404 bytes) to
 *   UM-ONE", "stopped after 1 of 2 messages ..."
 */

export class AuditionPlayer {
  /**
   * @param {OrvanelCore} core
   * @param {Wire} wire
   * @param {(outcome: Outcome) => void} onOutcome
   * @param {(error: unknown) => void} onError
   */
  constructor(core, wire, onOutcome, onError) {
    this.core = core;
    this.wire = wire;
    this.onOutcome = onOutcome;
    this.onError = onError;
    /** @type {Request | null} */
    this.waiting = null;
    this.busy = false;
  }

  /** @param {Request} request */
  play(request) {
    if (this.busy) {
      this.waiting = request;
      return;
    }
    this.busy = true;
    this.run(request);
  }

  /** @param {Request} request */
  async run(request) {
    const job = new this.core.SendJob(request.bytes, request.device, this.core.defaultIntervalMs, false);
    const port = request.output.name ?? 'the MIDI output';
    try {
      await this.wire.take(() => drive(job, request.output));
      const said = job.takeNews(port).flatMap((news) => (news.kind === 'sent' ? [news.text] : []));
      const ended = job.endText(port);
      this.onOutcome({label: request.label, words: [...said, ...(ended === '' ? [] : [ended])].join('; ')});
    } catch (error) {
      this.onError(error);
    } finally {
      job.delete();
    }
    const next = this.waiting;
    this.waiting = null;
    if (next === null) {
      this.busy = false;
    } else {
      this.run(next);
    }
  }
}
