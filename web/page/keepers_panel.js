// The keepers, as a list labelled K1, K2 ... (never a slot's name) in the
// order the user gives them (dragged, or moved with Alt+arrows and the Move
// buttons), each with what it sounds like. The keeper selected says where it
// came from and is renamed as the JD-800 shows names, or named from its
// sound; Delete lets it go, and Undo (or Ctrl+Z) brings
// back the one let go last. Save keepers writes them as a file that puts them
// in I11, I12, ... and says so. The list itself is keepers.js's, kept in this
// browser.
import {byId, download} from './dom.js';
import {KeepersFile} from './keepers.js';
import {PatchList} from './patch_list.js';
import {keeperLabel} from './shared.js';

/**
 * @typedef {import('./shared.js').Shared} Shared
 * @typedef {{play: () => void, add: () => void, chosen: () => void}} Surroundings what playing and keeping
 *   the selected patch do, and what follows the user's choosing one in the list
 */

// As many as the list shows at its least height: a panel of so few takes no more room.
const FewKeepers = 3;

export class KeepersPanel {
  /** @param {OrvanelCore} core @param {Shared} shared @param {Surroundings} around */
  constructor(core, shared, around) {
    this.core = core;
    this.shared = shared;
    this.panel = byId('keepers-panel', HTMLElement);
    this.note = byId('keepers-note', HTMLElement);
    this.status = byId('keepers-status', HTMLElement);
    this.keys = byId('keeper-keys', HTMLElement);
    this.chosenTools = byId('keeper-chosen', HTMLElement);
    this.from = byId('keeper-from', HTMLElement);
    this.moveUpButton = byId('move-up', HTMLButtonElement);
    this.moveDownButton = byId('move-down', HTMLButtonElement);
    this.nameField = byId('keeper-name', HTMLInputElement);
    this.renameButton = byId('rename', HTMLButtonElement);
    this.nameFromSoundButton = byId('name-from-sound', HTMLButtonElement);
    this.nameProblem = byId('name-problem', HTMLElement);
    this.saveButton = byId('save-keepers', HTMLButtonElement);
    this.undoButton = byId('keepers-undo', HTMLButtonElement);
    /** How many had been let go as the list was last shown. */
    this.shownLetGo = 0;
    this.list = new PatchList(byId('keepers', HTMLElement), 'keeper', '', {
      ...shared.rowHandlers('keepers', around),
      move: (from, to) => this.move(from, to),
      remove: (index) => this.letGo(index),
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
      if (file !== null) download(file, KeepersFile);
      this.status.textContent = words;
    });
    this.undoButton.addEventListener('click', () => this.bringBack());
    // Ctrl+Z (Cmd+Z) anywhere but where text is typed, which has an undo of its own.
    document.addEventListener('keydown', (event) => {
      if (!isUndoKey(event) || isTypedIn(event.target) || shared.keepers.lastLetGo === null) return;
      if (document.querySelector('dialog[open]') !== null) return;
      event.preventDefault();
      this.bringBack();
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
                                     slot: keeperLabel(index),
                                     name: this.core.patchName(keeper.image),
                                     marked: false,
                                     detail: this.core.describe(keeper.image),
                                     title: keeper.from === '' ? '' : `from ${keeper.from}`,
                                   }));
    this.list.show(rows, this.selected());
    this.note.textContent = keepers.note();
    this.note.classList.toggle('unsaved', !keepers.saved);
    this.saveButton.disabled = rows.length === 0;
    this.panel.classList.toggle('few', rows.length <= FewKeepers);
    this.keys.hidden = rows.length === 0;
    // A keeper let go, here or by Keep, is said with the way back.
    const letGo = keepers.lastLetGo;
    this.undoButton.hidden = letGo === null;
    this.status.textContent = letGo === null || keepers.letGo.length <= this.shownLetGo ?
        '' :
        `Let go of ${this.core.patchName(letGo.image).trimEnd()}: Undo (Ctrl+Z) brings it back.`;
    this.shownLetGo = keepers.letGo.length;
  }

  // The tools for the keeper selected: where it came from, its name, and moving it.
  showSelection() {
    const at = this.selected();
    const keeper = this.shared.keepers.items[at];
    // A row shown selected already stays where the user scrolled it.
    if (this.list.selected !== at) this.list.highlight(at);
    this.chosenTools.hidden = keeper === undefined;
    this.from.textContent = keeper === undefined ? '' :
        keeper.from === ''                       ? `${keeperLabel(at)}: kept where nobody noted where it came from.` :
                                                   `${keeperLabel(at)} came from ${keeper.from}.`;
    this.moveUpButton.disabled = keeper === undefined || at === 0;
    this.moveDownButton.disabled = keeper === undefined || at === this.shared.keepers.items.length - 1;
    this.nameField.disabled = keeper === undefined;
    this.renameButton.disabled = keeper === undefined;
    this.nameFromSoundButton.disabled = keeper === undefined;
    this.nameField.value = keeper === undefined ? '' : this.core.patchName(keeper.image).trimEnd();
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

  /** Lets keeper `index` go; the one after it is selected. @param {number} index */
  letGo(index) {
    const keepers = this.shared.keepers;
    keepers.remove(index);
    const left = keepers.items.length;
    this.shared.keepersChanged(left === 0 ? null : {list: 'keepers', index: Math.min(index, left - 1)});
  }

  bringBack() {
    const keepers = this.shared.keepers;
    const name = keepers.lastLetGo === null ? '' : this.core.patchName(keepers.lastLetGo.image).trimEnd();
    const at = keepers.bringBack();
    if (at === null) return;
    if (at === 'full') {
      this.status.textContent = `The keepers bank is full: let one go before ${name} comes back.`;
      return;
    }
    this.shared.keepersChanged({list: 'keepers', index: at});
    this.status.textContent = `${name} is back, as ${keeperLabel(at)}.`;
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

/** Ctrl+Z, or Cmd+Z. @param {KeyboardEvent} event */
function isUndoKey(event) {
  return event.key.toLowerCase() === 'z' && (event.ctrlKey || event.metaKey) && !event.shiftKey && !event.altKey;
}

/** Whether `target` is where text is typed. @param {EventTarget | null} target */
function isTypedIn(target) {
  return target instanceof HTMLTextAreaElement ||
      (target instanceof HTMLInputElement && !['checkbox', 'radio', 'button', 'submit'].includes(target.type));
}
