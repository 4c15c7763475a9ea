// The backups that a send takes before it replaces anything on the JD-800:
// kept in this browser (IndexedDB) between visits, the newest first, the last
// KeptBackups of them. One is taken before the question, aside; it becomes a
// backup, and the latest, only once its send begins, and it goes again when
// the send changed nothing (Cancel, memory protect). A browser that keeps
// nothing (storage off, a private window, storage that never answers) keeps
// them for this visit alone.

export const KeptBackups = 50;
// How long the browser's storage may take to open: past it, this visit goes
// on without it.
export const OpenWaitMs = 10_000;
const Database = 'orvanel';
const Store = 'backups';

/**
 * @typedef {object} Backup
 * @property {number} taken when, in milliseconds since 1970
 * @property {string} before the file whose send replaced it
 * @property {Uint8Array} bytes the JD-800's answer, as a SysEx file
 * @property {boolean} [sent] false while its send is only asked about; backups
 *   of earlier versions of the page have none, and were all sent
 * @typedef {'open' | 'opening' | 'none' | 'no-answer'} Storage
 * @typedef {'kept' | 'none' | 'no-answer' | 'full'} Keeping where a backup went:
 *   the browser's storage, or this visit, as the browser keeps nothing, its
 *   storage never answered, or it is full
 * @typedef {{backup: Backup, key: number | null, keeping: Keeping}} Taken a
 *   backup set aside, and its key in the browser's storage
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

/** @param {IDBTransaction} transaction @returns {Promise<void>} */
function completed(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  });
}

/**
 * The browser's storage, or null, with why: an open that is never answered
 * (it happens) ends after OpenWaitMs.
 * @returns {Promise<{database: IDBDatabase | null, storage: Storage}>}
 */
function openDatabase() {
  return new Promise((resolve) => {
    let over = false;
    /** @param {IDBDatabase | null} database @param {Storage} storage */
    const end = (database, storage) => {
      if (over) {
        database?.close();
        return;
      }
      over = true;
      clearTimeout(timer);
      resolve({database, storage});
    };
    const timer = setTimeout(() => end(null, 'no-answer'), OpenWaitMs);
    try {
      const request = indexedDB.open(Database, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(Store, {autoIncrement: true});
      request.onsuccess = () => end(request.result, 'open');
      request.onerror = () => end(null, 'none');
    } catch {
      end(null, 'none');
    }
  });
}

/** "the backup of 12/13/2026, 3:59:11 PM", as the page names it. @param {Backup} backup */
export function backupName(backup) {
  const taken = new Date(backup.taken);
  return Number.isNaN(taken.getTime()) ? 'a backup' : `the backup of ${taken.toLocaleString()}`;
}

/** Sent: a backup; a backup of an earlier version of the page has no mark. @param {Backup} backup */
const isSent = (backup) => backup.sent !== false;

export class Backups {
  constructor() {
    /** @type {Storage} */
    this.storage = 'opening';
    this.database = openDatabase().then(({database, storage}) => {
      this.storage = storage;
      return database;
    });
    /** @type {Backup[]} newest first, where the browser keeps nothing */
    this.visit = [];
    /** @type {(() => void)[]} */
    this.listeners = [];
  }

  /** Calls `listener` whenever a backup comes or goes. @param {() => void} listener */
  onChange(listener) {
    this.listeners.push(listener);
  }

  changed() {
    for (const listener of this.listeners) listener();
  }

  /** Every backup, the newest first. @returns {Promise<Backup[]>} */
  async list() {
    const visit = this.visit.filter(isSent);
    const database = await this.database;
    if (database === null) return visit.slice(0, KeptBackups);
    try {
      const kept = (await this.stored(database.transaction(Store).objectStore(Store)))
                       .filter((each) => isSent(each.backup))
                       .map((each) => each.backup);
      return [...visit, ...kept].slice(0, KeptBackups);
    } catch {
      return visit;
    }
  }

  /**
   * Every record of the browser's storage, the newest first: keys count up
   * as backups are taken.
   * @param {IDBObjectStore} store
   */
  async stored(store) {
    const [keys, backups] = await Promise.all([settled(store.getAllKeys()), settled(store.getAll())]);
    return keys.map((key, i) => ({key: Number(key), backup: /** @type {Backup} */ (backups[i])}))
        .sort((a, b) => b.key - a.key);
  }

  /**
   * Sets `backup` aside, as the question about its send is asked: kept, but
   * no backup yet.
   * @param {Backup} backup
   * @returns {Promise<Taken>}
   */
  async take(backup) {
    const aside = {...backup, sent: false};
    const database = await this.database;
    if (database !== null) {
      try {
        const transaction = database.transaction(Store, 'readwrite');
        const key = settled(transaction.objectStore(Store).add(aside));
        await completed(transaction);
        return {backup: aside, key: Number(await key), keeping: 'kept'};
      } catch {
        // Full, or gone: this visit keeps it.
      }
    }
    /** @type {Keeping} */
    const keeping = database !== null ? 'full' : this.storage === 'no-answer' ? 'no-answer' : 'none';
    return {backup: aside, key: null, keeping};
  }

  /**
   * The send of `taken` begins: it is a backup now, the newest, and the
   * oldest beyond KeptBackups go, with what was set aside before it and never
   * sent.
   * @param {Taken} taken
   */
  async keep(taken) {
    taken.backup.sent = true;
    const database = await this.database;
    if (taken.key !== null && database !== null) {
      try {
        const transaction = database.transaction(Store, 'readwrite');
        const store = transaction.objectStore(Store);
        store.put(taken.backup, taken.key);
        const records = await this.stored(store);
        records.filter((each) => isSent(each.backup)).slice(KeptBackups).forEach((each) => store.delete(each.key));
        // Set aside before this one and never sent: a question left open as its page closed.
        for (const each of records) {
          if (!isSent(each.backup) && each.key < Number(taken.key)) store.delete(each.key);
        }
        await completed(transaction);
        this.changed();
        return;
      } catch {
        taken.key = null;
        taken.keeping = 'full';
      }
    }
    this.visit = [taken.backup, ...this.visit.filter((each) => each !== taken.backup)].slice(0, KeptBackups);
    this.changed();
  }

  /**
   * The send of `taken` changed nothing on the JD-800 (it was cancelled, or
   * the JD-800 took none of it): what it holds is no backup.
   * @param {Taken} taken
   */
  async drop(taken) {
    const listed = taken.backup.sent !== false;
    taken.backup.sent = false;
    this.visit = this.visit.filter((each) => each !== taken.backup);
    const database = await this.database;
    if (taken.key !== null && database !== null) {
      try {
        const transaction = database.transaction(Store, 'readwrite');
        transaction.objectStore(Store).delete(taken.key);
        await completed(transaction);
      } catch {
        // What cannot be deleted stays aside, never listed.
      }
    }
    if (listed) this.changed();
  }
}
