// What a bank is made with, as the command line takes it: the Seed field's
// seed (--seed), the amount (--amount), the locks (--keep) and the values
// held (--set). Generate and Variations both read them here. The locks are
// checkboxes in the order `--keep` names them: the groups of parameters,
// each effect after "effects", then the tones.
import {byId, element} from './dom.js';

export class Recipe {
  /** @param {OrvanelCore} core */
  constructor(core) {
    this.seedField = byId('seed', HTMLInputElement);
    this.amountField = byId('amount', HTMLInputElement);
    this.locksField = byId('locks', HTMLFieldSetElement);
    this.heldField = byId('held', HTMLTextAreaElement);
    showLocks(this.locksField, core.lockNames());
  }

  /** Calls `listener` when Enter is pressed in the Seed field. @param {() => void} listener */
  onSeedEnter(listener) {
    this.seedField.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') listener();
    });
  }

  /** The seed as typed; '' for one from the clock. */
  seed() {
    return this.seedField.value.trim();
  }

  /** The amount 0..100 the field holds, or null. */
  amount() {
    const text = this.amountField.value.trim();
    if (!/^\d{1,3}$/.test(text)) return null;
    const amount = Number(text);
    return amount <= 100 ? amount : null;
  }

  /** The locks checked, by the names `--keep` takes. @returns {string[]} */
  locks() {
    return [...this.locksField.querySelectorAll('input[name="lock"]')]
        .filter((box) => box instanceof HTMLInputElement && box.checked)
        .map((box) => /** @type {HTMLInputElement} */ (box).value);
  }

  /** What Values held holds: a NAME=VALUE a line, as --set takes them. @returns {string[]} */
  held() {
    return this.heldField.value.split('\n').map((line) => line.trim()).filter((line) => line !== '');
  }
}

/**
 * @param {HTMLFieldSetElement} fieldset
 * @param {string[]} names as the core gives them
 */
function showLocks(fieldset, names) {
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
