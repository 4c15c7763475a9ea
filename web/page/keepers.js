// The keepers bank: patches starred from any bank, in the order the user
// gives them, renamed as the JD-800 shows names, kept in this browser
// between visits and saved as a file that writes them to I11, I12, ... Each
// says where it came from; one let go comes back with Undo, in this tab.
//
// Several tabs keep into the one list: every change is made to the list as
// the browser holds it at that moment and written back at once, and a
// change in another tab (the `storage` event) shows here. What the browser
// would not save stays for this visit, and the note says so. Kept beyond a
// bank's 64 (by an earlier version, or by hand) is never let go unasked:
// the first 64 are listed, and the rest come into the list as some go.
import {forget, fromBase64, read, store, toBase64} from './store.js';

const Key = 'orvanel.keepers';
// Written and forgotten at once, to learn whether there is room for one more.
const RoomKey = 'orvanel.keepers.room';
export const MaxKeepers = 64;
export const KeepersFile = 'orvanel-keepers.syx';
const PatchSize = 384;

/**
 * @typedef {object} Keeper
 * @property {Uint8Array} image
 * @property {string} origin its bank's key and slot, for the star of the patch it was kept from
 * @property {string} id
 * @property {string} from where it came from: "I23 of seed 3912847113052"; '' where nobody recorded it
 * @typedef {{keeper: Keeper, index: number}} LetGo a keeper let go, and where it stood
 */

