// Drives a transfer from the browser's event loop. A transfer (an object of
// the core's) is asked what to do next and answers "send these bytes at time
// T", "wait until T" or "done"; it is told when a message left, when one
// came from the instrument, and when it was stopped: by the user, by the port
// going away, by the MIDI system refusing a message. Web MIDI's timestamps
// hold each message until its time, and a timer wakes the transfer: nothing
// spins while it waits.

/**
 * @typedef {{kind: 'send', at: number, bytes: Uint8Array} | {kind: 'wait', at: number} | {kind: 'done', at: number}}
 * Step
 * @typedef {'interrupted' | 'port-gone' | 'refused'} StopCause
 * @typedef {object} Transfer
 * @property {(now: number) => Step} next
 * @property {(at: number) => void} sent
 * @property {(cause: StopCause, text: string) => void} stop
 * @property {(bytes: Uint8Array, at: number) => void} [received]
 * @typedef {Pick<MIDIOutput, 'send' | 'state' | 'addEventListener' | 'removeEventListener'>} Output
 * @typedef {Pick<MIDIInput, 'state' | 'addEventListener' | 'removeEventListener'>} Input
 */

/**
 * Runs `transfer` to its end over `output`, and `input` where the transfer
 * hears answers; `signal` stops it. Resolves once the transfer says it is
 * done.
 * @param {Transfer} transfer
 * @param {Output} output
 * @param {{input?: Input | null, signal?: AbortSignal}} [options]
 * @returns {Promise<void>}
 */
export function drive(transfer, output, options = {}) {
  const input = options.input ?? null;
  const signal = options.signal;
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
          const step = transfer.next(performance.now());
          if (step.kind === 'send') {
            send(step);
          } else if (step.kind === 'wait') {
            timer = setTimeout(pump, Math.max(0, step.at - performance.now()));
            return;
          } else {
            end();
            resolve();
            return;
          }
        }
      } catch (error) {
        end();
        reject(error);
      }
    };

    // A message leaves at its time, or at once when that has passed: no
    // sooner than send() was called, so the clock read after it bounds when
    // it really left. A port closed under the transfer stops it as its going
    // away does; any other refusal stops it with the browser's words.
    /** @param {{kind: 'send', at: number, bytes: Uint8Array}} step */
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
