// The page's transfer driver, in Node with scripted transfers and ports: it
// hands each message over just before its time, with its time as Web MIDI's
// timestamp, sleeps until the time it is told, hands on what comes and what
// stops, and ends when the transfer is done. And the wire that transfers
// take in turn.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { drive, LeadMs, Wire } from '../../web/page/transfer.js';

/**
 * A transfer that answers from a script: each step a function of the time
 * it is asked at. As the core's machines do, it gives the same message again
 * until it is told that it left. It records every call.
 */
class ScriptedTransfer {
  /** @param {((now: number) => TransferStep)[]} script */
  constructor(script) {
    this.script = script;
    /** @type {{call: string, at?: number, bytes?: number[], text?: string}[]} */
    this.calls = [];
    /** @type {TransferStep | null} a message not yet told to have left */
    this.handing = null;
  }

  /** @param {number} now @returns {TransferStep} */
  next(now) {
    this.calls.push({ call: 'next', at: now });
    if (this.handing !== null) return this.handing;
    const step = this.script.shift();
    if (step === undefined) return { kind: 'done', at: now };
    const made = step(now);
    if (made.kind === 'send') this.handing = made;
    return made;
  }

  /** @param {number} at */
  sent(at) {
    this.calls.push({ call: 'sent', at });
    this.handing = null;
  }

  /** @param {StopCause} cause @param {string} text */
  stop(cause, text) {
    this.calls.push({ call: `stop ${cause}`, text });
    this.script = [];
    this.handing = null;
  }

  /** @param {Uint8Array} bytes @param {number} at */
  received(bytes, at) {
    this.calls.push({ call: 'received', at, bytes: [...bytes] });
  }
}

class Port extends EventTarget {
  constructor() {
    super();
    /** @type {MIDIPortDeviceState} */
    this.state = 'connected';
    /** @type {{bytes: number[], at: number | undefined}[]} */
    this.sent = [];
    /** @type {number[]} when each was handed over */
    this.handed = [];
    /** @type {DOMException | null} */
    this.refuse = null;
  }

  /** @param {Iterable<number>} bytes @param {number} [at] */
  send(bytes, at) {
    if (this.refuse) throw this.refuse;
    this.sent.push({ bytes: [...bytes], at });
    this.handed.push(performance.now());
  }

  goAway() {
    this.state = 'disconnected';
    this.dispatchEvent(new Event('statechange'));
  }

  /** @param {number[]} bytes @param {number} at */
  hear(bytes, at) {
    const event = Object.assign(new Event('midimessage'), { data: new Uint8Array(bytes) });
    Object.defineProperty(event, 'timeStamp', { value: at });
    this.dispatchEvent(event);
  }
}

/** @param {Port} port */
const output = (port) => /** @type {MIDIOutput} */ (/** @type {unknown} */ (port));
/** @param {Port} port */
const input = (port) => /** @type {MIDIInput} */ (/** @type {unknown} */ (port));

