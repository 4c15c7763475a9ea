// Breed: Variations makes 64 patches like the selected one, as
// `orvanel-bank generate --from` makes them: I11 the patch itself, I12 to I88
// its variations, with the recipe's amount, locks, values held and seed. The
// new bank is shown with its first variation beside the source, which is
// named by where it came from, never by a slot of the new bank.
import {byId} from './dom.js';

/**
 * @typedef {import('./shared.js').Shared} Shared
 * @typedef {import('./recipe.js').Recipe} Recipe
 * @typedef {{title: string, image: Uint8Array}} Partner
 * @typedef {{compare: (partner: Partner) => void}} Surroundings
 */

export class BreedPanel {
  /** @param {OrvanelCore} core @param {Shared} shared @param {Recipe} recipe @param {Surroundings} around */
  constructor(core, shared, recipe, around) {
    this.core = core;
    this.shared = shared;
    this.recipe = recipe;
    this.around = around;
    this.variationsButton = byId('variations', HTMLButtonElement);
    this.problem = byId('breed-problem', HTMLElement);

    this.variationsButton.addEventListener('click', () => this.variations());
    shared.on('selection', () => this.showSelection());
    // What was said of the bank before, or of its patch, is of no other.
    shared.on('bank', () => this.say(''));
    this.showSelection();
  }

  /** Says what keeps a bank from being made: of the breeding, or of the values held. @param {string} problem */
  say(problem) {
    this.problem.textContent = problem;
  }

  showSelection() {
    this.variationsButton.disabled = this.shared.chosen() === null;
  }

  variations() {
    const {core, shared, recipe} = this;
    const patch = shared.chosen();
    if (patch === null) return;
    const breeding = recipe.breeding(shared.refusal(patch));
    if ('problem' in breeding) {
      this.say(breeding.problem);
      return;
    }
    const {amount, locks, held, holding} = breeding;
    const made = core.variations(patch.image, amount, locks, recipe.seed(), held);
    if ('problem' in made) {
      this.say(made.problem);
      return;
    }
    this.say('');
    recipe.seedUsed();
    const keeper = shared.selection?.list === 'keepers';
    const name = core.patchName(patch.image).trimEnd();
    const from = keeper ? `keeper ${patch.place} ${name}` : `${patch.place} of ${shared.bank?.title}`;
    shared.showBank({
      title: `variations of ${from}: amount ${amount}${holding}, seed ${made.seed}`,
      origin: `the variations (seed ${made.seed}) of ${keeper ? `keeper ${name}` : patch.from}`,
      saveName: `orvanel-${made.seed}-from-${patch.place}.syx`,
      bytes: made.bytes,
      opened: false,
    });
    // The first variation, beside its source.
    this.around.compare(
        {title: `${name} (the source: ${keeper ? `keeper ${patch.place}` : patch.from})`, image: patch.image});
    shared.select({list: 'bank', index: 1});
  }
}
