// SPDX-License-Identifier: MIT
// The head of a set's section when several sets are shown: its name, its
// puzzle count, what the tool would say of it when that is not "N
// puzzles", and its header folded away.
'use strict';

/* global counted, grid, layoutGrid, renderVisible, set, sizeText */

// What the tool says of a set that gives no files, or why it could not
// be read; null for one that splits.
function setRemark(one) {
    if (one.failure) {
        return one.failure.tooLarge ? `Too large for this browser's memory: use the cratewise tool.`
            : one.failure.message === 'zero-length file' ? 'A zero-length file.'
                : `It could not be read: ${one.failure.message}`;
    }
    if (one.otherFormat) return `It looks like ${one.otherFormat}; cratewise reads text collections.`;
    if (one.count === 0) return 'No puzzles found in it.';
    if (!one.splits) return 'Only one puzzle found in it: the tool writes no file for it.';
    return null;
}

function makeSetHead(s) {
    const one = set.sets[s];
    const head = document.createElement('section');
    head.className = 'set-head';
    head.dataset.setIndex = String(s);
    head.dataset.set = one.inputName;
    head.setAttribute('aria-labelledby', `set-${s + 1}-heading`);
    const heading = document.createElement('h3');
    heading.id = `set-${s + 1}-heading`;
    const name = document.createElement('span');
    name.className = 'set-name';
    name.textContent = one.label;
    name.title = one.inputName;
    const count = document.createElement('span');
    count.className = 'set-count';
    count.textContent = `${one.count.toLocaleString('en-US')} ${one.count === 1 ? 'puzzle' : 'puzzles'}`;
    heading.append(name, ' ', count);
    head.append(heading);
    const remark = setRemark(one);
    const line = document.createElement('p');
    line.className = 'set-remark';
    const noHeader = !one.failure && one.count > 0 && one.header === null ? ', no header' : '';
    line.textContent = remark ?? `${one.inputName}, ${sizeText(one.size)}${noHeader}`;
    line.title = line.textContent;
    head.append(line);
    if (!one.failure && one.count > 0 && one.header !== null) {
        const folded = document.createElement('details');
        folded.className = 'set-header';
        folded.open = set.openHeads.has(s);
        const summary = document.createElement('summary');
        summary.textContent = `Header (${counted(one.header.length, 'line', 'lines')})`;
        const text = document.createElement('pre');
        text.textContent = one.header.join('\n');
        text.tabIndex = 0;
        text.setAttribute('role', 'region');
        text.setAttribute('aria-label', `Header of ${one.label}`);
        folded.append(summary, text);
        folded.addEventListener('toggle', () => headToggled(s, head, folded));
        head.append(folded);
    }
    return head;
}

// An opened header takes the room it needs: its height is measured and
// the grid laid out again, the head kept where it was in the window.
function headToggled(s, head, folded) {
    if (folded.open === set.openHeads.has(s)) return;
    if (folded.open) set.openHeads.set(s, head.offsetHeight);
    else set.openHeads.delete(s);
    const before = head.getBoundingClientRect().top;
    const focused = document.activeElement;
    layoutGrid();
    const again = grid.heads.get(s);
    if (!again) return;
    window.scrollBy(0, again.getBoundingClientRect().top - before);
    renderVisible();
    if (focused && focused.closest && focused.closest('.set-head') === head) again.querySelector('summary')?.focus();
}
