// Plays patches in the JD-800's temporary patch, one audition at a time. A
// patch asked for while another goes out waits, and only the newest waits:
// browsing by ear is arrow, Enter, arrow, Enter, and the JD-800 should sound
// the patch chosen last. Each audition starts once the one before it is off
// the wire and has had its pause.
import {drive} from './transfer.js';

/**
 * @typedef {{output: MIDIOutput, bytes: Uint8Array, label: string}} Request
 * @typedef {{label: string, port: string, sent: number, count: number, bytes: number, ending: TransferEnding,
 *   refusal: string}} Outcome
 */

export class AuditionPlayer {
  /**
   * @param {OrvanelCore} core
   * @param {(outcome: Outcome) => void} onOutcome
   * @param {(error: unknown) => void} onError
   */
  constructor(core, onOutcome, onError) {
    this.core = core;
    this.onOutcome = onOutcome;
    this.onError = onError;
    /** @type {Request | null} */
    this.waiting = null;
    this.busy = false;
    // When the wire is free of the last audition.
    this.freeAt = 0;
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
    const transfer = new this.core.PacedSend(request.bytes, this.core.defaultIntervalMs, this.freeAt);
    try {
      await drive(transfer, request.output);
      this.freeAt = transfer.freeAt();
      this.onOutcome({
        label: request.label,
        port: request.output.name ?? 'the MIDI output',
        sent: transfer.sentMessages(),
        count: transfer.messageCount(),
        bytes: request.bytes.length,
        ending: transfer.ending(),
        refusal: transfer.refusal(),
      });
    } catch (error) {
      this.onError(error);
    } finally {
      transfer.delete();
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
