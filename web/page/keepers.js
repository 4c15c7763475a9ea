// The keepers bank: patches starred from any bank, in the order the user
// gives them, renamed as the JD-800 shows names, kept in this browser
// between visits and saved as a file that writes them to I11, I12, ...
//
// Several tabs keep into the one list: every change is made to the list as
// the browser holds it at that moment and written back at once, and a
// change in another tab (the `storage` event) shows here. What the browser
// would not save stays for this visit, and the note says so. Kept beyond a
// bank's 64 (by an earlier version, or by hand) is never let go unasked:
// the first 64 are listed, and the rest come into the list as some go.
import {forget, read, store} from './store.js';

const Key = 'orvanel.keepers';
// Written and forgotten at once, to learn whether there is room for one more.
const RoomKey = 'orvanel.keepers.room';
export const MaxKeepers = 64;
const PatchSize = 384;

/** @typedef {{image: Uint8Array, origin: string, id: string}} Keeper */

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

  /** @param {Uint8Array} image @param {string} origin @returns {boolean} false when the bank is full */
  add(image, origin) {
    return this.change((all) => {
      if (origin !== '' && all.some((keeper) => keeper.origin === origin)) return true;
      if (all.length >= MaxKeepers) return false;
      all.push({image: image.slice(), origin, id: newId()});
      return true;
    });
  }

  /** @param {number} index */
  remove(index) {
    const id = this.all[index]?.id;
    this.change((all) => {
      const at = all.findIndex((keeper) => keeper.id === id);
      if (at >= 0) all.splice(at, 1);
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
   * a file of none, or one that leaves some out, is never made in silence.
   * @returns {{file: Bytes | null, words: string}}
   */
  file() {
    const items = this.items;
    const patches = new Uint8Array(items.length * PatchSize);
    items.forEach((keeper, index) => patches.set(keeper.image, index * PatchSize));
    const file = items.length === 0 ? null : this.core.slotsFile(patches);
    if (file === null) return {file, words: 'There is no keeper to save: press Keep to gather patches here.'};
    const more = this.all.length - items.length;
    return {
      file,
      words: more === 0 ? '' :
                          `The file holds the ${items.length} listed, I11 to I88; the ${
                              this.core.plural(more, 'patch', 'patches')} beyond them stay in this browser.`,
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
    const patches = `${this.core.plural(count, 'patch', 'patches')}, I11 to ${this.core.slotName(listed - 1)}`;
    const kept = this.saved ? '; they stay in this browser.' : `. This browser could not save them${unsaved}`;
    if (count <= MaxKeepers) return patches + kept;
    return `${this.core.plural(count, 'patch', 'patches')}${kept} A bank holds ${MaxKeepers}: I11 to I88 are ` +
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
      keepers.push({image, origin: String(each.origin ?? ''), id: typeof each.id === 'string' ? each.id : ''});
    }
    return keepers;
  }

  /** @returns {boolean} whether the browser keeps them */
  write() {
    return store(Key, this.all.map((keeper) => ({image: toBase64(keeper.image), origin: keeper.origin, id: keeper.id})));
  }
}

/** @param {Uint8Array} bytes */
function toBase64(bytes) {
  return btoa(String.fromCharCode(...bytes));
}

/** @param {string} text */
function fromBase64(text) {
  try {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}
