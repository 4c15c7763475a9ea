// A list of patches as a listbox: a row a patch with its slot, its name, a
// mark and, under them, what it sounds like; one of them selected. Arrow
// keys, Home, End and Page keys choose, Enter plays, K keeps; a list that can
// be reordered takes Alt+arrows and dragging, and one whose patches can be
// let go takes Delete and Backspace. Keys it does not know go to the panel
// that shows it.
import {element} from './dom.js';

/**
 * @typedef {{slot: string, name: string, marked: boolean, detail?: string, badge?: string, title?: string}} Row
 *   `detail`: the line under the name; `badge`: a pick's rank; `title`: said when the pointer rests on it
 * @typedef {object} Handlers
 * @property {(index: number) => void} select the user chose row `index`
 * @property {(index: number) => void} activate
 * @property {(index: number) => void} [mark]
 * @property {(index: number) => void} [keep]
 * @property {(from: number, to: number) => void} [move]
 * @property {(index: number) => void} [remove]
 * @property {(key: string) => boolean} [key] a key the list does not know: whether it was used
 */

// The JD-800 numbers its patches in banks of 8.
const PageRows = 8;
const DragType = 'application/x-orvanel-row';

export class PatchList {
  /**
   * @param {HTMLElement} list the listbox
   * @param {string} prefix of the rows' ids
   * @param {string} markWords how a marked row is read out
   * @param {Handlers} handlers
   */
  constructor(list, prefix, markWords, handlers) {
    this.list = list;
    this.prefix = prefix;
    this.markWords = markWords;
    this.handlers = handlers;
    /** @type {Row[]} */
    this.rows = [];
    this.selected = -1;
    list.addEventListener('keydown', (event) => this.key(event));
    list.addEventListener('click', (event) => this.click(event));
    list.addEventListener('dblclick', (event) => {
      const index = this.indexOf(event.target);
      if (index >= 0) this.handlers.activate(index);
    });
    if (handlers.move) this.dragging();
  }

  /**
   * @param {Row[]} rows
   * @param {number} selected
   * @param {boolean} [fromTop] a new list, shown from its first row
   */
  show(rows, selected, fromTop = false) {
    this.rows = rows;
    this.list.replaceChildren(
        ...rows.map((row, index) => {
          const item = element('li', {id: `${this.prefix}-${index}`, role: 'option', 'aria-selected': 'false'});
          if (row.title) item.title = row.title;
          if (this.handlers.move) {
            item.draggable = true;
            item.append(element('span', {class: 'grip', 'aria-hidden': 'true'}, ['⠿']));
          }
          item.append(element('span', {class: 'slot'}, [row.slot]), element('span', {class: 'name'}, [row.name]));
          if (!this.handlers.move) {
            item.append(element(
                'span', {class: row.marked ? 'mark marked' : 'mark', 'aria-hidden': 'true'}, [row.marked ? '★' : '☆']));
          }
          if (row.marked) item.append(element('span', {class: 'visually-hidden'}, [`, ${this.markWords}`]));
          if (row.badge) {
            item.append(
                element('span', {class: 'badge', 'aria-hidden': 'true'}, [row.badge]),
                element('span', {class: 'visually-hidden'}, [`, pick ${row.badge}`]),
            );
          }
          if (row.detail) item.append(element('span', {class: 'detail', title: row.detail}, [row.detail]));
          return item;
        }),
    );
    this.selected = -1;
    if (fromTop) this.list.scrollTop = 0;
    this.highlight(selected);
  }

  /** Shows `index` as the selected row (-1: none), in view. @param {number} index */
  highlight(index) {
    const before = this.item(this.selected);
    if (before) before.setAttribute('aria-selected', 'false');
    this.selected = index >= 0 && index < this.rows.length ? index : -1;
    const now = this.item(this.selected);
    if (now) {
      now.setAttribute('aria-selected', 'true');
      this.list.setAttribute('aria-activedescendant', now.id);
      now.scrollIntoView({block: 'nearest'});
    } else {
      this.list.removeAttribute('aria-activedescendant');
    }
  }

