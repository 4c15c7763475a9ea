// Climb: find a sound by ear. A round is 16 candidates, I11 to I18 and I21
// to I28, made by the core as `orvanel-bank climb` makes them: first from
// the selected patch (or from the keepers), then from the candidates picked
// in the round before, up to 3, best first. The round is the bank on show,
// so Save bank and Send bank take it as they take any bank. The bank list's
// keys drive it: 1, 2 and 3 pick, Space climbs on, A asks again, Backspace
// goes back a round; and while a round is on show, each candidate moved to
// plays, as under Play on select. Amount, locks and values held are the
// recipe's when Climb is pressed, for the whole climb; each round's seed is
// the Seed field's, used once as a bank's is.
import {byId} from './dom.js';
import {keeperLabel} from './shared.js';

/**
 * @typedef {import('./shared.js').Shared} Shared
 * @typedef {import('./recipe.js').Recipe} Recipe
 * @typedef {object} Surroundings
 * @property {() => void} play plays the selected patch
 * @property {(on: boolean) => void} playOnSelect makes choosing a patch play it, or leaves that to the user
 * @property {() => void} focusList puts the keyboard in the bank list
 * @property {(problem: string) => void} heldProblem says, beside Values held, why a value held cannot hold
 * @typedef {{title: string, from: string, picks: number[]}} Heard a round as the page showed it: its title,
 *   what it was made from, and its picks by rank (-1 for a rank not given)
 */

const Ranks = 3;

export class ClimbPanel {
  /** @param {OrvanelCore} core @param {Shared} shared @param {Recipe} recipe @param {Surroundings} around */
  constructor(core, shared, recipe, around) {
    this.core = core;
    this.shared = shared;
    this.recipe = recipe;
    this.around = around;
    this.climb = new core.Climb();
    /** @type {Heard[]} each round of the climb, the first first, as the core holds them */
    this.rounds = [];
    /** @type {ClimbRound | null} the round now */
    this.round = null;
    // The bank key of the round now, to know it on show.
    this.roundKey = '';
    // What the whole climb is made with, for the rounds' titles.
    this.recipeWords = '';

    this.from = byId('climb-from', HTMLElement);
    this.roundText = byId('climb-round', HTMLElement);
    this.candidateText = byId('climb-candidate', HTMLElement);
    this.keys = byId('climb-keys', HTMLElement);
    this.problem = byId('climb-problem', HTMLElement);
    this.climbButton = byId('climb', HTMLButtonElement);
    this.pickButton = byId('climb-pick', HTMLButtonElement);
    this.nextButton = byId('climb-next', HTMLButtonElement);
    this.againButton = byId('climb-again', HTMLButtonElement);
    this.backButton = byId('climb-back', HTMLButtonElement);

    this.climbButton.addEventListener('click', () => this.start());
    this.pickButton.addEventListener('click', () => this.togglePick());
    this.nextButton.addEventListener('click', () => this.next());
    this.againButton.addEventListener('click', () => this.again());
    this.backButton.addEventListener('click', () => this.back());
    shared.on('bank', () => {
      // The round now, shown again (by Back and Forward), with its picks.
      const heard = this.heardNow();
      if (this.climbing() && heard !== undefined) shared.pick(heard.picks);
      this.showState();
    });
    shared.on('keepers', () => this.showState());
    shared.on('selection', () => this.showState());
    this.showState();
  }

  /** Whether the round now is the bank on show. */
  climbing() {
    return this.round !== null && this.shared.bank?.key === this.roundKey;
  }

  /** The round now as the page showed it. @returns {Heard | undefined} */
  heardNow() {
    return this.rounds[this.rounds.length - 1];
  }

  /** The selected candidate, or -1. */
  selected() {
    const selection = this.shared.selection;
    return this.climbing() && selection?.list === 'bank' ? selection.index : -1;
  }

