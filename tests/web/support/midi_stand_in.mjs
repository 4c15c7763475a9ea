// A stand-in for Web MIDI, put into the page before it loads: Chromium here
// has no MIDI system, and no switch gives it a virtual device. It refuses
// what Chromium's own refuses (MIDI without permission, SysEx without SysEx
// access, malformed messages, a port that went away) with Chromium's words,
// and keeps every message sent with its timestamp for the test to read from
// window.midiStandIn.
//
// With `jd800`, the virtual JD-800 of tests/support (built to WebAssembly as
// build/web/virtual_jd800_web.js, which must be in the page before this) is
// cabled to the first output and the first input. What the page hands over
// arrives at the wire's pace, 320 us a byte, from its timestamp on, and the
// instrument's answers come back the same way, one message after another, as
// tests/support/virtual_session.cpp has them come.
//
// With `clock: 'virtual'`, the page's clock (performance.now) and its timers
// are virtual: time jumps to the next timer whenever the page has nothing
// else to do, so that a bank's transfer takes no real time, and every moment
// of it is as it would be on the wire. A timer of LongTimerMs or more (a
// download's clean-up) keeps real time. The browser's storage answers an
// open within moments of real time: while one is unanswered, virtual time
// stands still.

/**
 * @typedef {{id: string, name: string}} PortNaming
 * @typedef {{device?: number, memoryProtect?: boolean, loseDt1?: number[], loseAnswers?: number[],
 *   held?: {address: number, bytes: number[]}[]}} Jd800Setup
 * @typedef {{permission?: 'granted' | 'denied', outputs?: PortNaming[], inputs?: PortNaming[], jd800?: Jd800Setup,
 *   clock?: 'virtual'}} StandInConfig
 * @typedef {{port: string, bytes: number[], timestamp: number, calledAt: number, arrived: number}} SentMessage
 */

/**
 * Runs in the page: its source is handed to addInitScript, so it uses
 * nothing from outside itself.
 * @param {StandInConfig} config
 */
