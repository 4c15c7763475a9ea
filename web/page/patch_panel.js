// The patch selected: its parameters as `orvanel-bank show` prints them,
// beside another patch's when comparing (look.js); Audition plays it on the
// JD-800, in its temporary patch; Keep stars it among the keepers, or lets a
// keeper go. What it says follows what it speaks of: a patch of a bank that
// is no longer shown is no partner, and a word about the bank or the way to
// the JD-800 goes as they change.
import {AuditionPlayer} from './audition.js';
import {byId} from './dom.js';
import {MaxKeepers} from './keepers.js';
import {showParameters} from './look.js';
import {keeperLabel} from './shared.js';

/**
 * @typedef {import('./shared.js').Shared} Shared
 * @typedef {import('./shared.js').Chosen} Chosen
 * @typedef {import('./midi.js').MidiLink} MidiLink
 * @typedef {import('./transfer.js').Wire} Wire
 * @typedef {{title: string, image: Uint8Array}} Partner a patch shown beside the selected one
 * @typedef {Partner & {bank: string | null, keeper: string | null}} Compared the partner, and the key of
 *   the bank it goes with or the id of the keeper it is
 * @typedef {{midi: MidiLink, device: () => number | null, wire: Wire}} Surroundings
 */

export class PatchPanel {
  /** @param {OrvanelCore} core @param {Shared} shared @param {Surroundings} around */
  constructor(core, shared, around) {
    this.core = core;
    this.shared = shared;
    this.around = around;
    /** @type {Compared | null} */
    this.compared = null;
    // Whether the status says what the way to the JD-800 lacks: it goes as that changes.
    this.statusAboutLink = false;

    this.title = byId('look-title', HTMLElement);
    this.auditionButton = byId('audition', HTMLButtonElement);
    this.keepButton = byId('keep', HTMLButtonElement);
    this.compareButton = byId('compare', HTMLButtonElement);
    this.status = byId('audition-status', HTMLElement);
    this.compareBar = byId('compare-bar', HTMLElement);
    this.onlyDifferences = byId('only-differences', HTMLInputElement);
    this.table = byId('parameters', HTMLTableElement);
    // Auditions take the wire in turn with sends.
    this.player = new AuditionPlayer(
        core,
        around.wire,
        (outcome) => {
          this.status.textContent = `${outcome.label}: ${outcome.words}`;
        },
        (error) => {
          this.status.textContent = `Nothing more went out: ${String(error)}`;
        },
    );

    this.auditionButton.addEventListener('click', () => this.play());
    this.keepButton.addEventListener('click', () => this.toggleKeep());
    this.compareButton.addEventListener('click', () => this.toggleCompare());
    this.onlyDifferences.addEventListener(
        'change',
        () => this.table.classList.toggle('only-differences', this.onlyDifferences.checked),
    );
    shared.on('selection', () => this.show());
    shared.on('bank', () => {
      const partner = this.compared;
      if (partner !== null && partner.bank !== null && partner.bank !== shared.bank?.key) this.compared = null;
      this.say('');
    });
    shared.on('keepers', () => this.followKeeper());
    this.show();
  }

  /** @param {string} words @param {boolean} [aboutLink] */
  say(words, aboutLink = false) {
    this.status.textContent = words;
    this.statusAboutLink = aboutLink;
  }

  /** The way to the JD-800 changed: what was said of it goes. */
  linkChanged() {
    if (this.statusAboutLink) this.say('');
  }

  // A keeper compared with is named as the list names it now, or goes with it.
  followKeeper() {
    const partner = this.compared;
    if (partner === null || partner.keeper === null) return;
    const items = this.shared.keepers.items;
    const at = items.findIndex((keeper) => keeper.id === partner.keeper);
    this.compared =
        at < 0 ? null : {...partner, title: `${keeperLabel(at)}  ${this.core.patchName(items[at].image).trimEnd()}`};
  }

  show() {
    const patch = this.shared.chosen();
    for (const button of [this.auditionButton, this.keepButton, this.compareButton]) button.disabled = patch === null;
    const kept =
        patch !== null && (this.shared.selection?.list === 'keepers' || this.shared.keepers.find(patch.origin) >= 0);
    this.keepButton.setAttribute('aria-pressed', String(kept));
    this.keepButton.querySelector('.star')?.replaceChildren(kept ? '★' : '☆');
    this.compareButton.setAttribute('aria-pressed', String(this.compared !== null));
    this.showLook(patch);
  }

