// The backups that a send takes before it replaces anything on the JD-800:
// kept in this browser (IndexedDB) between visits, the newest first, the last
// KeptBackups of them. A browser that keeps nothing (storage off, a private
// window) keeps them for this visit alone.

export const KeptBackups = 20;
const Database = 'orvanel';
const Store = 'backups';

/**
 * @typedef {object} Backup
 * @property {number} taken when, in milliseconds since 1970
 * @property {string} before the file whose send replaced it
 * @property {Uint8Array} bytes the JD-800's answer, as a SysEx file
 */

/**
 * @template T
 * @param {IDBRequest<T>} request
 * @returns {Promise<T>}
 */
function settled(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/** @returns {Promise<IDBDatabase | null>} */
async function openDatabase() {
  try {
    const request = indexedDB.open(Database, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(Store, {autoIncrement: true});
    return await settled(request);
  } catch {
    return null;
  }
}

export class Backups {
  constructor() {
    this.database = openDatabase();
    /** @type {Backup[]} newest first, where the browser keeps nothing */
    this.visit = [];
  }

  /** Every backup, the newest first. @returns {Promise<Backup[]>} */
  async list() {
    const database = await this.database;
    if (database === null) return [...this.visit];
    try {
      const store = database.transaction(Store).objectStore(Store);
      const [keys, backups] = await Promise.all([settled(store.getAllKeys()), settled(store.getAll())]);
      // Keys count up as backups are taken; what the browser would not keep
      // came after.
      const kept = keys.map((key, i) => ({key: Number(key), backup: /** @type {Backup} */ (backups[i])}))
                       .sort((a, b) => b.key - a.key)
                       .map((each) => each.backup);
      return [...this.visit, ...kept].slice(0, KeptBackups);
    } catch {
      return [...this.visit];
    }
  }

  /**
   * Keeps `backup` as the newest, and lets the oldest beyond KeptBackups go.
   * @param {Backup} backup
   * @returns {Promise<boolean>} whether it is kept beyond this visit
   */
  async add(backup) {
    const database = await this.database;
    if (database !== null) {
      try {
        const transaction = database.transaction(Store, 'readwrite');
        const store = transaction.objectStore(Store);
        store.add(backup);
        const keys = await settled(store.getAllKeys());
        for (const key of keys.map(Number).sort((a, b) => a - b).slice(0, Math.max(0, keys.length - KeptBackups))) {
          store.delete(key);
        }
        await new Promise((resolve, reject) => {
          transaction.oncomplete = () => resolve(undefined);
          transaction.onerror = () => reject(transaction.error);
          transaction.onabort = () => reject(transaction.error);
        });
        return true;
      } catch {
        // Full, or gone: this visit keeps it.
      }
    }
    this.visit.unshift(backup);
    this.visit.length = Math.min(this.visit.length, KeptBackups);
    return false;
  }
}
