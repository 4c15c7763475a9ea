// What the panels share: the bank on show with the banks of this visit
// before and after it, the patch selected in one of the lists, and the
// keepers. A panel changes them here and never reaches into another panel;
// every panel that shows them is told of the change, in the order the panels
// were made:
//   'bank'       another bank is shown;
//   'keepers'    the keepers changed, here or in another tab;
//   'selection'  another patch is selected (or the same one, shown afresh);
//   'picks'      other patches of the bank are picked, in a climb.
import {BankHistory} from './bank_history.js';
import {Keepers} from './keepers.js';

/**
 * @typedef {object} Bank
 * @property {string} key what tells this bank from others, for its keepers' stars
 * @property {string} title
 * @property {string} origin where its patches come from, in a few words, for a keeper to say where it came
 *   from ("I23 of seed 3912847113052"): "seed 3912847113052", "bank.syx", "round 3 of a climb"
 * @property {string} saveName the file Save bank writes; '' for a file that was opened
 * @property {Uint8Array<ArrayBuffer>} bytes what it sends and saves: of a Standard MIDI File, its SysEx
 * @property {CoreReport} report
 * @property {boolean} opened
 * @property {string[]} [origins] where each patch came from, in a climb's round
 * @typedef {object} Made a bank to show
 * @property {string} title
 * @property {string} origin
 * @property {string} saveName
 * @property {Uint8Array<ArrayBuffer>} bytes as made, or as the file holds them
 * @property {boolean} opened
 * @property {string[]} [origins] where each of its patches came from, in a climb's round
 * @typedef {{list: 'bank' | 'keepers', index: number}} Selection
 * @typedef {object} Chosen the patch selected
 * @property {string} title "I23  Glass Pad", "K3  Glass Pad"
 * @property {Uint8Array} image
 * @property {string} place "I23", "K3"
 * @property {string} origin what tells a patch of a bank from others, its bank's key and slot, for its star;
 *   '' for a keeper
 * @property {string} from where it came from: "I23 of seed 3912847113052"; '' where nobody recorded it
 * @property {number} faults of the file it is in
 * @typedef {'bank' | 'keepers' | 'selection' | 'picks'} Change
 * @typedef {import('./keepers.js').Keeper} Keeper
 */

/** How the keepers list keeper `index`: K1, K2 ..., apart from any slot. @param {number} index */
export function keeperLabel(index) {
  return `K${index + 1}`;
}

/** FNV-1a of the bytes, as hex. @param {Uint8Array} bytes */
function fingerprint(bytes) {
  let hash = 0x811c9dc5;
  for (const byte of bytes) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
  return hash.toString(16).padStart(8, '0');
}

export class Shared {
  /** @param {OrvanelCore} core */
  constructor(core) {
    this.core = core;
    /** @type {Bank | null} */
    this.bank = null;
    /** @type {Selection | null} */
    this.selection = null;
    this.keepers = new Keepers(core, (before) => this.keptElsewhere(before));
    this.history = new BankHistory();
    /** @type {number[]} the bank's patches picked, by rank: pick 1 first, -1 for a rank not given */
    this.picks = [];
    /** @type {Record<Change, (() => void)[]>} */
    this.listeners = {bank: [], keepers: [], selection: [], picks: []};
  }

  /** Calls `listener` after each `change`. @param {Change} change @param {() => void} listener */
  on(change, listener) {
    this.listeners[change].push(listener);
  }

  /** @param {Change} change */
  tell(change) {
    for (const listener of this.listeners[change]) listener();
  }

  /**
   * Shows `made`, read as the core reads a file, after the bank shown in the
   * banks of this visit; the selection stays as it was until the caller
   * selects.
   * @param {Made} made
   * @param {number} [size] of the whole file, where only its start was read
   */
  showBank(made, size = made.bytes.length) {
    this.history.add(made, size);
    this.show(made, size);
  }

  /** @param {Made} made @param {number} size */
  show(made, size) {
    const report = this.core.readFile(made.bytes, size);
    const bytes = report.sysex ?? made.bytes;
    this.bank = {...made, bytes, report, key: fingerprint(bytes)};
    this.picks = [];
    this.tell('bank');
  }

  /** Shows `picks` as the bank's picks. @param {number[]} picks by rank, -1 for none */
  pick(picks) {
    this.picks = picks;
    this.tell('picks');
  }

  /**
   * Shows the bank of this visit `step` away (-1 the one before, 1 the one
   * after), with the patch that was selected in it.
   * @param {number} step
   */
  go(step) {
    const visited = this.history.go(step);
    if (visited === null) return;
    this.show(visited.made, visited.size);
    this.select(visited.selected < 0 ? null : {list: 'bank', index: visited.selected});
  }

  /** The bank shown when the page was last open in this tab, as it was: false where there was none. */
  showLast() {
    const visited = this.history.current;
    if (visited === null) return false;
    this.show(visited.made, visited.size);
    this.select(visited.selected < 0 ? null : {list: 'bank', index: visited.selected});
    return true;
  }

  /** @param {Selection | null} selection */
  select(selection) {
    this.selection = selection;
    if (selection?.list === 'bank') this.history.select(selection.index);
    this.tell('selection');
  }

  /**
   * What choosing, playing (Enter) and keeping (K) a row of `list` do: the
   * row is selected, then `around` is told.
   * @param {Selection['list']} list
   * @param {{play: () => void, add: () => void, chosen: () => void}} around
   */
  rowHandlers(list, around) {
    /** @param {number} index */
    const select = (index) => this.select({list, index});
    return {
      /** @param {number} index */
      select: (index) => {
        select(index);
        around.chosen();
      },
      /** @param {number} index */
      activate: (index) => {
        select(index);
        around.play();
      },
      /** @param {number} index */
      keep: (index) => {
        select(index);
        around.add();
      },
    };
  }

  /**
   * The keepers changed; `selection` is selected after.
   * @param {Selection | null} [selection]
   */
  keepersChanged(selection = this.selection) {
    this.selection = selection;
    this.tell('keepers');
    this.select(selection);
  }

  /** Another tab changed the keepers: the same one stays selected, if it is there. @param {Keeper[]} before */
  keptElsewhere(before) {
    let selection = this.selection;
    if (selection?.list === 'keepers') {
      const id = before[selection.index]?.id;
      const index = this.keepers.items.findIndex((keeper) => keeper.id === id);
      selection = index < 0 ? null : {list: 'keepers', index};
    }
    this.keepersChanged(selection);
  }

  /** The patch the selection stands for. @returns {Chosen | null} */
  chosen() {
    const selection = this.selection;
    if (selection === null) return null;
    if (selection.list === 'keepers') {
      const keeper = this.keepers.items[selection.index];
      if (keeper === undefined) return null;
      const place = keeperLabel(selection.index);
      return {
        title: `${place}  ${this.core.patchName(keeper.image).trimEnd()}`,
        image: keeper.image,
        place,
        origin: '',
        from: keeper.from,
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
      from: `${patch.place} of ${bank.origin}`,
      faults: bank.report.faultCount,
    };
  }

  /** Why nothing from `patch` goes out, or ''. @param {Chosen} patch */
  refusal(patch) {
    if (patch.faults === 0) return '';
    return `${this.bank?.title} has ${
        this.core.plural(patch.faults, 'fault', '')}: nothing from it goes to the JD-800.`;
  }
}
