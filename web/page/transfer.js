// Drives a transfer from the browser's event loop. A transfer (a core object:
// PacedSend, say) is asked what comes next and answers "send these bytes at
// time T", "wake me at T" or "done"; it is told when a message left, when a
// message came from the instrument and when the port stopped. Web MIDI's
// timestamps hold each message until its time, and a timer wakes the
// transfer: nothing spins while it waits.

/**
 * @typedef {{kind: 'send', at: number, bytes: Uint8Array} | {kind: 'wake', at: number} | {kind: 'done', at: number}}
 * Step
 * @typedef {object} Transfer
 * @property {(now: number) => Step} next
 * @property {(at: number) => void} left
 * @property {() => void} stopped
 * @property {(bytes: Uint8Array, at: number) => void} [came]
 * @typedef {Pick<MIDIOutput, 'send' | 'state' | 'addEventListener' | 'removeEventListener'>} Output
 * @typedef {Pick<MIDIInput, 'state' | 'addEventListener' | 'removeEventListener'>} Input
 */

/**
 * Runs `transfer` to its end over `output`, and `input` where the transfer
 * hears answers. Resolves once the transfer says it is done.
 * @param {Transfer} transfer
 * @param {Output} output
 * @param {Input | null} [input]
 * @returns {Promise<void>}
 */
export function drive(transfer, output, input = null) {
  return new Promise((resolve, reject) => {
    /** @type {ReturnType<typeof setTimeout> | undefined} */
    let timer;
    let over = false;
    const listening = input !== null && transfer.came !== undefined;

    const end = () => {
      over = true;
      clearTimeout(timer);
      output.removeEventListener('statechange', onState);
      if (input !== null) input.removeEventListener('statechange', onState);
      if (listening && input !== null) input.removeEventListener('midimessage', onMessage);
    };

    const pump = () => {
      if (over) return;
      clearTimeout(timer);
      try {
        for (;;) {
          const step = transfer.next(performance.now());
          if (step.kind === 'send') {
            if (!sent(step)) transfer.stopped();
            continue;
          }
          if (step.kind === 'wake') {
            timer = setTimeout(pump, Math.max(0, step.at - performance.now()));
            return;
          }
          end();
          resolve();
          return;
        }
      } catch (error) {
        end();
        reject(error);
      }
    };

    // A message leaves at its time, or at once when that has passed: no
    // sooner than send() was called, so the clock read after it bounds when
    // it really left. A port closed under the transfer stops it, as its going
    // away does.
    /** @param {{kind: 'send', at: number, bytes: Uint8Array}} step */
    const sent = (step) => {
      try {
        output.send(step.bytes, step.at);
      } catch (error) {
        if (error instanceof DOMException && error.name === 'InvalidStateError') return false;
        throw error;
      }
      transfer.left(Math.max(step.at, performance.now()));
      return true;
    };

    const onState = () => {
      if (output.state === 'disconnected' || (input !== null && input.state === 'disconnected')) {
        transfer.stopped();
        pump();
      }
    };

    /** @param {Event} event */
    const onMessage = (event) => {
      const message = /** @type {MIDIMessageEvent} */ (event);
      if (message.data === null || transfer.came === undefined) return;
      transfer.came(message.data, message.timeStamp);
      pump();
    };

    output.addEventListener('statechange', onState);
    if (input !== null) input.addEventListener('statechange', onState);
    if (listening && input !== null) input.addEventListener('midimessage', onMessage);
    pump();
  });
}
