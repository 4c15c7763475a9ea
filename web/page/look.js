// A patch's parameters as `orvanel-bank show` prints them: the common
// settings, then the tones side by side, each group under its name. Beside
// another patch, each value that differs is marked in both.
import {element} from './dom.js';

const Tones = ['A', 'B', 'C', 'D'];

/**
 * @typedef {{title: string, rows: ListedRow[]}} Shown
 */

/**
 * Fills `table` with `patch`'s rows, and `other`'s beside them when given.
 * Returns how many values there are and how many differ.
 * @param {HTMLTableElement} table
 * @param {Shown} patch
 * @param {Shown | null} other
 * @returns {{values: number, differing: number}}
 */
export function showParameters(table, patch, other) {
  const columns = other === null ? [patch] : [patch, other];
  const width = String(1 + 4 * columns.length);
  /** @param {number} column @param {number} tone @param {boolean} [differs] */
  const classOf =
      (column, tone,
       differs = false) => [column === 1 && tone === 0 ? 'second' : '', differs ? 'differs' : ''].join(' ').trim();
  const head = element('tr', {}, [
    element('th', {scope: 'col'}, ['Parameter']),
    ...columns.map(
        (shown, column) => element('th', {scope: 'col', colspan: '4', class: classOf(column, 0)}, [shown.title])),
  ]);
  table.classList.toggle('comparing', other !== null);
  const body = element('tbody');
  let values = 0;
  let differing = 0;
  let tones = false;
  /** @type {HTMLTableRowElement | null} */
  let groupRow = null;
  let group = '';
  patch.rows.forEach((row, index) => {
    const tone = row.values.length === 4;
    if (tone && !tones) {
      tones = true;
      group = '';
      body.append(element('tr', {class: 'tones-head'}, [
        element('td'),
        ...columns.flatMap(
            (_, column) =>
                Tones.map((letter, t) => element('th', {scope: 'col', class: classOf(column, t)}, [letter]))),
      ]));
    }
    if (row.group !== group) {
      group = row.group;
      groupRow =
          element('tr', {class: 'group-row same'}, [element('th', {scope: 'rowgroup', colspan: width}, [group])]);
      body.append(groupRow);
    }
    const cells = columns.map((shown) => shown.rows[index].values);
    const differs = cells.length === 2 ? cells[0].map((value, t) => value !== cells[1][t]) : [];
    const any = differs.some(Boolean);
    values += row.values.length;
    differing += differs.filter(Boolean).length;
    if (any) groupRow?.classList.remove('same');
    const name = element('th', {scope: 'row', class: 'parameter'}, [row.name]);
    if (any) name.append(element('span', {class: 'visually-hidden'}, [', differs']));
    body.append(element(
        'tr',
        {class: any             ? 'differs' :
             cells.length === 2 ? 'same' :
                                  ''},
        [
          name,
          ...cells.flatMap((shown, column) => shown.map((value, t) => {
            const attributes = {class: classOf(column, t, differs[t])};
            return element('td', tone ? attributes : {...attributes, colspan: '4'}, [value]);
          })),
        ]));
  });
  table.replaceChildren(element('thead', {}, [head]), body);
  return {values, differing};
}
