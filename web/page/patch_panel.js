// The patch selected: its parameters as `orvanel-bank show` prints them,
// beside another patch's when comparing (look.js); Audition plays it on the
// JD-800, in its temporary patch; Keep stars it among the keepers, or lets a
// keeper go.
import {AuditionPlayer} from './audition.js';
import {byId} from './dom.js';
import {MaxKeepers} from './keepers.js';
import {showParameters} from './look.js';

/**
 * @typedef {import('./shared.js').Shared} Shared
 * @typedef {import('./shared.js').Chosen} Chosen
 * @typedef {import('./midi.js').MidiLink} MidiLink
 * @typedef {import('./transfer.js').Wire} Wire
 * @typedef {{title: string, image: Uint8Array}} Partner a patch shown beside the selected one
 * @typedef {{midi: MidiLink, device: () => number | null, wire: Wire}} Surroundings
 */

export class PatchPanel {
  /** @param {OrvanelCore} core @param {Shared} shared @param {Surroundings} around */
  constructor(core, shared, around) {
    this.core = core;
    this.shared = shared;
    this.around = around;
    /** @type {Partner | null} */
    this.compared = null;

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
    this.show();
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
    const shown = {title: patch.title, rows: this.core.listedRows(patch.image)};
    const other =
        this.compared === null ? null : {title: this.compared.title, rows: this.core.listedRows(this.compared.image)};
    this.title.textContent = other === null ? patch.title : `${patch.title}, beside ${other.title}`;
    const {values, differing} = showParameters(this.table, shown, other);
    this.compareBar.hidden = other === null;
    byId('compare-summary', HTMLElement).textContent =
        differing === 0 ? 'No value differs.' : `${differing} of ${values} values differ.`;
  }

  /** Plays the selected patch in the JD-800's temporary patch. */
  play() {
    const patch = this.shared.chosen();
    if (patch === null) return;
    const refused = this.shared.refusal(patch);
    if (refused !== '') {
      this.status.textContent = refused;
      return;
    }
    const {midi, device} = this.around;
    const output = midi.output;
    if (output === null) {
      this.status.textContent = midi.state === 'idle' ? 'Connect MIDI first: press Connect MIDI.' : midi.words;
      return;
    }
    const unit = device();
    if (unit === null) {
      this.status.textContent = 'The unit number is one from 17 to 32, as the JD-800 shows it.';
      return;
    }
    const bytes = this.core.auditionBytes(patch.image, unit);
    if (bytes === null) return;
    this.status.textContent = `${patch.title}: to the temporary patch…`;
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
      this.status.textContent = refused;
      return;
    }
    if (!keepers.add(patch.image, patch.origin)) {
      this.status.textContent = `The keepers bank is full: ${MaxKeepers} patches, I11 to I88.`;
      return;
    }
    shared.keepersChanged();
  }

  toggleCompare() {
    const patch = this.shared.chosen();
    this.compared = this.compared !== null || patch === null ? null : {title: patch.title, image: patch.image};
    this.shared.select(this.shared.selection);
  }

  /** Shows `partner` beside each patch selected from now on, until Compare is pressed. @param {Partner} partner */
  compareWith(partner) {
    this.compared = partner;
  }
}