export function installMidiStandIn(config) {
  /** @type {{sent: SentMessage[], refused: {port: string, bytes: number[], error: string}[], requests: unknown[]}} */
  const record = { sent: [], refused: [], requests: [] };
  const WireMsPerByte = 0.32;
  const LongTimerMs = 30_000;

  // The page's clock: virtual, or the browser's own.
  const clock = (() => {
    const realSetTimeout = window.setTimeout.bind(window);
    const realClearTimeout = window.clearTimeout.bind(window);
    let now = performance.now();
    let order = 0;
    let held = false;
    let holdAfter = Infinity;
    /** @type {Map<number, {at: number, order: number, run: () => void}>} */
    const timers = new Map();
    // Virtual timers' ids, apart from the real ones.
    let lastId = 1 << 30;
    const channel = new MessageChannel();
    let posted = false;
    let opening = 0; // IndexedDB opens not yet answered
    const wake = () => {
      if (posted || held || opening > 0 || timers.size === 0) return;
      posted = true;
      channel.port2.postMessage(undefined);
    };
    // One timer a task, the earliest first, once the page has done all else.
    channel.port1.onmessage = () => {
      posted = false;
      if (held || opening > 0) return;
      let first = null;
      for (const [id, timer] of timers) {
        if (first === null || timer.at < first[1].at || (timer.at === first[1].at && timer.order < first[1].order)) {
          first = [id, timer];
        }
      }
      if (first === null) return;
      timers.delete(first[0]);
      now = Math.max(now, first[1].at);
      try {
        first[1].run();
      } finally {
        wake();
      }
    };
    if (config.clock === 'virtual') {
      performance.now = () => now;
      /** @type {any} */ (window).setTimeout = (/** @type {Function} */ run, delay = 0, /** @type {any[]} */ ...args) => {
        if (delay >= LongTimerMs) return realSetTimeout(run, delay, ...args);
        const id = ++lastId;
        timers.set(id, { at: now + Math.max(0, Number(delay) || 0), order: ++order, run: () => run(...args) });
        wake();
        return id;
      };
      /** @type {any} */ (window).clearTimeout = (/** @type {number} */ id) => {
        if (!timers.delete(id)) realClearTimeout(id);
      };
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (/** @type {string} */ name, /** @type {number} */ version) {
        const request = open.call(this, name, version);
        opening += 1;
        let answered = false;
        const answer = () => {
          if (answered) return;
          answered = true;
          opening -= 1;
          wake();
        };
        for (const kind of ['success', 'error', 'blocked']) request.addEventListener(kind, answer);
        return request;
      };
    }
    return {
      /** Time stands still once `count` messages have been sent, until release. @param {number} count */
      holdAfter(count) {
        holdAfter = count;
      },
      /** Time stands still from now until release. */
      hold() {
        held = true;
      },
      /** @param {number} sent */
      sent(sent) {
        if (sent >= holdAfter) held = true;
      },
      release() {
        held = false;
        holdAfter = Infinity;
        wake();
      },
      /** Runs `run` at `at`, in the page's time. @param {number} at @param {() => void} run */
      at(at, run) {
        window.setTimeout(run, Math.max(0, at - performance.now()));
      },
    };
  })();

  // The virtual JD-800, once its WebAssembly is ready.
  /** @type {Promise<any> | null} */
  const instrument = config.jd800
    ? /** @type {any} */ (window).VirtualJd800Module().then((/** @type {any} */ module) => {
        const jd800 = new module.VirtualJd800(config.jd800);
        for (const { address, bytes } of config.jd800?.held ?? []) jd800.load(address, new Uint8Array(bytes));
        return jd800;
      })
    : null;
  /** @type {any} */
  let jd800 = null;
  let wireFree = 0; // when the interface has put all it was given on the wire to the JD-800
  let lineFree = 0; // when the JD-800's MIDI OUT has sent all it was given

  /** @param {number[]} bytes @param {number} at */
  const position = (bytes, at) => `at index ${at} (${bytes[at]}).`;
  // Data bytes that follow each status, as Chromium's validator counts them.
  /** @param {number} status */
  const messageLength = (status) => {
    if (status < 0xc0 || (status >= 0xe0 && status < 0xf0)) return 3;
    if (status < 0xe0) return 2;
    return { 0xf1: 2, 0xf2: 3, 0xf3: 2, 0xf6: 1 }[status] ?? 0;
  };
  const isRealTime = (/** @type {number} */ byte) => byte >= 0xf8;
  const isReserved = (/** @type {number} */ byte) => [0xf4, 0xf5, 0xf9, 0xfd].includes(byte);

  // What Chromium's MIDIOutput.send throws for these bytes, or null.
  /** @param {number[]} bytes @param {boolean} sysex */
  const fault = (bytes, sysex) => {
    let at = 0;
    while (at < bytes.length) {
      const status = bytes[at];
      if (isReserved(status)) return new TypeError(`Reserved status is not allowed ${position(bytes, at)}`);
      if (isRealTime(status)) {
        at += 1;
        continue;
      }
      if (status < 0x80) return new TypeError(`Running status is not allowed ${position(bytes, at)}`);
      if (status === 0xf7) return new TypeError(`Unexpected end of system exclusive message ${position(bytes, at)}`);
      if (status === 0xf0) {
        if (!sysex) return new DOMException(`System exclusive message is not allowed ${position(bytes, at)}`, 'InvalidAccessError');
        at += 1;
        while (at < bytes.length && bytes[at] !== 0xf7) {
          if (bytes[at] >= 0x80 && !isRealTime(bytes[at])) {
            return new TypeError(`System exclusive message contains a status byte ${position(bytes, at)}`);
          }
          at += 1;
        }
        if (at === bytes.length) {
          return new TypeError('System exclusive message is not ended by end of system exclusive message.');
        }
        at += 1;
        continue;
      }
      let needed = messageLength(status) - 1;
      at += 1;
      while (needed > 0) {
        if (at === bytes.length) return new TypeError('Message is incomplete.');
        if (isRealTime(bytes[at])) {
          at += 1;
          continue;
        }
        if (bytes[at] >= 0x80) return new TypeError(`Message contains a status byte ${position(bytes, at)}`);
        at += 1;
        needed -= 1;
      }
    }
    return null;
  };

  class StandInPort extends EventTarget {
    /** @param {'input' | 'output'} type @param {PortNaming} named */
    constructor(type, named) {
      super();
      this.type = type;
      this.id = named.id;
      this.name = named.name;
      this.manufacturer = 'Orvanel tests';
      this.version = '1.0';
      /** @type {'connected' | 'disconnected'} */
      this.state = 'connected';
      this.connection = 'open';
      /** @type {((event: Event) => void) | null} */
      this.onstatechange = null;
    }

    open() {
      return Promise.resolve(this);
    }

    close() {
      return Promise.resolve(this);
    }
  }

  class StandInOutput extends StandInPort {
    /** @param {PortNaming} named @param {{sysexEnabled: boolean}} access */
    constructor(named, access) {
      super('output', named);
      this.access = access;
    }

    /** @param {ArrayLike<number>} data @param {number} [timestamp] */
    send(data, timestamp = 0) {
      // Chromium takes octets: each value modulo 256.
      const bytes = Array.from(data, (value) => Number(value) & 0xff);
      const error =
        this.state === 'disconnected'
          ? new DOMException('The port is not connected.', 'InvalidStateError')
          : fault(bytes, this.access.sysexEnabled);
      if (error !== null) {
        record.refused.push({ port: this.id, bytes, error: `${error.name}: ${error.message}` });
        throw error;
      }
      const calledAt = performance.now();
      const leaves = Math.max(timestamp, calledAt);
      // What is handed over faster than the wire waits in the interface.
      const arrived = Math.max(leaves, wireFree) + bytes.length * WireMsPerByte;
      wireFree = arrived;
      record.sent.push({ port: this.id, bytes, timestamp, calledAt, arrived });
      clock.sent(record.sent.length);
      if (jd800 !== null && this === access?.outputs.values().next().value) {
        for (const answer of jd800.receive(new Uint8Array(bytes))) answerAt(answer, arrived);
      }
    }

    clear() {}
  }

  class StandInInput extends StandInPort {
    /** @param {PortNaming} named */
    constructor(named) {
      super('input', named);
      /** @type {((event: Event) => void) | null} */
      this.onmidimessage = null;
    }
  }

  class StandInAccess extends EventTarget {
    /** @param {boolean} sysex */
    constructor(sysex) {
      super();
      this.sysexEnabled = sysex;
      this.outputs = new Map((config.outputs ?? []).map((named) => [named.id, new StandInOutput(named, this)]));
      this.inputs = new Map((config.inputs ?? []).map((named) => [named.id, new StandInInput(named)]));
      /** @type {((event: Event) => void) | null} */
      this.onstatechange = null;
    }
  }

  /** @type {StandInAccess | null} */
  let access = null;

  // The JD-800 answers once the request has arrived, one message after another.
  /** @param {Uint8Array} answer @param {number} leaves */
  const answerAt = (answer, leaves) => {
    const arrives = Math.max(leaves, lineFree) + answer.length * WireMsPerByte;
    lineFree = arrives;
    clock.at(arrives, () => {
      const input = access?.inputs.values().next().value;
      if (input === undefined || input.state === 'disconnected') return;
      const event = new MIDIMessageEvent('midimessage', { data: answer });
      Object.defineProperty(event, 'timeStamp', { value: arrives });
      input.dispatchEvent(event);
      if (input.onmidimessage) input.onmidimessage(event);
    });
  };

  /** @param {{sysex?: boolean}} [options] */
  const requestMIDIAccess = async (options = {}) => {
    record.requests.push(options);
    if (config.permission === 'denied') {
      throw new DOMException('Permission to use Web MIDI API was not granted.', 'NotAllowedError');
    }
    if (instrument !== null) jd800 = await instrument;
    access = new StandInAccess(Boolean(options.sysex));
    return access;
  };
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', { value: requestMIDIAccess, configurable: true });

  Object.defineProperty(window, 'midiStandIn', {
    value: {
      record,
      clock,
      /** What the JD-800 holds from `address` on. @param {number} address @param {number} size */
      read(address, size) {
        return jd800 === null ? null : Array.from(jd800.read(address, size));
      },
      /** The port of this id goes away, as a pulled cable does. @param {string} id */
      disconnect(id) {
        const port = access?.outputs.get(id) ?? access?.inputs.get(id);
        if (port === undefined || access === null) return;
        port.state = 'disconnected';
        for (const target of [port, access]) {
          const event = Object.assign(new Event('statechange'), { port });
          target.dispatchEvent(event);
          if (target.onstatechange) target.onstatechange(event);
        }
      },
    },
  });
}
