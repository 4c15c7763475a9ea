// What the page keeps in the browser between visits. A browser that keeps
// nothing (storage off, a private window that is full) costs only the memory.

/**
 * @template T
 * @param {string} key
 * @param {T} otherwise
 * @returns {T}
 */
export function stored(key, otherwise) {
  return /** @type {T} */ (read(key)?.value ?? otherwise);
}

/**
 * What is kept under `key`: {value: null} when nothing is; null when the
 * browser would not say (storage turned off).
 * @param {string} key
 * @returns {{value: unknown} | null}
 */
export function read(key) {
  try {
    const text = localStorage.getItem(key);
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

/** @param {string} key @param {unknown} value @returns {boolean} whether it is kept */
export function store(key, value) {
  try {
    localStorage.setItem(key, JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}

/** @param {string} key */
export function forget(key) {
  try {
    localStorage.removeItem(key);
  } catch {
    // Nothing kept, nothing to forget.
  }
}
