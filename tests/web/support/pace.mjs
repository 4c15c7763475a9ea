// The pace of the wire, held to the timestamps the page gave Web MIDI: a
// message leaves at its timestamp, or when it was handed over if that is
// later. Counted in whole microseconds, as the core counts them, so that no
// rounding of a millisecond's fraction passes or fails a message.

/** @typedef {import('./midi_stand_in.mjs').SentMessage} SentMessage */

export const WireUsPerByte = 320;
export const IntervalUs = 50_000;

/** @param {number} ms */
const micro = (ms) => Math.round(ms * 1000);

/** When `message` left, in microseconds. @param {SentMessage} message */
export const leftAt = (message) => Math.max(micro(message.timestamp), micro(message.calledAt));

/** A data set (DT1) has the interval after it; a data request (RQ1) none. @param {SentMessage} message */
export const pauseAfter = (message) => (message.bytes[4] === 0x12 ? IntervalUs : 0);

/**
 * No message leaves before the one before it has had its wire time and the
 * pause after it.
 * @param {SentMessage[]} messages
 */
export function assertPaced(messages) {
  for (let i = 1; i < messages.length; ++i) {
    const before = messages[i - 1];
    const floor = leftAt(before) + before.bytes.length * WireUsPerByte + pauseAfter(before);
    if (leftAt(messages[i]) < floor) {
      throw new Error(`message ${i + 1} leaves at ${leftAt(messages[i])} us, before ${floor} us`);
    }
  }
}