  /**
   * Uses a key of the bank list: 1, 2 and 3 pick the selected candidate,
   * Space climbs on, A asks again, Backspace goes back; only while a round
   * is on show.
   * @param {string} key
   * @returns {boolean} whether it was the climb's
   */
  key(key) {
    if (!this.climbing()) return false;
    const at = this.selected();
    if (key === '1' || key === '2' || key === '3') {
      if (at >= 0) this.rank(at, Number(key));
    } else if (key === ' ') {
      this.next();
    } else if (key === 'a' || key === 'A') {
      this.again();
    } else if (key === 'Backspace') {
      this.back();
    } else {
      return false;
    }
    return true;
  }

  /**
   * What Climb starts from: the selected patch; with a keeper selected, the
   * keepers, that one best, then the first others in their order, up to 3.
   * @returns {{images: Uint8Array[], words: string} | null}
   */
  sources() {
    const {shared} = this;
    const patch = shared.chosen();
    if (patch === null) return null;
    if (shared.selection?.list !== 'keepers') return {images: [patch.image], words: patch.place};
    const items = shared.keepers.items;
    const at = shared.selection.index;
    const order = [at, ...items.keys()].filter((index, place, all) => all.indexOf(index) === place).slice(0, Ranks);
    return {
      images: order.map((index) => items[index].image),
      words: `${order.length === 1 ? 'keeper' : 'keepers'} ${order.map(keeperLabel).join(', ')}`,
    };
  }

  start() {
    const {shared, recipe} = this;
    const patch = shared.chosen();
    const from = this.sources();
    if (patch === null || from === null) return;
    const breeding = recipe.breeding(shared.refusal(patch));
    if ('problem' in breeding) {
      this.say(breeding.problem);
      return;
    }
    const {amount, locks, held, holding} = breeding;
    const step = this.climb.start(from.images, amount, locks, held, recipe.seed());
    if ('problem' in step) {
      this.refuse(step);
      return;
    }
    this.recipeWords = `amount ${amount}${holding}`;
    this.rounds = [];
    this.added(step, from.words, '');
  }

  // The next round, from the picks, best first.
  next() {
    const heard = this.heardNow();
    if (!this.climbing() || heard === undefined || this.round === null) return;
    const picked = heard.picks.filter((index) => index >= 0);
    if (picked.length === 0) {
      this.say('Pick 1 to 3 candidates first: 1, 2 and 3 in the list pick the one selected, best first.');
      return;
    }
    const round = this.round.number;
    const step = this.climb.next(picked, this.recipe.seed());
    if ('problem' in step) {
      this.refuse(step);
      return;
    }
    this.added(step, `${picked.map((index) => this.core.slotName(index)).join(', ')} of round ${round}`, '');
  }

  // Another round from the picks this one was made from.
  again() {
    const heard = this.heardNow();
    if (!this.climbing() || heard === undefined || this.round === null) return;
    const seed = this.recipe.seed();
    if (/^\d+$/.test(seed) && BigInt(seed) === BigInt(this.round.seed)) {
      this.say(
          `Again with seed ${seed} makes this same round: type another seed, or empty the Seed field for one ` +
          'from the clock.');
      return;
    }
    const step = this.climb.again(seed);
    if ('problem' in step) {
      this.refuse(step);
      return;
    }
    this.added(step, heard.from, 'again ');
  }

  back() {
    if (!this.climbing()) return;
    const round = this.climb.back();
    if (round === null) {
      this.say('This is the first round of the climb.');
      return;
    }
    this.rounds.pop();
    this.show(round);
  }

  /** @param {{problem: string, held?: boolean}} step */
  refuse(step) {
    this.around.heldProblem(step.held ? step.problem : '');
    this.say(step.held ? '' : step.problem);
  }