  /** @param {Chosen | null} patch */
  showLook(patch) {
    if (patch === null) {
      this.title.textContent = 'Choose a patch in the list.';
      this.table.replaceChildren();
      this.compareBar.hidden = true;
      return;
    }
    const shown = {title: patch.title, rows: this.rows(patch.image)};
    const other = this.compared === null ? null : {title: this.compared.title, rows: this.rows(this.compared.image)};
    this.title.textContent = other === null ? patch.title : `${patch.title}, beside ${other.title}`;
    const {values, differing} = showParameters(this.table, shown, other);
    this.compareBar.hidden = other === null;
    byId('compare-summary', HTMLElement).textContent =
        differing === 0 ? 'No value differs.' : `${differing} of ${values} values differ.`;
  }

  /** `patch`'s rows as show lists them, each group by its section on the panel. @param {Uint8Array} patch */
  rows(patch) {
    return this.core.listedRows(patch).map((row) => ({...row, group: this.core.sectionName(row.group)}));
  }

  /** Plays the selected patch in the JD-800's temporary patch. */
  play() {
    const patch = this.shared.chosen();
    if (patch === null) return;
    const refused = this.shared.refusal(patch);
    if (refused !== '') {
      this.say(refused);
      return;
    }
    const {midi, device} = this.around;
    const output = midi.output;
    if (output === null) {
      this.say(midi.state === 'idle' ? 'Connect MIDI first: press Connect MIDI.' : midi.words, true);
      return;
    }
    const unit = device();
    if (unit === null) {
      this.say('The unit number is one from 17 to 32, as the JD-800 shows it.', true);
      return;
    }
    const bytes = this.core.auditionBytes(patch.image, unit);
    if (bytes === null) return;
    this.say(`${patch.title}: to the temporary patch…`);
    this.player.play({output, bytes, device: unit, label: patch.title});
  }

  /** Keeps the selected patch, or lets it go: a keeper, or one of the bank that was kept. */
  toggleKeep() {
    const {shared} = this;
    const keepers = shared.keepers;
    const patch = shared.chosen();
    const selection = shared.selection;
    if (patch === null || selection === null) return;
    if (selection.list === 'keepers') {
      keepers.remove(selection.index);
      const left = keepers.items.length;
      shared.keepersChanged(left === 0 ? null : {list: 'keepers', index: Math.min(selection.index, left - 1)});
      return;
    }
    const at = keepers.find(patch.origin);
    if (at < 0) {
      this.add();
      return;
    }
    keepers.remove(at);
    shared.keepersChanged();
  }

  /** Keeps the selected patch of the bank; a patch kept already, or a keeper, stays as it is. */
  add() {
    const {shared} = this;
    const keepers = shared.keepers;
    const patch = shared.chosen();
    if (patch === null || shared.selection?.list !== 'bank' || keepers.find(patch.origin) >= 0) return;
    const refused = shared.refusal(patch);
    if (refused !== '') {
      this.say(refused);
      return;
    }
    if (!keepers.add(patch.image, patch.origin, patch.from)) {
      this.say(`The keepers bank is full: ${MaxKeepers} patches, K1 to K${MaxKeepers}.`);
      return;
    }
    shared.keepersChanged();
  }

  toggleCompare() {
    const patch = this.shared.chosen();
    const selection = this.shared.selection;
    if (this.compared !== null || patch === null || selection === null) {
      this.compared = null;
    } else if (selection.list === 'keepers') {
      const keeper = this.shared.keepers.items[selection.index];
      this.compared = {title: patch.title, image: patch.image, bank: null, keeper: keeper?.id ?? null};
    } else {
      this.compared = {title: patch.title, image: patch.image, bank: this.shared.bank?.key ?? null, keeper: null};
    }
    this.shared.select(selection);
  }

  /**
   * Shows `partner` beside each patch of the bank shown selected from now
   * on, until Compare is pressed or another bank is shown.
   * @param {Partner} partner
   */
  compareWith(partner) {
    this.compared = {...partner, bank: this.shared.bank?.key ?? null, keeper: null};
  }
}
