// Plays patches in the JD-800's temporary patch, one audition at a time. A
// patch asked for while another goes out waits, and only the newest waits:
// browsing by ear is arrow, Enter, arrow, Enter, and the JD-800 should sound
// the patch chosen last. Each audition is the core's PacedSender, on the
// wire that every transfer takes in turn: it starts once the transfer before
// it is off the wire and has had its pause.
import {drive} from './transfer.js';

/**
 * @typedef {import('./transfer.js').Wire} Wire
 * @typedef {{output: MIDIOutput, bytes: Uint8Array, label: string}} Request
 * @typedef {{label: string, port: string, sent: number, count: number, bytes: number, ending: SenderEnding,
 *   refusal: string}} Outcome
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
    const sender = new this.core.PacedSender(request.bytes, this.core.defaultIntervalMs);
    try {
      await this.wire.take(() => drive(sender, request.output));
      this.onOutcome({
        label: request.label,
        port: request.output.name ?? 'the MIDI output',
        sent: sender.sentMessages(),
        count: sender.messageCount(),
        bytes: sender.totalBytes(),
        ending: sender.ending(),
        refusal: sender.refusal(),
      });
    } catch (error) {
      this.onError(error);
    } finally {
      sender.delete();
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
