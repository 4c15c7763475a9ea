// A stand-in for Web MIDI, put into the page before it loads: Chromium here
// has no MIDI system, and no switch gives it a virtual device. It refuses
// what Chromium's own refuses (MIDI without permission, SysEx without SysEx
// access, malformed messages, a port that went away) with Chromium's words,
// and keeps every message sent with its timestamp for the test to read from
// window.midiStandIn.

/**
 * @typedef {{id: string, name: string}} PortSpec
 * @typedef {{permission?: 'granted' | 'denied', outputs?: PortSpec[], inputs?: PortSpec[]}} StandInConfig
 * @typedef {{port: string, bytes: number[], timestamp: number, calledAt: number}} SentMessage
 */

/**
 * Runs in the page: its source is handed to addInitScript, so it uses
 * nothing from outside itself.
 * @param {StandInConfig} config
 */
export function installMidiStandIn(config) {
  /** @type {{sent: SentMessage[], refused: {port: string, bytes: number[], error: string}[], requests: unknown[]}} */
  const record = { sent: [], refused: [], requests: [] };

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
    /** @param {'input' | 'output'} type @param {PortSpec} spec */
    constructor(type, spec) {
      super();
      this.type = type;
      this.id = spec.id;
      this.name = spec.name;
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
    /** @param {PortSpec} spec @param {{sysexEnabled: boolean}} access */
    constructor(spec, access) {
      super('output', spec);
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
      record.sent.push({ port: this.id, bytes, timestamp, calledAt: performance.now() });
    }

    clear() {}
  }

  class StandInInput extends StandInPort {
    /** @param {PortSpec} spec */
    constructor(spec) {
      super('input', spec);
      /** @type {((event: Event) => void) | null} */
      this.onmidimessage = null;
    }
  }

  class StandInAccess extends EventTarget {
    /** @param {boolean} sysex */
    constructor(sysex) {
      super();
      this.sysexEnabled = sysex;
      this.outputs = new Map((config.outputs ?? []).map((spec) => [spec.id, new StandInOutput(spec, this)]));
      this.inputs = new Map((config.inputs ?? []).map((spec) => [spec.id, new StandInInput(spec)]));
      /** @type {((event: Event) => void) | null} */
      this.onstatechange = null;
    }
  }

  /** @type {StandInAccess | null} */
  let access = null;

  /** @param {{sysex?: boolean}} [options] */
  const requestMIDIAccess = (options = {}) => {
    record.requests.push(options);
    if (config.permission === 'denied') {
      return Promise.reject(new DOMException('Permission to use Web MIDI API was not granted.', 'NotAllowedError'));
    }
    access = new StandInAccess(Boolean(options.sysex));
    return Promise.resolve(access);
  };
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', { value: requestMIDIAccess, configurable: true });

  Object.defineProperty(window, 'midiStandIn', {
    value: {
      record,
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
