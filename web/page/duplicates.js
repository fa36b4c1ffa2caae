// SPDX-License-Identifier: MIT
// Levels that stand more than once among the sets shown, as the worker
// groups them by the library's identity (the same for a level turned or
// mirrored): a card of such a level says where else it stands, and a view
// lists every group.
'use strict';

/* global counted, goToIndex, grid, placeOf, puzzleAt, set, showProblemChoices, view */

// A card names this many other places of its level, then how many more.
const PLACES_NAMED = 2;
// The view of the groups is filled this many groups a frame.
const GROUPS_PER_FRAME = 200;

function clearDuplicates() {
    view.duplicatesSection.hidden = true;
    view.duplicatesSection.dataset.state = 'waiting';
    view.duplicatesView.open = false;
    view.duplicatesList.replaceChildren();
    view.duplicatesSummary.textContent = '';
}

function receiveDuplicates(message) {
    const groupOf = new Int32Array(set.count).fill(-1);
    const { members, starts } = message;
    for (let group = 0; group + 1 < starts.length; ++group) {
        for (let at = starts[group]; at < starts[group + 1]; ++at) groupOf[members[at]] = group;
    }
    set.groups = { members, starts, titles: message.titles, identities: message.identities, groupOf, shownUpTo: 0 };
    showProblemChoices(message.problemNames);
    for (const [position, card] of grid.cards) {
        if (card.dataset.drawn === 'true') markDuplicates(card, puzzleAt(position));
    }
    const groups = starts.length - 1;
    const among = set.one ? 'in this set' : 'among the sets';
    view.duplicatesSummary.textContent = groups === 0 ? `No level stands more than once ${among}.`
        : `${counted(groups, 'level stands', 'levels stand')} more than once ${among}, ` +
          `${counted(members.length, 'puzzle', 'puzzles')} in all: the same level, perhaps turned or mirrored.`;
    view.duplicatesView.hidden = groups === 0;
    view.duplicatesSection.hidden = false;
    view.duplicatesSection.dataset.state = 'found';
    window.cratewiseFigures.duplicatesAt = performance.now();
    if (view.duplicatesView.open) fillGroups();
}

// Past the worker's limit, the levels are not grouped: the tool does it.
function showGroupsNotLookedFor(limit) {
    view.duplicatesSummary.textContent = `Levels that stand more than once are not looked for among more than ` +
        `${limit.toLocaleString('en-US')} puzzles: cratewise --duplicates finds them.`;
    view.duplicatesView.hidden = true;
    view.duplicatesSection.hidden = false;
    view.duplicatesSection.dataset.state = 'not-looked-for';
}

// The other places of puzzle g's level; empty for a level that stands once.
function otherPlaces(g) {
    const groups = set.groups;
    const group = groups ? groups.groupOf[g] : -1;
    if (group < 0) return [];
    const places = [];
    for (let at = groups.starts[group]; at < groups.starts[group + 1]; ++at) {
        if (groups.members[at] !== g) places.push(groups.members[at]);
    }
    return places;
}

// How a place is named on a card: with one set, by its number alone.
function placeName(g) {
    const { one, k } = placeOf(g);
    return set.one ? `puzzle ${k + 1}` : `puzzle ${k + 1} of ${one.label}`;
}

// The card's line of where else its level stands, and the count for
// whoever checks the page from outside.
function markDuplicates(card, g) {
    card.querySelector('.also')?.remove();
    const places = otherPlaces(g);
    if (places.length === 0) {
        delete card.dataset.duplicates;
        return;
    }
    card.dataset.duplicates = String(places.length + 1);
    const named = places.slice(0, PLACES_NAMED).map(placeName);
    const more = places.length - named.length;
    const line = document.createElement('p');
    line.className = 'also';
    line.textContent = `Also ${named.join(', ')}${more > 0 ? ` and ${more} more` : ''}`;
    line.title = `Also ${places.map(placeName).join(', ')}`;
    card.querySelector('.facts')?.after(line);
}

function fillGroups() {
    const groups = set?.groups;
    if (!groups || !view.duplicatesView.open) return;
    const count = groups.starts.length - 1;
    const end = Math.min(count, groups.shownUpTo + GROUPS_PER_FRAME);
    const items = [];
    for (let group = groups.shownUpTo; group < end; ++group) items.push(groupItem(group));
    view.duplicatesList.append(...items);
    groups.shownUpTo = end;
    if (end < count) requestAnimationFrame(fillGroups);
}

// A group: its members, each a button that goes to its card.
function groupItem(group) {
    const groups = set.groups;
    const item = document.createElement('li');
    const list = document.createElement('ul');
    for (let at = groups.starts[group]; at < groups.starts[group + 1]; ++at) {
        const g = groups.members[at];
        const entry = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'link';
        button.dataset.index = String(g);
        const name = placeName(g);
        button.textContent = name.charAt(0).toUpperCase() + name.slice(1);
        entry.append(button);
        const title = groups.titles[at];
        if (title !== null) entry.append(`: ${title}`);
        list.append(entry);
    }
    const identity = document.createElement('code');
    identity.textContent = groups.identities[group];
    identity.title = 'The level\'s identity';
    item.append(identity, list);
    return item;
}

view.duplicatesView.addEventListener('toggle', () => {
    if (view.duplicatesView.open && set?.groups && set.groups.shownUpTo === 0) fillGroups();
});

view.duplicatesList.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-index]');
    if (!button || !set) return;
    const g = Number(button.dataset.index);
    goToIndex(g, placeName(g).replace(/^p/, 'P'));
});
