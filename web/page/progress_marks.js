// SPDX-License-Identifier: MIT
// The marks of what this browser keeps (progress_store.js) on the cards:
// a solved card carries data-solved and says so beside its facts, every
// card carries its level's identity in data-identity, so a level solved in
// one set shows solved wherever it stands; and the control that forgets it all.
'use strict';

/* global readProgress, clearProgress */

function markSolvedCard(card, identity) {
    card.dataset.identity = identity;
    const record = readProgress(identity);
    const solved = Boolean(record && record.solved);
    const mark = card.querySelector('.solved-mark');
    if (solved) {
        card.dataset.solved = 'true';
        if (mark) return;
        const facts = card.querySelector('.facts');
        if (!facts) return;
        const badge = document.createElement('span');
        badge.className = 'solved-mark';
        badge.textContent = record.bestMoves === null ? ' · solved' : ` · solved in ${record.bestMoves}`;
        badge.title = record.bestMoves === null ? 'Solved' : `Solved: best ${record.bestMoves} moves, ${record.bestPushes} pushes`;
        facts.append(badge);
    } else {
        delete card.dataset.solved;
        mark?.remove();
    }
}

// Every drawn card of the level, marked again.
function markSolvedCards(identity) {
    for (const card of document.querySelectorAll('.card[data-identity]')) {
        if (identity === undefined || card.dataset.identity === identity) markSolvedCard(card, card.dataset.identity);
    }
}

// Forgetting is asked twice: a slip of the finger should not lose what a
// player did over weeks.
const forget = document.getElementById('clear-progress');
const forgetSure = document.getElementById('clear-progress-sure');
forget.addEventListener('click', () => {
    const asking = forgetSure.hidden;
    forgetSure.hidden = !asking;
    forget.setAttribute('aria-expanded', String(asking));
    if (asking) forgetSure.focus();
});
forgetSure.addEventListener('click', () => {
    const count = clearProgress();
    markSolvedCards();
    forgetSure.hidden = true;
    forget.setAttribute('aria-expanded', 'false');
    forget.focus();
    const notice = document.getElementById('notice');
    notice.textContent = count === 0
        ? 'Nothing was kept in this browser.'
        : `What this browser kept of ${count} ${count === 1 ? 'level' : 'levels'} was forgotten.`;
});
