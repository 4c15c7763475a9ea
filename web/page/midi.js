// The way to the instrument: Web MIDI with SysEx, one output and one input.
// Where there is one of a kind it is used; where there are several the user
// chooses, and the choice is remembered by the port's name. When MIDI is not
// there, the words say why and what to do.
import {store, stored} from './store.js';

export const Words = {
  idle: 'Not connected: press Connect MIDI to hear patches on the JD-800, send banks to it and back it up.',
  asking: 'Asking the browser for MIDI…',
  noApi: 'This browser gives the page no Web MIDI: Safari has none, and Firefox (108 or later) gives it only to ' +
      'pages from an https web site, not to a file opened from disk. Here you can make, open, breed, compare, ' +
      'keep and save banks; to hear patches on the JD-800, send banks and back it up, open the page in Chrome, ' +
      'Edge or Opera.',
  refused:
      'The browser refused MIDI. Allow this page to use MIDI devices (with SysEx): click the icon at the left of ' +
      'the address bar, set MIDI to Allow, then press Connect MIDI again.',
  noDevice:
      'No MIDI device: connect the JD-800’s MIDI interface (its OUT to the JD-800’s MIDI IN), switch it on, then ' +
      'press Connect MIDI again.',
  chooseOutput: 'Choose the MIDI output that goes to the JD-800.',
};

const OutputKey = 'orvanel.midi.output';
const InputKey = 'orvanel.midi.input';

/** @typedef {'idle' | 'asking' | 'no-api' | 'refused' | 'no-device' | 'choose' | 'ready'} LinkState */

export class MidiLink {
  /** @param {() => void} onChange */
  constructor(onChange) {
    this.onChange = onChange;
    /** @type {MIDIAccess | null} */
    this.access = null;
    /** @type {MIDIOutput | null} */
    this.output = null;
    /** @type {MIDIInput | null} */
    this.input = null;
    /** @type {LinkState} */
    this.state = 'idle';
    this.words = Words.idle;
  }

  /** Whether the browser has Web MIDI at all. */
  get available() {
    return typeof navigator.requestMIDIAccess === 'function';
  }

  async connect() {
    if (!this.available) {
      this.set('no-api', Words.noApi);
      return;
    }
    this.set('asking', Words.asking);
    try {
      this.access = await navigator.requestMIDIAccess({sysex: true});
    } catch (error) {
      this.access = null;
      this.output = null;
      this.input = null;
      const name = error instanceof DOMException ? error.name : '';
      if (name === 'NotAllowedError' || name === 'SecurityError') {
        this.set('refused', Words.refused);
      } else {
        // Chromium without a MIDI system on the computer says so this way.
        const detail = error instanceof Error && error.message ? ` (the browser says: ${error.message})` : '';
        this.set('no-device', Words.noDevice + detail);
      }
      return;
    }
    this.access.addEventListener('statechange', () => this.choose());
    this.choose();
  }

  /** @returns {MIDIOutput[]} */
  outputs() {
    return this.access === null ? [] :
                                  [...this.access.outputs.values()].filter((port) => port.state !== 'disconnected');
  }

  /** @returns {MIDIInput[]} */
  inputs() {
    return this.access === null ? [] : [...this.access.inputs.values()].filter((port) => port.state !== 'disconnected');
  }

  /** The user chose the output of this id. @param {string} id */
  chooseOutput(id) {
    this.output = this.outputs().find((port) => port.id === id) ?? null;
    if (this.output !== null) store(OutputKey, this.output.name ?? '');
    this.describe();
  }

  /** The user chose the input of this id, or none. @param {string} id */
  chooseInput(id) {
    this.input = this.inputs().find((port) => port.id === id) ?? null;
    store(InputKey, this.input === null ? '' : this.input.name ?? '');
    this.describe();
  }

  // The ports as they are now: the one there is, the one remembered, the
  // one chosen before if it is still there.
  choose() {
    const outputs = this.outputs();
    const inputs = this.inputs();
    this.output = pick(outputs, this.output, stored(OutputKey, ''));
    this.input = pick(inputs, this.input, stored(InputKey, ''));
    this.describe();
  }

  describe() {
    if (this.access === null) return;
    if (this.outputs().length === 0) {
      this.set('no-device', Words.noDevice);
    } else if (this.output === null) {
      this.set('choose', Words.chooseOutput);
    } else {
      const input = this.input === null ? 'no input' : `input ${this.input.name}`;
      this.set('ready', `Connected: output ${this.output.name}, ${input}.`);
    }
  }

  /** @param {LinkState} state @param {string} words */
  set(state, words) {
    this.state = state;
    this.words = words;
    this.onChange();
  }
}

/**
 * @template {MIDIPort} P
 * @param {P[]} ports
 * @param {P | null} current
 * @param {string} remembered
 * @returns {P | null}
 */
function pick(ports, current, remembered) {
  if (current !== null && ports.includes(current)) return current;
  if (ports.length === 1) return ports[0];
  return ports.find((port) => port.name === remembered) ?? null;
}
