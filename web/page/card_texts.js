// SPDX-License-Identifier: MIT
// What the cards show, asked of the worker a scroll's worth at a time and
// kept for the cards most recently drawn.
'use strict';

/* global CARD_CACHE_LIMIT, preparePrint, printing, set, worker */

// What a card shows comes from the worker, which holds the input: the cards
// of one scroll ask for theirs in one message. Each answer holds the lines
// above and below the map, with the blank lines at either end left out, the
// map rows and the map's width, height and boxes.
const wanted = new Map();  // puzzle index -> callbacks waiting for its text
const asked = new Set();  // indices asked for and not yet answered
let askScheduled = false;

function puzzleText(k) {
    const cached = set.cache.get(k) ?? set.printTexts.get(k);
    if (cached) return Promise.resolve(cached);
    return new Promise((resolve) => {
        if (!wanted.has(k)) wanted.set(k, []);
        wanted.get(k).push(resolve);
        if (askScheduled) return;
        askScheduled = true;
        queueMicrotask(() => {
            askScheduled = false;
            const puzzles = Uint32Array.from([...wanted.keys()].filter((k) => !asked.has(k)));
            for (const k of puzzles) asked.add(k);
            if (set && puzzles.length > 0) worker.postMessage({ type: 'texts', id: set.id, puzzles });
        });
    });
}

function receiveTexts(message) {
    if (message.print) {
        message.puzzles.forEach((k, i) => set.printTexts.set(k, message.cards[i]));
        if (printing) preparePrint();
        return;
    }
    message.puzzles.forEach((k, i) => {
        const text = message.cards[i];
        if (set.cache.size >= CARD_CACHE_LIMIT) set.cache.delete(set.cache.keys().next().value);
        set.cache.set(k, text);
        const callbacks = wanted.get(k) || [];
        wanted.delete(k);
        asked.delete(k);
        for (const resolve of callbacks) resolve(text);
    });
}
