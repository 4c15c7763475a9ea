// A patch's parameters as `orvanel-bank show` prints them: the common
// settings, then the tones side by side. Beside another patch, each value that
// differs is marked in both.
import {element} from './dom.js';

const Tones = ['A', 'B', 'C', 'D'];

/**
 * @typedef {{title: string, rows: ListedRow[]}} Shown
 */

/**
 * Fills `table` with `patch`'s rows, and `other`'s beside them when given.
 * Returns how many values differ.
 * @param {HTMLTableElement} table
 * @param {Shown} patch
 * @param {Shown | null} other
 * @returns {{values: number, differing: number}}
 */
export function showParameters(table, patch, other) {
  const columns = other === null ? [patch] : [patch, other];
  const head = element('tr', {}, [
    element('th', {scope: 'col'}, ['Group']),
    element('th', {scope: 'col'}, ['Parameter']),
    ...columns.map(
        (shown, index) =>
            element('th', {scope: 'col', colspan: '4', class: index === 1 ? 'second' : ''}, [shown.title]),
        ),
  ]);
  const body = element('tbody');
  let values = 0;
  let differing = 0;
  let group = '';
  let tones = false;
  patch.rows.forEach((row, index) => {
    const tone = row.values.length === 4;
    if (tone && !tones) {
      tones = true;
      group = '';
      body.append(
          element(
              'tr', {class: 'tones-head'},
              [
                element('td'),
                element('td'),
                ...columns.flatMap(
                    (_, column) => Tones.map(
                        (letter, t) =>
                            element('th', {scope: 'col', class: column === 1 && t === 0 ? 'second' : ''}, [letter]),
                        ),
                    ),
              ]),
      );
    }
    const starts = row.group !== group;
    group = row.group;
    const cells = columns.map((shown) => shown.rows[index].values);
    const differs = cells.length === 2 ? cells[0].map((value, t) => value !== cells[1][t]) : [];
    values += row.values.length;
    differing += differs.filter(Boolean).length;
    const classes = [starts ? 'group-start' : '', differs.some(Boolean) ? 'differs' : cells.length === 2 ? 'same' : ''];
    const name = element('th', {scope: 'row', class: 'parameter'}, [row.name]);
    if (differs.some(Boolean)) name.append(element('span', {class: 'visually-hidden'}, [', differs']));
    body.append(
        element(
            'tr', {class: classes.join(' ').trim()},
            [
              element('th', {scope: 'row', class: 'group'}, [starts ? row.group : '']),
              name,
              ...cells.flatMap(
                  (shown, column) => shown.map((value, t) => {
                    const classes = [column === 1 && t === 0 ? 'second' : '', differs[t] ? 'differs' : ''];
                    const attributes = {class: classes.join(' ').trim()};
                    return element('td', tone ? attributes : {...attributes, colspan: '4'}, [value]);
                  }),
                  ),
            ]),
    );
  });
  table.replaceChildren(element('thead', {}, [head]), body);
  return {values, differing};
}
