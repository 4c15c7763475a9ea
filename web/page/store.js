// What the page keeps in the browser: between visits (localStorage), or for
// this visit, through reloads (sessionStorage). A browser that keeps nothing
// (storage off, a private window that is full) costs only the memory.

/** @typedef {'visits' | 'visit'} Lasting how long it is kept */

/** @param {Lasting} lasting */
function storage(lasting) {
  return lasting === 'visits' ? localStorage : sessionStorage;
}

/**
 * @template T
 * @param {string} key
 * @param {T} otherwise
 * @param {Lasting} [lasting]
 * @returns {T}
 */
export function stored(key, otherwise, lasting = 'visits') {
  return /** @type {T} */ (read(key, lasting)?.value ?? otherwise);
}

/**
 * What is kept under `key`: {value: null} when nothing is; null when the
 * browser would not say (storage turned off).
 * @param {string} key
 * @param {Lasting} [lasting]
 * @returns {{value: unknown} | null}
 */
export function read(key, lasting = 'visits') {
  try {
    const text = storage(lasting).getItem(key);
    if (text === null) return {value: null};
    try {
      return {value: JSON.parse(text)};
    } catch {
      return {value: null};
    }
  } catch {
    return null;
  }
}

/**
 * @param {string} key @param {unknown} value @param {Lasting} [lasting]
 * @returns {boolean} whether it is kept
 */
export function store(key, value, lasting = 'visits') {
  try {
    storage(lasting).setItem(key, JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}

/** @param {string} key @param {Lasting} [lasting] */
export function forget(key, lasting = 'visits') {
  try {
    storage(lasting).removeItem(key);
  } catch {
    // Nothing kept, nothing to forget.
  }
}

/** @param {Uint8Array} bytes */
export function toBase64(bytes) {
  let text = '';
  // In pieces: a bank's 25 kB as arguments at once can overflow the stack.
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return btoa(text);
}

/** @param {string} text @returns {Uint8Array<ArrayBuffer> | null} */
export function fromBase64(text) {
  try {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}