/** A name for a keeper that no other tab gives one. */
const newId = () => `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;

export class Keepers {
  /**
   * @param {OrvanelCore} core
   * @param {(before: Keeper[]) => void} onChange called when another tab changed them, with the list before
   */
  constructor(core, onChange) {
    this.core = core;
    this.onChange = onChange;
    /** @type {Keeper[]} all that are kept, in order */
    this.all = [];
    // Whether the browser holds them as they are here.
    this.saved = true;
    /** @type {LetGo[]} the keepers let go in this tab, the latest last, for Undo */
    this.letGo = [];
    const kept = this.read();
    this.all = kept ?? [];
    // Keepers of earlier versions get their names for good.
    if (kept !== null && kept.some((keeper) => keeper.id === '')) {
      for (const keeper of kept) keeper.id ||= newId();
      this.saved = this.write();
    }
    // A browser that has no room for one more says so before one is lost.
    this.saved &&= kept !== null && store(RoomKey, 'x'.repeat(2 * PatchSize));
    forget(RoomKey);
    window.addEventListener('storage', (event) => {
      if (event.key !== Key && event.key !== null) return;
      const before = this.all;
      const now = this.read();
      if (now === null) return;
      this.all = this.merged(now);
      this.onChange(before);
    });
  }

  /** What the list shows: the first MaxKeepers. */
  get items() {
    return this.all.slice(0, MaxKeepers);
  }

  /** Where the keeper taken from `origin` stands, or -1. @param {string} origin */
  find(origin) {
    return origin === '' ? -1 : this.all.findIndex((keeper) => keeper.origin === origin);
  }

  /**
   * @param {Uint8Array} image @param {string} origin @param {string} from
   * @returns {boolean} false when the bank is full
   */
  add(image, origin, from) {
    return this.change((all) => {
      if (origin !== '' && all.some((keeper) => keeper.origin === origin)) return true;
      if (all.length >= MaxKeepers) return false;
      all.push({image: image.slice(), origin, id: newId(), from});
      return true;
    });
  }

  /** Lets keeper `index` go, for Undo to bring back. @param {number} index */
  remove(index) {
    const id = this.all[index]?.id;
    this.change((all) => {
      const at = all.findIndex((keeper) => keeper.id === id);
      if (at < 0) return;
      const [keeper] = all.splice(at, 1);
      this.letGo.push({keeper, index: at});
    });
  }

  /** The keeper Undo would bring back, or null. */
  get lastLetGo() {
    return this.letGo[this.letGo.length - 1]?.keeper ?? null;
  }

  /**
   * The keeper let go last comes back where it stood, unless another tab
   * brought it back first.
   * @returns {number | 'full' | null} where it stands now, 'full' where there is no room, null where
   *   there is nothing to bring back
   */
  bringBack() {
    const last = this.letGo[this.letGo.length - 1];
    if (last === undefined) return null;
    return this.change((all) => {
      const there = all.findIndex((keeper) => keeper.id === last.keeper.id);
      if (there < 0 && all.length >= MaxKeepers) return 'full';
      this.letGo.pop();
      if (there >= 0) return there;
      const at = Math.min(last.index, all.length);
      all.splice(at, 0, last.keeper);
      return at;
    });
  }

  /** @param {number} from @param {number} to */
  move(from, to) {
    const id = this.all[from]?.id;
    this.change((all) => {
      const at = all.findIndex((keeper) => keeper.id === id);
      if (at < 0) return;
      const [keeper] = all.splice(at, 1);
      all.splice(Math.min(to, all.length), 0, keeper);
    });
  }

  /**
   * Renames keeper `index`, unless the JD-800 could not show the name.
   * @param {number} index @param {string} name @returns {string} why not, or ''
   */
  rename(index, name) {
    const problem = this.core.nameProblem(name);
    if (problem !== '') return problem;
    const id = this.all[index]?.id;
    return this.change((all) => {
      const keeper = all.find((each) => each.id === id);
      if (keeper === undefined) return 'Another tab let this keeper go.';
      const renamed = this.core.renamed(keeper.image, name);
      if (renamed === null) return 'A patch has 384 bytes.';
      keeper.image = renamed;
      return '';
    });
  }

  /**
   * The listed keepers as a SysEx file, I11 onwards, and what to say of it:
   * where it goes, and what it leaves out. A file of none is never made.
   * @returns {{file: Bytes | null, words: string}}
   */
  file() {
    const items = this.items;
    const patches = new Uint8Array(items.length * PatchSize);
    items.forEach((keeper, index) => patches.set(keeper.image, index * PatchSize));
    const file = items.length === 0 ? null : this.core.slotsFile(patches);
    if (file === null) return {file, words: 'There is no keeper to save: press Keep to gather patches here.'};
    const more = this.all.length - items.length;
    const slots = items.length === 1 ? 'I11' : `I11 to ${this.core.slotName(items.length - 1)}`;
    return {
      file,
      words: `Saved ${KeepersFile}: ${this.core.plural(items.length, 'patch', 'patches')}, for ${slots}.${
          more === 0 ?
              '' :
              ` The ${this.core.plural(more, 'patch', 'patches')} beyond K${MaxKeepers} stay in this browser.`}`,
    };
  }

  /** What is said above the list: how many, and whether the browser keeps them. */
  note() {
    const count = this.all.length;
    const listed = Math.min(count, MaxKeepers);
    const unsaved = ' (its storage is full or turned off): they last until the page is closed, and Save keepers ' +
        'writes them to a file.';
    if (count === 0) {
      return this.saved ? 'Press Keep to gather patches here; they stay in this browser.' :
                          `Press Keep to gather patches here. This browser cannot save them${unsaved}`;
    }
    const patches = `${this.core.plural(count, 'patch', 'patches')}, K1 to K${listed}`;
    if (count <= MaxKeepers) {
      return patches + (this.saved ? ', kept in this browser.' : `. This browser could not save them${unsaved}`);
    }
    const kept = this.saved ? ', kept in this browser.' : `. This browser could not save them${unsaved}`;
    return `${this.core.plural(count, 'patch', 'patches')}${kept} A bank holds ${MaxKeepers}: K1 to K${
               MaxKeepers} are ` +
        `listed, and the ${this.core.plural(count - listed, 'patch', 'patches')} after them come into the list as ` +
        'you let some go.';
  }

  /**
   * Makes `change` to the keepers as the browser holds them now, and writes
   * them back; while a save fails, to those of this page, with any that
   * another tab kept.
   * @template T
   * @param {(all: Keeper[]) => T} change
   * @returns {T}
   */
  change(change) {
    const now = this.read();
    const all = now === null ? [...this.all] : this.merged(now);
    const result = change(all);
    this.all = all;
    this.saved = this.write();
    return result;
  }

  /**
   * The keepers the browser holds, `now`, as this page takes them: as they
   * are, but while this page's could not be saved, those with the others'.
   * @param {Keeper[]} now
   */
  merged(now) {
    if (this.saved) return now;
    const here = new Set(this.all.map((keeper) => keeper.id));
    return [...this.all, ...now.filter((keeper) => !here.has(keeper.id))];
  }

  /** The keepers the browser holds; null when it would not say. @returns {Keeper[] | null} */
  read() {
    const kept = read(Key);
    if (kept === null) return null;
    if (!Array.isArray(kept.value)) return [];
    /** @type {Keeper[]} */
    const keepers = [];
    for (const each of kept.value) {
      const image = typeof each?.image === 'string' ? fromBase64(each.image) : null;
      if (image === null || image.length !== PatchSize) continue;
      keepers.push({
        image,
        origin: String(each.origin ?? ''),
        id: typeof each.id === 'string' ? each.id : '',
        from: typeof each.from === 'string' ? each.from : '',
      });
    }
    return keepers;
  }

  /** @returns {boolean} whether the browser keeps them */
  write() {
    return store(Key, this.all.map((keeper) => ({...keeper, image: toBase64(keeper.image)})));
  }
}