describe('drive', () => {
  test('hands each message over just before its time, its time the timestamp, and tells the transfer when it left', async () => {
    const port = new Port();
    const start = performance.now();
    // The first is due within the lead, the second well after it.
    const times = [start + LeadMs / 4, start + LeadMs / 4 + 3 * LeadMs];
    const transfer = new ScriptedTransfer([
      () => ({ kind: 'send', at: times[0], bytes: new Uint8Array([0xf0, 1, 0xf7]) }),
      () => ({ kind: 'send', at: times[1], bytes: new Uint8Array([0xf0, 2, 0xf7]) }),
    ]);
    await drive(transfer, output(port));
    const over = performance.now();
    assert.deepEqual(port.sent, [
      { bytes: [0xf0, 1, 0xf7], at: times[0] },
      { bytes: [0xf0, 2, 0xf7], at: times[1] },
    ]);
    const left = transfer.calls.filter((call) => call.call === 'sent').map((call) => call.at ?? 0);
    for (const [i, at] of times.entries()) {
      assert.ok(port.handed[i] >= at - LeadMs, `message ${i + 1} handed over at ${port.handed[i]}, more than the lead before ${at}`);
      // It left at its time, or once it was handed over, if that was later.
      assert.ok(left[i] >= Math.max(at, port.handed[i]) && left[i] <= Math.max(at, over), `message ${i + 1} left at ${left[i]}, handed over at ${port.handed[i]} for ${at}, over at ${over}`);
    }
  });

  test('a message whose time has passed left when it was sent, not before', async () => {
    const port = new Port();
    const past = performance.now() - 1000;
    const transfer = new ScriptedTransfer([() => ({ kind: 'send', at: past, bytes: new Uint8Array([0xf0, 8, 0xf7]) })]);
    const before = performance.now();
    await drive(transfer, output(port));
    const left = transfer.calls.find((call) => call.call === 'sent')?.at ?? 0;
    assert.ok(left >= before, `left at ${left}, sent after ${before}`);
  });

  test('asks again no sooner than the time it was told to wait for', async () => {
    const port = new Port();
    /** @type {number} */
    let wake = 0;
    const transfer = new ScriptedTransfer([
      (now) => ({ kind: 'wait', at: (wake = now + 40) }),
      (now) => ({ kind: 'send', at: now, bytes: new Uint8Array([0xf0, 3, 0xf7]) }),
    ]);
    await drive(transfer, output(port));
    const asked = transfer.calls.filter((call) => call.call === 'next').map((call) => call.at ?? 0);
    assert.ok(asked[1] >= wake, `asked at ${asked[1]}, woken for ${wake}`);
    assert.equal(port.sent.length, 1);
  });

  test('hands on what comes from the input with its time, then asks again; a wait for ever needs no timer', async () => {
    const out = new Port();
    const from = new Port();
    const transfer = new ScriptedTransfer([
      () => ({ kind: 'wait', at: Infinity }),
      (now) => ({ kind: 'send', at: now, bytes: new Uint8Array([0xf0, 4, 0xf7]) }),
    ]);
    const driven = drive(transfer, output(out), { input: input(from) });
    await new Promise((resolve) => setTimeout(resolve, 20));
    from.hear([0xf0, 0x41, 0xf7], 1234.5);
    await driven;
    assert.deepEqual(
      transfer.calls.map((call) => call.call),
      ['next', 'received', 'next', 'sent', 'next'],
    );
    assert.deepEqual(transfer.calls[1], { call: 'received', at: 1234.5, bytes: [0xf0, 0x41, 0xf7] });
  });

  test('an output that goes away stops the transfer', async () => {
    const port = new Port();
    const transfer = new ScriptedTransfer([
      (now) => ({ kind: 'wait', at: now + 60_000 }),
      (now) => ({ kind: 'send', at: now, bytes: new Uint8Array([0xf0, 5, 0xf7]) }),
    ]);
    const driven = drive(transfer, output(port));
    port.goAway();
    await driven;
    assert.deepEqual(
      transfer.calls.map((call) => call.call),
      ['next', 'stop port-gone', 'next'],
    );
    assert.deepEqual(port.sent, []);
  });

  test('the user stops it through its signal', async () => {
    const port = new Port();
    const transfer = new ScriptedTransfer([
      (now) => ({ kind: 'wait', at: now + 60_000 }),
      (now) => ({ kind: 'send', at: now, bytes: new Uint8Array([0xf0, 9, 0xf7]) }),
    ]);
    const stop = new AbortController();
    const driven = drive(transfer, output(port), { signal: stop.signal });
    stop.abort();
    await driven;
    assert.deepEqual(
      transfer.calls.map((call) => call.call),
      ['next', 'stop interrupted', 'next'],
    );
    assert.deepEqual(port.sent, []);
  });

  test('a refused send stops the transfer with the browser\'s words; a closed port as its going away', async () => {
    for (const [refusal, cause] of /** @type {const} */ ([
      [new DOMException('The port is closed.', 'InvalidStateError'), 'stop port-gone'],
      [new DOMException('System exclusive message is not allowed at index 0 (240).', 'InvalidAccessError'), 'stop refused'],
      [new TypeError('Running status is not allowed at index 0 (65).'), 'stop refused'],
    ])) {
      const port = new Port();
      port.refuse = refusal;
      const transfer = new ScriptedTransfer([(now) => ({ kind: 'send', at: now, bytes: new Uint8Array([0xf0, 6, 0xf7]) })]);
      await drive(transfer, output(port));
      assert.deepEqual(transfer.calls.slice(1), [{ call: cause, text: refusal.message }, { call: 'next', at: transfer.calls[2]?.at }]);
    }
  });

  test('a transfer that throws fails the drive', async () => {
    const transfer = new ScriptedTransfer([
      () => {
        throw new RangeError('out of its states');
      },
    ]);
    await assert.rejects(drive(transfer, output(new Port())), { name: 'RangeError' });
  });
});

describe('Wire', () => {
  test('takes one turn at a time, at once when none is under way', async () => {
    const wire = new Wire();
    /** @type {string[]} */
    const order = [];
    /** @type {() => void} */
    let endFirst = () => {};
    const first = wire.take(() => {
      order.push('first starts');
      return new Promise((resolve) => {
        endFirst = () => {
          order.push('first ends');
          resolve(1);
        };
      });
    });
    // Started before take returned: a stop right after it finds it running.
    assert.deepEqual(order, ['first starts']);
    const second = wire.take(async () => {
      order.push('second starts');
      return 2;
    });
    await new Promise((resolve) => setTimeout(resolve, 10));
    assert.deepEqual(order, ['first starts']);
    endFirst();
    assert.equal(await second, 2);
    assert.equal(await first, 1);
    assert.deepEqual(order, ['first starts', 'first ends', 'second starts']);
    // Idle again: the next starts at once.
    wire.take(async () => order.push('third starts'));
    assert.equal(order.at(-1), 'third starts');
  });

  test('a turn that fails fails alone, and the next takes the wire', async () => {
    const wire = new Wire();
    const failing = wire.take(() => Promise.reject(new RangeError('out of its states')));
    const next = wire.take(async () => 'next');
    await assert.rejects(failing, { name: 'RangeError' });
    assert.equal(await next, 'next');
  });
});
