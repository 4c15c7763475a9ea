// Make a bank: Generate draws 64 patches with the recipe's seed and values
// held, as `orvanel-bank generate` does; Open file (or a file dropped
// anywhere on the page) reads a JD-800 file as `check` reads it, a Standard
// MIDI File as the SysEx it holds; Save bank writes a bank the page made.
import {byId, download} from './dom.js';

/**
 * @typedef {import('./shared.js').Shared} Shared
 * @typedef {import('./recipe.js').Recipe} Recipe
 * @typedef {{heldProblem: (problem: string) => void}} Surroundings where a value held that cannot hold is said
 */

export class MakePanel {
  /** @param {OrvanelCore} core @param {Shared} shared @param {Recipe} recipe @param {Surroundings} around */
  constructor(core, shared, recipe, around) {
    this.core = core;
    this.shared = shared;
    this.recipe = recipe;
    this.around = around;
    this.seedProblem = byId('seed-problem', HTMLElement);
    this.generateButton = byId('generate', HTMLButtonElement);
    this.openButton = byId('open-file', HTMLButtonElement);
    this.fileInput = byId('file', HTMLInputElement);
    this.saveBankButton = byId('save-bank', HTMLButtonElement);

    this.generateButton.addEventListener('click', () => this.generate());
    recipe.onSeedEnter(() => this.generate());
    this.openButton.addEventListener('click', () => this.fileInput.click());
    this.fileInput.addEventListener('change', () => {
      const file = this.fileInput.files?.[0];
      if (file) this.open(file);
      this.fileInput.value = '';
    });
    this.saveBankButton.addEventListener('click', () => {
      const bank = shared.bank;
      if (bank !== null && bank.saveName !== '') download(bank.bytes, bank.saveName);
    });
    shared.on('bank', () => {
      this.saveBankButton.disabled = shared.bank === null || shared.bank.saveName === '';
    });
    this.wireDrop();
    for (const button of [this.generateButton, this.openButton]) button.disabled = false;
  }

  // A file dropped anywhere on the page is opened.
  wireDrop() {
    const zone = byId('drop-zone', HTMLElement);
    /** @param {DragEvent} event */
    const carriesFiles = (event) => event.dataTransfer !== null && event.dataTransfer.types.includes('Files');
    document.addEventListener('dragover', (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      zone.hidden = false;
    });
    document.addEventListener('dragleave', (event) => {
      if (event.relatedTarget === null) zone.hidden = true;
    });
    document.addEventListener('drop', (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      zone.hidden = true;
      const file = event.dataTransfer?.files[0];
      if (file) this.open(file);
    });
  }

  generate() {
    const held = this.recipe.held();
    const made = this.core.randomBank(this.recipe.seed(), held);
    if ('problem' in made) {
      // Beside the field it is about.
      this.seedProblem.textContent = made.held ? '' : made.problem;
      this.around.heldProblem(made.held ? made.problem : '');
      return;
    }
    this.seedProblem.textContent = '';
    this.around.heldProblem('');
    this.recipe.seedUsed();
    this.shared.showBank({
      title: `seed ${made.seed}${held.length === 0 ? '' : `, holding ${held.join('; ')}`}`,
      origin: `seed ${made.seed}`,
      saveName: `orvanel-${made.seed}.syx`,
      bytes: made.bytes,
      opened: false,
    });
    this.shared.select({list: 'bank', index: 0});
  }

  /** @param {File} file */
  async open(file) {
    const bytes = new Uint8Array(await file.slice(0, this.core.maxFileBytes).arrayBuffer());
    this.shared.showBank({title: file.name, origin: file.name, saveName: '', bytes, opened: true}, file.size);
    const bank = this.shared.bank;
    this.shared.select(bank !== null && bank.report.patches.length > 0 ? {list: 'bank', index: 0} : null);
  }
}
