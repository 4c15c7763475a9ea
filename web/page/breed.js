// What Variations takes: the amount and the locks, as checkboxes in the
// order `--keep` names them: the groups of parameters, each effect after
// "effects", then the tones.
import {element} from './dom.js';

/**
 * @param {HTMLFieldSetElement} fieldset
 * @param {string[]} names as the core gives them
 */
export function showLocks(fieldset, names) {
  const tones = names.filter((name) => /^[A-D]$/.test(name));
  const groups = names.filter((name) => !tones.includes(name));
  /** @param {string} name */
  const box = (name) =>
      element('label', {class: 'check'}, [element('input', {type: 'checkbox', value: name, name: 'lock'}), name]);
  fieldset.append(
      element(
          'div', {class: 'lock-group', role: 'group', 'aria-label': 'Parameter groups and effects'}, groups.map(box)),
      element('div', {class: 'lock-group', role: 'group', 'aria-label': 'Tones'}, tones.map(box)),
  );
}

/** @param {HTMLFieldSetElement} fieldset @returns {string[]} */
export function checkedLocks(fieldset) {
  return [...fieldset.querySelectorAll('input[name="lock"]')]
      .filter((box) => box instanceof HTMLInputElement && box.checked)
      .map((box) => /** @type {HTMLInputElement} */ (box).value);
}

/**
 * The amount 0..100 the field holds, or null.
 * @param {HTMLInputElement} field
 */
export function amountOf(field) {
  const text = field.value.trim();
  if (!/^\d{1,3}$/.test(text)) return null;
  const amount = Number(text);
  return amount <= 100 ? amount : null;
}
