// The keepers bank: patches starred from any bank, in the order the user
// gives them, renamed as the JD-800 shows names, kept in this browser
// between visits and saved as a file that writes them to I11, I12, ...
import {store, stored} from './store.js';

const Key = 'orvanel.keepers';
export const MaxKeepers = 64;
const PatchSize = 384;

/** @typedef {{image: Uint8Array, origin: string}} Keeper */

export class Keepers {
  /** @param {OrvanelCore} core */
  constructor(core) {
    this.core = core;
    /** @type {Keeper[]} */
    this.items = [];
    /** @type {unknown} */
    const kept = stored(Key, []);
    if (!Array.isArray(kept)) return;
    for (const each of kept) {
      const image = typeof each?.image === 'string' ? fromBase64(each.image) : null;
      if (image !== null && image.length === PatchSize) this.items.push({image, origin: String(each.origin ?? '')});
    }
  }

  /** Where the keeper taken from `origin` stands, or -1. @param {string} origin */
  find(origin) {
    return origin === '' ? -1 : this.items.findIndex((keeper) => keeper.origin === origin);
  }

  /** @param {Uint8Array} image @param {string} origin @returns {boolean} false when the bank is full */
  add(image, origin) {
    if (this.items.length >= MaxKeepers) return false;
    this.items.push({image: image.slice(), origin});
    this.save();
    return true;
  }

  /** @param {number} index */
  remove(index) {
    this.items.splice(index, 1);
    this.save();
  }

  /** @param {number} from @param {number} to */
  move(from, to) {
    const [keeper] = this.items.splice(from, 1);
    this.items.splice(to, 0, keeper);
    this.save();
  }

  /**
   * Renames keeper `index`, unless the JD-800 could not show the name.
   * @param {number} index @param {string} name @returns {string} why not, or ''
   */
  rename(index, name) {
    const problem = this.core.nameProblem(name);
    if (problem !== '') return problem;
    const renamed = this.core.renamed(this.items[index].image, name);
    if (renamed === null) return 'A patch has 384 bytes.';
    this.items[index].image = renamed;
    this.save();
    return '';
  }

  /** The keepers as a SysEx file, I11 onwards; null when there are none. */
  file() {
    if (this.items.length === 0) return null;
    const patches = new Uint8Array(this.items.length * PatchSize);
    this.items.forEach((keeper, index) => patches.set(keeper.image, index * PatchSize));
    return this.core.slotsFile(patches);
  }

  save() {
    return store(
        Key,
        this.items.map((keeper) => ({image: toBase64(keeper.image), origin: keeper.origin})),
    );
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
