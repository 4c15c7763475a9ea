// The page: make or open a bank, look at its patches, hear them on the
// JD-800, breed variations and gather keepers. The core does every byte; this
// is the glue between it, the page's controls and Web MIDI.
import {AuditionPlayer} from './audition.js';
import {amountOf, checkedLocks, showLocks} from './breed.js';
import {byId, download, element} from './dom.js';
import {Keepers, MaxKeepers} from './keepers.js';
import {showParameters} from './look.js';
import {MidiLink} from './midi.js';
import {PatchList} from './patch_list.js';
import {SendPanel} from './send.js';
import {store, stored} from './store.js';
import {Wire} from './transfer.js';

/**
 * @typedef {object} Bank
 * @property {string} key what tells this bank from others, for its keepers' stars
 * @property {string} title
 * @property {string} saveName the file Save bank writes; '' for a file that was opened
 * @property {Uint8Array<ArrayBuffer>} bytes
 * @property {CoreReport} report
 * @property {boolean} opened
 * @typedef {{list: 'bank' | 'keepers', index: number}} Selection
 * @typedef {{title: string, image: Uint8Array, place: string, origin: string, faults: number}} Chosen
 * @typedef {import('./keepers.js').Keeper} Keeper
 */

const UnitKey = 'orvanel.unit';

/** FNV-1a of the bytes, as hex. @param {Uint8Array} bytes */
function fingerprint(bytes) {
  let hash = 0x811c9dc5;
  for (const byte of bytes) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
  return hash.toString(16).padStart(8, '0');
}

class Page {
  /** @param {OrvanelCore} core */
  constructor(core) {
    this.core = core;
    /** @type {Bank | null} */
    this.bank = null;
    /** @type {Selection | null} */
    this.selection = null;
    /** @type {{title: string, image: Uint8Array} | null} */
    this.compared = null;
    this.keepers = new Keepers(core, (before) => this.keepersChanged(before));

    this.seed = byId('seed', HTMLInputElement);
    this.seedProblem = byId('seed-problem', HTMLElement);
    this.held = byId('held', HTMLTextAreaElement);
    this.generateButton = byId('generate', HTMLButtonElement);
    this.openButton = byId('open-file', HTMLButtonElement);
    this.fileInput = byId('file', HTMLInputElement);
    this.saveBankButton = byId('save-bank', HTMLButtonElement);
    this.bankTitle = byId('bank-title', HTMLElement);
    this.bankEmpty = byId('bank-empty', HTMLElement);
    this.report = byId('file-report', HTMLElement);
    this.lookTitle = byId('look-title', HTMLElement);
    this.auditionButton = byId('audition', HTMLButtonElement);
    this.keepButton = byId('keep', HTMLButtonElement);
    this.compareButton = byId('compare', HTMLButtonElement);
    this.auditionStatus = byId('audition-status', HTMLElement);
    this.compareBar = byId('compare-bar', HTMLElement);
    this.onlyDifferences = byId('only-differences', HTMLInputElement);
    this.table = byId('parameters', HTMLTableElement);
    this.amount = byId('amount', HTMLInputElement);
    this.locks = byId('locks', HTMLFieldSetElement);
    this.variationsButton = byId('variations', HTMLButtonElement);
    this.breedProblem = byId('breed-problem', HTMLElement);
    this.keepersNote = byId('keepers-note', HTMLElement);
    this.keepersStatus = byId('keepers-status', HTMLElement);
    this.moveUpButton = byId('move-up', HTMLButtonElement);
    this.moveDownButton = byId('move-down', HTMLButtonElement);
    this.keeperName = byId('keeper-name', HTMLInputElement);
    this.renameButton = byId('rename', HTMLButtonElement);
    this.nameProblem = byId('name-problem', HTMLElement);
    this.saveKeepersButton = byId('save-keepers', HTMLButtonElement);
    this.unit = byId('unit', HTMLInputElement);
    this.midiStatus = byId('midi-status', HTMLElement);
    this.outputSelect = byId('midi-output', HTMLSelectElement);
    this.inputSelect = byId('midi-input', HTMLSelectElement);

    this.bankList = new PatchList(byId('patches', HTMLElement), 'patch', 'kept', {
      select: (index) => this.select({list: 'bank', index}),
      activate: (index) => {
        this.select({list: 'bank', index});
        this.audition();
      },
      mark: (index) => {
        this.select({list: 'bank', index});
        this.toggleKeep();
      },
    });
    this.keeperList = new PatchList(byId('keepers', HTMLElement), 'keeper', '', {
      select: (index) => this.select({list: 'keepers', index}),
      activate: (index) => {
        this.select({list: 'keepers', index});
        this.audition();
      },
      move: (from, to) => this.moveKeeper(from, to),
    });
    this.midi = new MidiLink(() => this.showMidi());
    // Auditions and sends take the way to the JD-800 in turn.
    const wire = new Wire();
    this.player = new AuditionPlayer(
        core,
        wire,
        (outcome) => {
          const stopped =
              `${outcome.label}: stopped after ${this.core.plural(outcome.sent, 'message', '')} of ${outcome.count}`;
          /** @type {Record<SenderEnding, string>} */
          const words = {
            'done': `${outcome.label}: sent ${this.core.plural(outcome.count, 'message', '')} (${
                outcome.bytes} bytes) to ${outcome.port}`,
            'interrupted': `${stopped}: stopped`,
            'port-gone': `${stopped}: ${outcome.port} went away`,
            'refused': `${stopped}: the browser refused it: ${outcome.refusal}`,
          };
          this.auditionStatus.textContent = words[outcome.ending];
        },
        (error) => {
          this.auditionStatus.textContent = `Nothing more went out: ${String(error)}`;
        },
    );

    this.sending = new SendPanel(core, {
      bank: () => this.bank === null ? null : {
        name: this.bank.saveName || this.bank.title,
        bytes: this.bank.bytes,
        faults: this.bank.report.faultCount,
      },
      midi: this.midi,
      device: () => this.core.deviceOfUnit(this.unit.value.trim()),
      wire,
    });

    showLocks(this.locks, core.lockNames());
    this.unit.value = String(stored(UnitKey, 17));
    this.wire();
    this.showKeepers();
    this.showSelection();
    for (const button of [this.generateButton, this.openButton]) button.disabled = false;
  }