  /** @param {number} index */
  item(index) {
    return index < 0 ? null : document.getElementById(`${this.prefix}-${index}`);
  }

  /** @param {EventTarget | null} target */
  indexOf(target) {
    const item = target instanceof Element ? target.closest('li') : null;
    if (item === null || !this.list.contains(item)) return -1;
    return Number(item.id.slice(this.prefix.length + 1));
  }

  /** @param {number} index */
  choose(index) {
    if (this.rows.length === 0) return;
    const bounded = Math.min(Math.max(index, 0), this.rows.length - 1);
    this.highlight(bounded);
    this.handlers.select(bounded);
  }

  /** @param {MouseEvent} event */
  click(event) {
    const index = this.indexOf(event.target);
    if (index < 0) return;
    if (event.target instanceof Element && event.target.classList.contains('mark') && this.handlers.mark) {
      this.handlers.mark(index);
      return;
    }
    this.choose(index);
  }

  /** @param {KeyboardEvent} event */
  key(event) {
    const at = this.selected;
    const move = this.handlers.move;
    if (event.altKey && move && at >= 0 && (event.key === 'ArrowUp' || event.key === 'ArrowDown')) {
      const to = event.key === 'ArrowUp' ? at - 1 : at + 1;
      if (to >= 0 && to < this.rows.length) move(at, to);
      event.preventDefault();
      return;
    }
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    /** @type {Record<string, () => void>} */
    const keys = {
      ArrowDown: () => this.choose(at + 1),
      ArrowUp: () => this.choose(at < 0 ? 0 : at - 1),
      Home: () => this.choose(0),
      End: () => this.choose(this.rows.length - 1),
      PageDown: () => this.choose(at + PageRows),
      PageUp: () => this.choose(at - PageRows),
      Enter: () => {
        if (at >= 0) this.handlers.activate(at);
      },
      k: () => {
        if (at >= 0) this.handlers.keep?.(at);
      },
    };
    const remove = this.handlers.remove;
    if (remove) {
      keys.Delete = () => {
        if (at >= 0) remove(at);
      };
      keys.Backspace = keys.Delete;
    }
    const action = keys[event.key.length === 1 ? event.key.toLowerCase() : event.key];
    if (action === undefined) {
      if (this.handlers.key?.(event.key)) event.preventDefault();
      return;
    }
    event.preventDefault();
    action();
  }

  // Rows picked up and put down between others.
  dragging() {
    const move = this.handlers.move;
    if (!move) return;
    let from = -1;
    const clear = () => {
      for (const item of this.list.querySelectorAll('.drop-before, .drop-after, .dragging')) {
        item.classList.remove('drop-before', 'drop-after', 'dragging');
      }
    };
    /** @param {DragEvent} event */
    const place = (event) => {
      const index = this.indexOf(event.target);
      const item = this.item(index);
      if (item === null) return null;
      const box = item.getBoundingClientRect();
      return {index, item, after: event.clientY > box.top + box.height / 2};
    };
    this.list.addEventListener('dragstart', (event) => {
      from = this.indexOf(event.target);
      if (from < 0 || event.dataTransfer === null) return;
      event.dataTransfer.setData(DragType, String(from));
      event.dataTransfer.effectAllowed = 'move';
      this.item(from)?.classList.add('dragging');
    });
    this.list.addEventListener('dragover', (event) => {
      if (from < 0 || !event.dataTransfer?.types.includes(DragType)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'move';
      const target = place(event);
      clear();
      this.item(from)?.classList.add('dragging');
      if (target) target.item.classList.add(target.after ? 'drop-after' : 'drop-before');
    });
    this.list.addEventListener('drop', (event) => {
      if (from < 0 || !event.dataTransfer?.types.includes(DragType)) return;
      event.preventDefault();
      const target = place(event);
      clear();
      if (target) {
        // The slot it lands in, counted once it has left its own.
        let to = target.index + (target.after ? 1 : 0);
        if (to > from) to -= 1;
        if (to !== from) move(from, to);
      }
      from = -1;
    });
    this.list.addEventListener('dragend', () => {
      clear();
      from = -1;
    });
  }
}