  /**
   * A new round, made from `from`.
   * @param {ClimbRound} round @param {string} from @param {string} again
   */
  added(round, from, again) {
    this.around.heldProblem('');
    this.recipe.seedUsed();
    this.rounds.push({
      title: `climb round ${round.number} ${again}from ${from}: ${this.recipeWords}, seed ${round.seed}`,
      from,
      picks: Array(Ranks).fill(-1),
    });
    this.show(round);
  }

  /** Shows `round` as the bank, its first candidate selected and played. @param {ClimbRound} round */
  show(round) {
    const heard = this.heardNow();
    if (heard === undefined) return;
    this.say('');
    this.round = round;
    this.shared.showBank({
      title: heard.title,
      origin: `climb round ${round.number}, seed ${round.seed}`,
      saveName: `orvanel-${round.seed}-round-${round.number}.syx`,
      bytes: round.bytes,
      opened: false,
      origins: round.candidates.map((candidate) => candidate.origin),
    });
    this.roundKey = this.shared.bank?.key ?? '';
    this.shared.pick(heard.picks);
    this.shared.select({list: 'bank', index: 0});
    this.around.focusList();
    this.around.play();
  }

  /**
   * Gives candidate `index` the pick's rank `rank` (1 to 3), which another
   * loses; the same again takes it away.
   * @param {number} index @param {number} rank
   */
  rank(index, rank) {
    const heard = this.heardNow();
    if (heard === undefined) return;
    const picks = heard.picks.map((pick) => (pick === index ? -1 : pick));
    if (heard.picks[rank - 1] !== index) picks[rank - 1] = index;
    this.setPicks(picks);
  }

  // Pick: the selected candidate takes the first rank free, or gives its own up.
  togglePick() {
    const heard = this.heardNow();
    const at = this.selected();
    if (heard === undefined || at < 0) return;
    const picks = [...heard.picks];
    const rank = picks.indexOf(at);
    const free = picks.indexOf(-1);
    if (rank < 0 && free < 0) {
      this.say('Three are picked: 1, 2 or 3 in the list gives the one selected a rank in place of another.');
      return;
    }
    picks[rank >= 0 ? rank : free] = rank >= 0 ? -1 : at;
    this.setPicks(picks);
  }

  /** @param {number[]} picks */
  setPicks(picks) {
    const heard = this.heardNow();
    if (heard === undefined) return;
    heard.picks = picks;
    this.say('');
    this.shared.pick(picks);
    this.showState();
  }

  /** @param {string} problem */
  say(problem) {
    this.problem.textContent = problem;
  }

  // What Climb starts from, the round now, its picks and the selected candidate.
  showState() {
    const {core} = this;
    const climbing = this.climbing();
    this.around.playOnSelect(climbing);
    const from = this.sources();
    this.from.textContent = from === null ?
        'Find a sound by ear: select a patch, or a keeper, and press Climb.' :
        `Climb makes 16 candidates from ${from.words}: hear them, pick up to 3, best first, and climb on.`;
    this.climbButton.disabled = from === null;
    const at = this.selected();
    this.pickButton.disabled = at < 0;
    for (const button of [this.nextButton, this.againButton]) button.disabled = !climbing;
    this.backButton.disabled = !climbing || this.rounds.length < 2;
    this.keys.hidden = !climbing;
    this.from.hidden = climbing;
    const heard = this.heardNow();
    const round = this.round;
    if (!climbing || heard === undefined || round === null) {
      this.roundText.textContent = '';
      this.candidateText.textContent = '';
      return;
    }
    const picks = heard.picks.flatMap((index, rank) => (index < 0 ? [] : [`${rank + 1} ${core.slotName(index)}`]));
    this.roundText.textContent = `Round ${round.number}, from ${heard.from}. ` +
        (picks.length === 0 ? 'Nothing picked yet.' : `Picked: ${picks.join(', ')}.`);
    const candidate = round.candidates[at];
    this.candidateText.textContent =
        candidate === undefined ? '' : `${core.slotName(at)}: ${candidate.origin}; ${candidate.description}`;
  }
}
