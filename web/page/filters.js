// SPDX-License-Identifier: MIT
// Narrowing and sorting the puzzles of all the sets shown: a text in their
// title, author, key, comment or note lines, boxes from and to, a largest
// width and height, their problems, and the order (the sets', or by title,
// size or boxes). The worker, which holds the sets, answers with the
// puzzles in the order asked.
'use strict';

/* global set, showProgress, showPuzzles, view, worker */

// The problem choices every set has; the library's names of those it finds
// are added when the worker has gone through the puzzles.
const PROBLEM_CHOICES = [['any', 'any or none'], ['none', 'none'], ['some', 'at least one']];

function filterControls() {
    return [view.filter, view.boxesMin, view.boxesMax, view.sizeMax, view.problemFilter, view.sort];
}

function resetFilterControls() {
    for (const field of [view.filter, view.boxesMin, view.boxesMax, view.sizeMax]) field.value = '';
    view.sort.value = 'set';
    showProblemChoices([]);
}

function showProblemChoices(names) {
    const chosen = view.problemFilter.value || 'any';
    view.problemFilter.replaceChildren(...[...PROBLEM_CHOICES, ...names.map((name) => [name, name])].map(([value, text]) => {
        const option = document.createElement('option');
        option.value = value;
        option.textContent = text;
        return option;
    }));
    view.problemFilter.value = [...view.problemFilter.options].some((option) => option.value === chosen) ? chosen : 'any';
}

// A whole number typed, or null for none (an empty field, or one the
// browser could not read as a number).
function wholeNumber(field) {
    const value = field.value.trim() === '' ? NaN : Number(field.value);
    return Number.isInteger(value) && value >= 0 ? value : null;
}

function currentQuery() {
    const query = {
        text: view.filter.value.trim(), boxesMin: wholeNumber(view.boxesMin), boxesMax: wholeNumber(view.boxesMax),
        sizeMax: wholeNumber(view.sizeMax), problem: view.problemFilter.value || 'any', sort: view.sort.value || 'set',
    };
    query.narrows = query.text !== '' || query.boxesMin !== null || query.boxesMax !== null || query.sizeMax !== null ||
                    query.problem !== 'any';
    query.key = JSON.stringify(query);
    return query;
}

// The query as it stands, asked of the worker; none, the whole list.
function askFilter() {
    if (!set || set.loading || set.count === 0) return;
    const query = currentQuery();
    set.sort = query.sort;
    if (!query.narrows && query.sort === 'set') {
        set.filtering = null;
        if (!set.zip) showProgress(null);
        showPuzzles(null);
        return;
    }
    set.filtering = query.key;
    set.narrowed = query.narrows;
    worker.postMessage({ type: 'filter', id: set.id, query });
}

let filterTimer = 0;
function filterSoon() {
    clearTimeout(filterTimer);
    filterTimer = setTimeout(askFilter, 200);
}

for (const field of [view.filter, view.boxesMin, view.boxesMax, view.sizeMax]) field.addEventListener('input', filterSoon);
for (const choice of [view.problemFilter, view.sort]) choice.addEventListener('change', filterSoon);
