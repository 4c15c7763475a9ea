// The way to the JD-800 as the bar shows it: Connect MIDI, the output and
// input chosen (midi.js's MidiLink), what the link says, and the unit number
// the JD-800 answers to, remembered between visits. A browser without Web
// MIDI is said so as the page opens, with what works without it.
import {byId, element} from './dom.js';
import {MidiLink} from './midi.js';
import {store, stored} from './store.js';

const UnitKey = 'orvanel.unit';

export class MidiPanel {
  /** @param {OrvanelCore} core */
  constructor(core) {
    this.core = core;
    this.status = byId('midi-status', HTMLElement);
    this.outputSelect = byId('midi-output', HTMLSelectElement);
    this.inputSelect = byId('midi-input', HTMLSelectElement);
    this.unit = byId('unit', HTMLInputElement);
    /** @type {(() => void)[]} */
    this.listeners = [];
    this.link = new MidiLink(() => this.show());
    const connect = byId('connect-midi', HTMLButtonElement);
    if (!this.link.available) {
      connect.disabled = true;
      this.link.connect();
    }

    this.unit.value = String(stored(UnitKey, 17));
    connect.addEventListener('click', () => this.link.connect());
    this.outputSelect.addEventListener('change', () => this.link.chooseOutput(this.outputSelect.value));
    this.inputSelect.addEventListener('change', () => this.link.chooseInput(this.inputSelect.value));
    this.unit.addEventListener('change', () => {
      if (this.device() !== null) store(UnitKey, Number(this.unit.value));
    });
  }

  /** Calls `listener` after each change of the way to the JD-800. @param {() => void} listener */
  onChange(listener) {
    this.listeners.push(listener);
  }

  /** The device ID of the unit number given, or null. */
  device() {
    return this.core.deviceOfUnit(this.unit.value.trim());
  }

  show() {
    const link = this.link;
    this.status.textContent = link.words;
    const connected = link.access !== null;
    byId('output-field', HTMLElement).hidden = !connected;
    byId('input-field', HTMLElement).hidden = !connected;
    /**
     * @param {HTMLSelectElement} select
     * @param {MIDIPort[]} ports
     * @param {MIDIPort | null} chosen
     * @param {string} none
     */
    const fill = (select, ports, chosen, none) => {
      select.replaceChildren(
          element('option', {value: ''}, [none]),
          ...ports.map((port) => element('option', {value: port.id}, [port.name ?? port.id])),
      );
      select.value = chosen === null ? '' : chosen.id;
    };
    fill(this.outputSelect, link.outputs(), link.output, 'Choose…');
    fill(this.inputSelect, link.inputs(), link.input, 'None');
    for (const listener of this.listeners) listener();
  }
}
