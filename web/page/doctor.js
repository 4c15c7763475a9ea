// Test connection: the core's test of the way to the JD-800 (midi/doctor),
// as `orvanel-bank doctor` runs it, over every output (the one chosen first)
// and every input. A port the browser will not open is held by another
// program, and is said so. It says, in the command line's words, which
// output and input reach the JD-800 and its unit, how soon it answers,
// whether SysEx goes through whole both ways, and an echo; where nothing
// answers, what to look at. The output, input and unit found are then the
// page's: chosen, and remembered.
import {byId, element} from './dom.js';
import {drive} from './transfer.js';

/**
 * @typedef {import('./transfer.js').Wire} Wire
 * @typedef {import('./midi_panel.js').MidiPanel} MidiPanel
 * @typedef {{midi: MidiPanel, wire: Wire}} Surroundings
 * @typedef {'stop' | 'close'} Button
 */

export class DoctorPanel {
  /** @param {OrvanelCore} core @param {Surroundings} around */
  constructor(core, around) {
    this.core = core;
    this.around = around;
    this.button = byId('test-connection', HTMLButtonElement);
    this.dialog = byId('doctor', HTMLDialogElement);
    this.progressText = byId('doctor-progress', HTMLElement);
    this.reportList = byId('doctor-report', HTMLElement);
    this.outcome = byId('doctor-outcome', HTMLElement);
    this.chosenText = byId('doctor-chosen', HTMLElement);
    /** @type {Record<Button, HTMLButtonElement>} */
    this.buttons = {stop: byId('doctor-stop', HTMLButtonElement), close: byId('doctor-close', HTMLButtonElement)};
    /** @type {AbortController | null} the test under way */
    this.stopper = null;

    this.button.addEventListener('click', () => this.run());
    this.buttons.stop.addEventListener('click', () => this.stopper?.abort());
    this.buttons.close.addEventListener('click', () => this.dialog.close());
    // Escape closes, but never under a test: Stop stops it.
    this.dialog.addEventListener('cancel', (event) => {
      if (this.stopper !== null) event.preventDefault();
    });
  }

  /** Whether there is MIDI to test. @param {boolean} connected */
  connected(connected) {
    this.button.disabled = !connected;
  }

  async run() {
    const link = this.around.midi.link;
    this.open();
    const outputs = await opened(link.output === null ? link.outputs() : [link.output, ...link.outputs().filter(
        (port) => port !== link.output)]);
    const inputs = await opened(link.inputs());
    const names = (/** @type {MIDIPort[]} */ ports) => ports.map((port) => port.name ?? port.id);
    const doctor = new this.core.Doctor(names(outputs.open), names(inputs.open),
                                        names([...outputs.held, ...inputs.held]));
    this.stopper = new AbortController();
    this.show(['stop']);
    try {
      await this.around.wire.take(() => drive(doctor, outputs.open, {
                                    inputs: inputs.open,
                                    signal: this.stopper?.signal,
                                    onStep: () => {
                                      this.progressText.textContent = doctor.progress();
                                    },
                                  }));
      const gone = [...outputs.open, ...inputs.open].find((port) => port.state === 'disconnected');
      this.reportList.replaceChildren(...doctor.report().map((line) => element('li', {}, [line])));
      this.outcome.textContent = doctor.endText(gone?.name ?? 'the MIDI interface');
      const found = doctor.found();
      if (found !== null) this.use(outputs.open[found.output], inputs.open[found.input], found.unit);
    } catch (error) {
      this.outcome.textContent = `The test stopped: ${String(error)}`;
    } finally {
      doctor.delete();
      this.stopper = null;
      this.progressText.textContent = '';
      this.show(['close']);
      this.buttons.close.focus();
    }
  }

  /**
   * The output, input and unit found become the page's, and are remembered.
   * @param {MIDIOutput | undefined} output @param {MIDIInput | undefined} input @param {number} unit
   */
  use(output, input, unit) {
    const midi = this.around.midi;
    if (output !== undefined) midi.link.chooseOutput(output.id);
    if (input !== undefined) midi.link.chooseInput(input.id);
    midi.useUnit(unit);
    this.chosenText.textContent = `The page now sends through ${output?.name ?? 'the output found'}, listens on ${
        input?.name ?? 'the input found'}, and speaks to unit ${unit}; it remembers them.`;
  }

  open() {
    for (const text of [this.progressText, this.outcome, this.chosenText]) text.textContent = '';
    this.reportList.replaceChildren();
    this.progressText.textContent = 'Opening the MIDI ports…';
    if (!this.dialog.open) this.dialog.showModal();
  }

  /** @param {Button[]} shown */
  show(shown) {
    for (const [name, button] of Object.entries(this.buttons)) {
      button.hidden = !shown.includes(/** @type {Button} */ (name));
    }
  }
}

/**
 * The ports of `ports` that open, in order, and those the browser will not
 * open: another program holds them.
 * @template {MIDIPort} P
 * @param {P[]} ports
 * @returns {Promise<{open: P[], held: P[]}>}
 */
async function opened(ports) {
  /** @type {{open: P[], held: P[]}} */
  const result = {open: [], held: []};
  for (const port of ports) {
    try {
      await port.open();
      result.open.push(port);
    } catch {
      result.held.push(port);
    }
  }
  return result;
}
