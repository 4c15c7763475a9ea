// Drives a transfer, one of the core's machines (midi/), from the browser's
// event loop. The machine is asked what to do next and answers "send these
// bytes at time T", "wait until T" or "done"; it is told when a message left,
// when one came from the instrument, and when it was stopped: by the user, by
// the port going away, by the MIDI system refusing a message. Web MIDI's
// timestamps hold each message until its time, so a message left at the
// timestamp it was given; a timer only wakes the machine, and nothing spins
// while it waits.

/**
 * @typedef {Pick<Transfer, 'next' | 'sent' | 'stop'> & Partial<Pick<Transfer, 'received'>>} Driven what drive
 *   asks of a transfer (core.d.ts's): one that hears nothing need not listen
 * @typedef {Extract<TransferStep, {kind: 'send'}>} SendStep
 * @typedef {Pick<MIDIOutput, 'send' | 'state' | 'addEventListener' | 'removeEventListener'>} Output
 * @typedef {Pick<MIDIInput, 'state' | 'addEventListener' | 'removeEventListener'>} Input
 * @typedef {{input?: Input | null, signal?: AbortSignal, onStep?: () => void}} DriveOptions
 */

// How far ahead of its time a message is handed to Web MIDI: soon enough
// for a timer's lateness, late enough that a stop holds back all the rest.
export const LeadMs = 20;
// setTimeout's longest delay; a longer wait is woken early and waits again.
const LongestDelayMs = 2 ** 31 - 1;

/**
 * Runs `transfer` to its end over `output`, and `input` where the transfer
 * hears answers; `signal` stops it; `onStep`, if any, is called whenever the
 * transfer has moved on, for what the page shows meanwhile. Resolves once the
 * transfer says it is done.
 * @param {Driven} transfer
 * @param {Output} output
 * @param {DriveOptions} [options]
 * @returns {Promise<void>}
 */
export function drive(transfer, output, options = {}) {
  const input = options.input ?? null;
  const signal = options.signal;
  const onStep = options.onStep ?? (() => {});
  return new Promise((resolve, reject) => {
    /** @type {ReturnType<typeof setTimeout> | undefined} */
    let timer;
    let over = false;
    const listening = input !== null && transfer.received !== undefined;

    const end = () => {
      over = true;
      clearTimeout(timer);
      output.removeEventListener('statechange', onState);
      if (input !== null) input.removeEventListener('statechange', onState);
      if (listening && input !== null) input.removeEventListener('midimessage', onMessage);
      signal?.removeEventListener('abort', onAbort);
    };

    const pump = () => {
      if (over) return;
      clearTimeout(timer);
      try {
        for (;;) {
          const now = performance.now();
          const step = transfer.next(now);
          if (step.kind === 'done') {
            end();
            onStep();
            resolve();
            return;
          }
          if (step.kind === 'send' && step.at <= now + LeadMs) {
            send(step);
            continue;
          }
          // A message is handed over just before its time; a wait for ever
          // (only a message can end it) needs no timer.
          const wake = step.kind === 'send' ? step.at - LeadMs : step.at;
          if (Number.isFinite(wake)) sleep(wake);
          onStep();
          return;
        }
      } catch (error) {
        end();
        reject(error);
      }
    };

    // Timers count whole milliseconds on a clock of their own, and may fire
    // a little before `wake` by performance.now(): such a timer sleeps again.
    /** @param {number} wake */
    const sleep = (wake) => {
      const left = Math.min(LongestDelayMs, Math.max(0, Math.ceil(wake - performance.now())));
      timer = setTimeout(() => (performance.now() >= wake ? pump() : sleep(wake)), left);
    };

    // A message leaves at its time, or at once when that has passed: no
    // sooner than send() was called, so the clock read after it bounds when
    // it really left. A port closed under the transfer stops it as its going
    // away does; any other refusal stops it with the browser's words.
    /** @param {SendStep} step */
    const send = (step) => {
      try {
        output.send(step.bytes, step.at);
      } catch (error) {
        if (!(error instanceof Error)) throw error;
        const gone = error instanceof DOMException && error.name === 'InvalidStateError';
        transfer.stop(gone ? 'port-gone' : 'refused', error.message);
        return;
      }
      transfer.sent(Math.max(step.at, performance.now()));
    };

    const onState = () => {
      if (output.state === 'disconnected' || (input !== null && input.state === 'disconnected')) {
        transfer.stop('port-gone', '');
        pump();
      }
    };

    /** @param {Event} event */
    const onMessage = (event) => {
      const message = /** @type {MIDIMessageEvent} */ (event);
      if (message.data === null || transfer.received === undefined) return;
      transfer.received(message.data, message.timeStamp);
      pump();
    };

    const onAbort = () => {
      transfer.stop('interrupted', '');
      pump();
    };

    output.addEventListener('statechange', onState);
    if (input !== null) input.addEventListener('statechange', onState);
    if (listening && input !== null) input.addEventListener('midimessage', onMessage);
    signal?.addEventListener('abort', onAbort);
    if (signal?.aborted) transfer.stop('interrupted', '');
    pump();
  });
}

/**
 * The way to the instrument, one transfer at a time: an audition asked for
 * while a bank goes out starts once the bank is over, and the machines' pace
 * holds from one transfer to the next, each ending once its last message is
 * off the wire and has had its pause.
 */
export class Wire {
  constructor() {
    /** @type {Promise<unknown>} */
    this.last = Promise.resolve();
    this.pending = 0;
  }

  /**
   * Runs `turn` once every turn taken before it is over: at once, when none
   * is under way.
   * @template T
   * @param {() => Promise<T>} turn
   * @returns {Promise<T>}
   */
  take(turn) {
    const run = this.pending === 0 ? turn() : this.last.then(turn);
    this.pending += 1;
    this.last = run.catch(() => undefined).then(() => {
      this.pending -= 1;
    });
    return run;
  }
}
