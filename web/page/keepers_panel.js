// The keepers, as a list in the order the user gives them (dragged, or moved
// with Alt+arrows and the Move buttons), each with what it sounds like,
// renamed as the JD-800 shows names or named from its sound; Save keepers
// writes them as a file that puts them in I11, I12, ...
// The list itself is keepers.js's, kept in this browser.
import {byId, download} from './dom.js';
import {PatchList} from './patch_list.js';

/**
 * @typedef {import('./shared.js').Shared} Shared
 * @typedef {{play: () => void, add: () => void}} Surroundings what playing and keeping the selected patch do
 */

export class KeepersPanel {
  /** @param {OrvanelCore} core @param {Shared} shared @param {Surroundings} around */
  constructor(core, shared, around) {
    this.core = core;
    this.shared = shared;
    this.note = byId('keepers-note', HTMLElement);
    this.status = byId('keepers-status', HTMLElement);
    this.tools = byId('keeper-tools', HTMLElement);
    this.chosenTools = byId('keeper-chosen', HTMLElement);
    this.moveUpButton = byId('move-up', HTMLButtonElement);
    this.moveDownButton = byId('move-down', HTMLButtonElement);
    this.nameField = byId('keeper-name', HTMLInputElement);
    this.renameButton = byId('rename', HTMLButtonElement);
    this.nameFromSoundButton = byId('name-from-sound', HTMLButtonElement);
    this.nameProblem = byId('name-problem', HTMLElement);
    this.saveButton = byId('save-keepers', HTMLButtonElement);
    /** @param {number} index */
    const select = (index) => shared.select({list: 'keepers', index});
    this.list = new PatchList(byId('keepers', HTMLElement), 'keeper', '', {
      select,
      activate: (index) => {
        select(index);
        around.play();
      },
      keep: (index) => {
        select(index);
        around.add();
      },
      move: (from, to) => this.move(from, to),
    });

    this.moveUpButton.addEventListener('click', () => this.moveSelected(-1));
    this.moveDownButton.addEventListener('click', () => this.moveSelected(1));
    byId('rename-form', HTMLFormElement).addEventListener('submit', (event) => {
      event.preventDefault();
      this.rename();
    });
    this.nameFromSoundButton.addEventListener('click', () => {
      const keeper = shared.keepers.items[this.selected()];
      if (keeper === undefined) return;
      this.nameField.value = core.nameFromSound(keeper.image);
      this.rename();
    });
    this.saveButton.addEventListener('click', () => {
      const {file, words} = shared.keepers.file();
      if (file !== null) download(file, 'orvanel-keepers.syx');
      this.status.textContent = words;
    });
    shared.on('keepers', () => this.showList());
    shared.on('selection', () => this.showSelection());
    this.showList();
    this.showSelection();
  }

  /** The selected keeper, or -1. */
  selected() {
    const selection = this.shared.selection;
    return selection?.list === 'keepers' ? selection.index : -1;
  }

  showList() {
    const keepers = this.shared.keepers;
    const rows = keepers.items.map((keeper, index) => ({
                                     slot: this.core.slotName(index),
                                     name: this.core.patchName(keeper.image),
                                     marked: false,
                                     detail: this.core.describe(keeper.image),
                                   }));
    this.list.show(rows, this.selected());
    this.note.textContent = keepers.note();
    this.note.classList.toggle('unsaved', !keepers.saved);
    this.status.textContent = '';
    this.saveButton.disabled = rows.length === 0;
    this.tools.hidden = rows.length === 0;
  }

  // The tools for the keeper selected: its name, and moving it.
  showSelection() {
    const at = this.selected();
    const chosen = at >= 0;
    const keeper = this.shared.keepers.items[at];
    // A row shown selected already stays where the user scrolled it.
    if (this.list.selected !== at) this.list.highlight(at);
    this.chosenTools.hidden = !chosen;
    this.moveUpButton.disabled = !chosen || at === 0;
    this.moveDownButton.disabled = !chosen || at === this.shared.keepers.items.length - 1;
    this.nameField.disabled = !chosen;
    this.renameButton.disabled = !chosen;
    this.nameFromSoundButton.disabled = !chosen;
    this.nameField.value = chosen && keeper !== undefined ? this.core.patchName(keeper.image).trimEnd() : '';
    this.nameProblem.textContent = '';
  }

  /** @param {number} from @param {number} to */
  move(from, to) {
    this.shared.keepers.move(from, to);
    this.shared.keepersChanged({list: 'keepers', index: to});
  }

  /** @param {number} step */
  moveSelected(step) {
    const at = this.selected();
    const to = at + step;
    if (at >= 0 && to >= 0 && to < this.shared.keepers.items.length) this.move(at, to);
  }

  rename() {
    const at = this.selected();
    if (at < 0) return;
    const problem = this.shared.keepers.rename(at, this.nameField.value);
    if (problem !== '') {
      this.nameProblem.textContent = problem;
      return;
    }
    this.shared.keepersChanged();
  }
}