  wire() {
    this.generateButton.addEventListener('click', () => this.generate());
    this.seed.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') this.generate();
    });
    this.openButton.addEventListener('click', () => this.fileInput.click());
    this.fileInput.addEventListener('change', () => {
      const file = this.fileInput.files?.[0];
      if (file) this.open(file);
      this.fileInput.value = '';
    });
    this.saveBankButton.addEventListener('click', () => {
      if (this.bank !== null && this.bank.saveName !== '') download(this.bank.bytes, this.bank.saveName);
    });
    this.auditionButton.addEventListener('click', () => this.audition());
    this.keepButton.addEventListener('click', () => this.toggleKeep());
    this.compareButton.addEventListener('click', () => this.toggleCompare());
    this.onlyDifferences.addEventListener(
        'change',
        () => this.table.classList.toggle('only-differences', this.onlyDifferences.checked),
    );
    this.variationsButton.addEventListener('click', () => this.variations());
    this.moveUpButton.addEventListener('click', () => this.moveSelectedKeeper(-1));
    this.moveDownButton.addEventListener('click', () => this.moveSelectedKeeper(1));
    byId('rename-form', HTMLFormElement).addEventListener('submit', (event) => {
      event.preventDefault();
      this.rename();
    });
    this.saveKeepersButton.addEventListener('click', () => {
      const {file, words} = this.keepers.file();
      if (file !== null) download(file, 'orvanel-keepers.syx');
      this.keepersStatus.textContent = words;
    });
    byId('connect-midi', HTMLButtonElement).addEventListener('click', () => this.midi.connect());
    this.outputSelect.addEventListener('change', () => this.midi.chooseOutput(this.outputSelect.value));
    this.inputSelect.addEventListener('change', () => this.midi.chooseInput(this.inputSelect.value));
    this.unit.addEventListener('change', () => {
      if (this.core.deviceOfUnit(this.unit.value.trim()) !== null) store(UnitKey, Number(this.unit.value));
    });
    this.wireDrop();
  }

  // A file dropped anywhere on the page is opened.
  wireDrop() {
    const zone = byId('drop-zone', HTMLElement);
    /** @param {DragEvent} event */
    const carriesFiles = (event) => event.dataTransfer !== null && event.dataTransfer.types.includes('Files');
    document.addEventListener('dragover', (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      zone.hidden = false;
    });
    document.addEventListener('dragleave', (event) => {
      if (event.relatedTarget === null) zone.hidden = true;
    });
    document.addEventListener('drop', (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      zone.hidden = true;
      const file = event.dataTransfer?.files[0];
      if (file) this.open(file);
    });
  }

  generate() {
    const held = this.heldValues();
    const made = this.core.randomBank(this.seed.value.trim(), held);
    if ('problem' in made) {
      // Beside the field it is about.
      this.seedProblem.textContent = made.held ? '' : made.problem;
      this.breedProblem.textContent = made.held ? made.problem : '';
      return;
    }
    this.seedProblem.textContent = '';
    this.breedProblem.textContent = '';
    this.load({
      title: `seed ${made.seed}${held.length === 0 ? '' : `, holding ${held.join('; ')}`}`,
      saveName: `orvanel-${made.seed}.syx`,
      bytes: made.bytes,
      opened: false,
    });
    this.select({list: 'bank', index: 0});
  }

  /** @param {File} file */
  async open(file) {
    const bytes = new Uint8Array(await file.slice(0, this.core.maxFileBytes).arrayBuffer());
    this.load({title: file.name, saveName: '', bytes, opened: true}, file.size);
    this.select(this.bank !== null && this.bank.report.patches.length > 0 ? {list: 'bank', index: 0} : null);
  }

  /**
   * @param {{title: string, saveName: string, bytes: Uint8Array<ArrayBuffer>, opened: boolean}} made
   * @param {number} [size] of the whole file, where only its start was read
   */
  load(made, size = made.bytes.length) {
    const report = this.core.readFile(made.bytes, size);
    this.bank = {...made, report, key: fingerprint(made.bytes)};
    this.bankTitle.textContent = made.title;
    this.bankEmpty.hidden = true;
    this.saveBankButton.disabled = made.saveName === '';
    this.sending.bankShown(true);
    this.showReport();
    this.showBankList(true);
  }

  showReport() {
    const bank = this.bank;
    this.report.hidden = bank === null || !bank.opened;
    if (bank === null || !bank.opened) return;
    const {lines, faults, faultCount, patches} = bank.report;
    byId('report-lines', HTMLElement).replaceChildren(...lines.map((line) => element('li', {}, [line])));
    byId('report-faults', HTMLElement).replaceChildren(...faults.map((line) => element('li', {}, [line])));
    const verdict = faultCount === 0 ?
        patches.length === 0 ? 'valid, and holds no whole patch' : 'valid' :
        `${this.core.plural(faultCount, 'fault', '')}: nothing from this file goes to the JD-800`;
    byId('report-verdict', HTMLElement).textContent = verdict;
    this.report.classList.toggle('has-faults', faultCount !== 0);
  }

  /** @param {boolean} [fromTop] a new bank */
  showBankList(fromTop = false) {
    const bank = this.bank;
    const rows =
        bank === null ? [] : bank.report.patches.map((patch) => ({
                                                       slot: patch.place === 'temporary' ? 'temp' : patch.place,
                                                       name: patch.name,
                                                       marked: this.keepers.find(`${bank.key}:${patch.place}`) >= 0,
                                                     }));
    const selected = this.selection?.list === 'bank' ? this.selection.index : -1;
    this.bankList.show(rows, selected, fromTop);
  }

  showKeepers() {
    const rows = this.keepers.items.map((keeper, index) => ({
                                          slot: this.core.slotName(index),
                                          name: this.core.patchName(keeper.image),
                                          marked: false,
                                        }));
    const selected = this.selection?.list === 'keepers' ? this.selection.index : -1;
    this.keeperList.show(rows, selected);
    const count = rows.length;
    this.keepersNote.textContent = this.keepers.note();
    this.keepersNote.classList.toggle('unsaved', !this.keepers.saved);
    this.keepersStatus.textContent = '';
    this.saveKeepersButton.disabled = count === 0;
    byId('keeper-tools', HTMLElement).hidden = count === 0;
  }

  /** Another tab changed the keepers: the same one stays selected, if it is there. @param {Keeper[]} before */
  keepersChanged(before) {
    const selection = this.selection;
    if (selection?.list === 'keepers') {
      const id = before[selection.index]?.id;
      const index = this.keepers.items.findIndex((keeper) => keeper.id === id);
      this.selection = index < 0 ? null : {list: 'keepers', index};
    }
    this.showKeepers();
    this.showBankList();
    this.select(this.selection);
  }

  /** The patch the selection stands for. @returns {Chosen | null} */
  chosen() {
    const selection = this.selection;
    if (selection === null) return null;
    if (selection.list === 'keepers') {
      const keeper = this.keepers.items[selection.index];
      if (keeper === undefined) return null;
      const place = this.core.slotName(selection.index);
      return {
        title: `${place}  ${this.core.patchName(keeper.image).trimEnd()}`,
        image: keeper.image,
        place,
        origin: '',
        faults: 0,
      };
    }
    const bank = this.bank;
    const patch = bank?.report.patches[selection.index];
    if (bank === null || patch === undefined) return null;
    return {
      title: `${patch.place}  ${patch.name.trimEnd()}`,
      image: patch.image,
      place: patch.place,
      origin: `${bank.key}:${patch.place}`,
      faults: bank.report.faultCount,
    };
  }

  /** @param {Selection | null} selection */
  select(selection) {
    this.selection = selection;
    this.bankList.highlight(selection?.list === 'bank' ? selection.index : -1);
    this.keeperList.highlight(selection?.list === 'keepers' ? selection.index : -1);
    this.showSelection();
  }

  showSelection() {
    const patch = this.chosen();
    const keeper = this.selection?.list === 'keepers';
    for (const button of [this.auditionButton, this.keepButton, this.compareButton, this.variationsButton]) {
      button.disabled = patch === null;
    }
    const kept = patch !== null && (keeper || this.keepers.find(patch.origin) >= 0);
    this.keepButton.setAttribute('aria-pressed', String(kept));
    this.keepButton.querySelector('.star')?.replaceChildren(kept ? '★' : '☆');
    this.compareButton.setAttribute('aria-pressed', String(this.compared !== null));
    byId('keeper-chosen', HTMLElement).hidden = !keeper;
    this.moveUpButton.disabled = !keeper || this.selection?.index === 0;
    this.moveDownButton.disabled = !keeper || this.selection?.index === this.keepers.items.length - 1;
    this.keeperName.disabled = !keeper;
    this.renameButton.disabled = !keeper;
    if (keeper && patch !== null) {
      this.keeperName.value = this.core.patchName(patch.image).trimEnd();
    } else {
      this.keeperName.value = '';
    }
    this.nameProblem.textContent = '';
    this.showLook(patch);
  }

  /** @param {Chosen | null} patch */
  showLook(patch) {
    if (patch === null) {
      this.lookTitle.textContent = 'Choose a patch in the list.';
      this.table.replaceChildren();
      this.compareBar.hidden = true;
      return;
    }
    const shown = {title: patch.title, rows: this.core.listedRows(patch.image)};
    const other =
        this.compared === null ? null : {title: this.compared.title, rows: this.core.listedRows(this.compared.image)};
    this.lookTitle.textContent = other === null ? patch.title : `${patch.title}, beside ${other.title}`;
    const {values, differing} = showParameters(this.table, shown, other);
    this.compareBar.hidden = other === null;
    byId('compare-summary', HTMLElement).textContent =
        differing === 0 ? 'No value differs.' : `${differing} of ${values} values differ.`;
  }

  /** Why nothing from the selected patch goes out, or ''. @param {Chosen} patch */
  refusal(patch) {
    if (patch.faults === 0) return '';
    return `${this.bank?.title} has ${
        this.core.plural(patch.faults, 'fault', '')}: nothing from it goes to the JD-800.`;
  }

  audition() {
    const patch = this.chosen();
    if (patch === null) return;
    const refused = this.refusal(patch);
    if (refused !== '') {
      this.auditionStatus.textContent = refused;
      return;
    }
    const output = this.midi.output;
    if (output === null) {
      this.auditionStatus.textContent =
          this.midi.state === 'idle' ? 'Connect MIDI first: press Connect MIDI.' : this.midi.words;
      return;
    }
    const device = this.core.deviceOfUnit(this.unit.value.trim());
    if (device === null) {
      this.auditionStatus.textContent = 'The unit number is one from 17 to 32, as the JD-800 shows it.';
      return;
    }
    const bytes = this.core.auditionBytes(patch.image, device);
    if (bytes === null) return;
    this.auditionStatus.textContent = `${patch.title}: to the temporary patch…`;
    this.player.play({output, bytes, label: patch.title});
  }

  toggleKeep() {
    const patch = this.chosen();
    const selection = this.selection;
    if (patch === null || selection === null) return;
    if (selection.list === 'keepers') {
      this.keepers.remove(selection.index);
      const left = this.keepers.items.length;
      this.selection = left === 0 ? null : {list: 'keepers', index: Math.min(selection.index, left - 1)};
    } else {
      const refused = this.refusal(patch);
      if (refused !== '') {
        this.auditionStatus.textContent = refused;
        return;
      }
      const at = this.keepers.find(patch.origin);
      if (at >= 0) {
        this.keepers.remove(at);
      } else if (!this.keepers.add(patch.image, patch.origin)) {
        this.auditionStatus.textContent = `The keepers bank is full: ${MaxKeepers} patches, I11 to I88.`;
        return;
      }
    }
    this.showKeepers();
    this.showBankList();
    this.select(this.selection);
  }

  toggleCompare() {
    const patch = this.chosen();
    this.compared = this.compared !== null || patch === null ? null : {title: patch.title, image: patch.image};
    this.showSelection();
  }

  /** What Values held holds: a NAME=VALUE a line, as --set takes them. @returns {string[]} */
  heldValues() {
    return this.held.value.split('\n').map((line) => line.trim()).filter((line) => line !== '');
  }

  variations() {
    const patch = this.chosen();
    if (patch === null) return;
    const refused = this.refusal(patch);
    const amount = amountOf(this.amount);
    if (refused !== '' || amount === null) {
      this.breedProblem.textContent = refused || 'The amount is a whole number from 0 to 100.';
      return;
    }
    const locks = checkedLocks(this.locks);
    const held = this.heldValues();
    const made = this.core.variations(patch.image, amount, locks, this.seed.value.trim(), held);
    if ('problem' in made) {
      this.breedProblem.textContent = made.problem;
      return;
    }
    this.breedProblem.textContent = '';
    const holds = [...locks, ...held];
    const holding = holds.length === 0 ? '' : `, holding ${holds.join(', ')}`;
    const from = this.selection?.list === 'keepers' ? `keeper ${patch.place}` : `${patch.place} of ${this.bank?.title}`;
    this.compared = {title: `${patch.title} (the source)`, image: patch.image};
    this.load({
      title: `variations of ${from}: amount ${amount}${holding}, seed ${made.seed}`,
      saveName: `orvanel-${made.seed}-from-${patch.place}.syx`,
      bytes: made.bytes,
      opened: false,
    });
    // The first variation, beside its source.
    this.select({list: 'bank', index: 1});
  }

  /** @param {number} from @param {number} to */
  moveKeeper(from, to) {
    this.keepers.move(from, to);
    this.selection = {list: 'keepers', index: to};
    this.showKeepers();
    this.select(this.selection);
  }

  /** @param {number} step */
  moveSelectedKeeper(step) {
    const selection = this.selection;
    if (selection?.list !== 'keepers') return;
    const to = selection.index + step;
    if (to >= 0 && to < this.keepers.items.length) this.moveKeeper(selection.index, to);
  }

  rename() {
    const selection = this.selection;
    if (selection?.list !== 'keepers') return;
    const problem = this.keepers.rename(selection.index, this.keeperName.value);
    if (problem !== '') {
      this.nameProblem.textContent = problem;
      return;
    }
    this.showKeepers();
    this.select(selection);
  }

  showMidi() {
    const midi = this.midi;
    this.midiStatus.textContent = midi.words;
    const connected = midi.access !== null;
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
    fill(this.outputSelect, midi.outputs(), midi.output, 'Choose…');
    fill(this.inputSelect, midi.inputs(), midi.input, 'None');
  }
}

async function start() {
  const title = byId('bank-title', HTMLElement);
  try {
    const core = await OrvanelCore();
    new Page(core);
  } catch (error) {
    title.textContent = `This browser could not start Orvanel: ${String(error)}`;
    return;
  }
  document.documentElement.dataset.ready = 'true';
  performance.mark('orvanel-ready');
}

start();
