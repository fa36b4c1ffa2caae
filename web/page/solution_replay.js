// SPDX-License-Identifier: MIT
// A set's own solution of a puzzle (its "Solution:" key, as the library
// reads it) checked against the map and replayed in the opened card: play,
// pause, a step forward or back, at a chosen speed, the game's counters
// following. The check says whether the solution solves the level, and
// where and why it fails when it does not. Only square grids are replayed:
// Hexoban's solutions are written in letters of their own.
'use strict';

/* global readMoves, newGame, gameSteps, gameStep, gameUndo, gameReset, gameSolved, isOpen, hasBox, opened,
   showPosition, plural */

const SIDES = { up: 'above', down: 'below', left: 'to the left', right: 'to the right' };

// Why a solution's step cannot be taken from the game's position, in words
// that follow "it", or null when it can: the letter's case says whether it
// pushes, and the map must agree.
function stepProblem(game, { direction, push }) {
    const [dr, dc] = gameSteps(game.hex)[direction];
    const [r, c] = game.player;
    const [r1, c1] = [r + dr, c + dc];
    if (!isOpen(game, r1, c1)) return `walks into a wall going ${direction}`;
    const box = hasBox(game, r1, c1);
    if (box && !push) return `is written as a move (lower case) but pushes a box ${direction}`;
    if (!box && push) return `is written as a push (upper case) but there is no box ${SIDES[direction]}`;
    if (box && (!isOpen(game, r1 + dr, c1 + dc) || hasBox(game, r1 + dr, c1 + dc))) {
        return `pushes a box ${direction} that cannot move: ${hasBox(game, r1 + dr, c1 + dc) ? 'another box' : 'a wall'} is behind it`;
    }
    return null;
}

// What a solution's text does on a map: { steps } and either
// { solves: true, moves, pushes }, { failsAt (from 1), why }, or
// { unsolved: true, moves, pushes } when every step is taken and boxes
// are left off their goals; { error } when the text cannot be read.
function judgeSolution(rows, facts, hex, text) {
    if (hex) return { error: 'is written for hexagons, which this page does not replay' };
    const read = readMoves(text);
    if (read.error) return read;
    const game = newGame(rows, facts, false);
    if (!game.playable) return { error: `cannot be replayed: the map ${game.reason}` };
    for (let i = 0; i < read.steps.length; ++i) {
        const why = stepProblem(game, read.steps[i]);
        if (why !== null) return { steps: read.steps, failsAt: i + 1, why };
        gameStep(game, read.steps[i].direction);
    }
    const counts = { moves: game.moves, pushes: game.pushes };
    return gameSolved(game) ? { steps: read.steps, solves: true, ...counts } : { steps: read.steps, unsolved: true, ...counts };
}

function verdictText(judged) {
    if (judged.error) return `The set's solution ${judged.error}.`;
    if (judged.solves) return `The set's solution solves it in ${plural(judged.moves, 'move', 'moves')}, ` +
                              `${plural(judged.pushes, 'push', 'pushes')}.`;
    if (judged.unsolved) return `The set's solution does not solve it: after all its ${plural(judged.moves, 'move', 'moves')} ` +
                                'boxes are still off their goals.';
    return `The set's solution fails at move ${judged.failsAt.toLocaleString('en-US')}: it ${judged.why}.`;
}

const replayView = Object.fromEntries(
    ['replay', 'replay-verdict', 'replay-back', 'replay-play', 'replay-forward', 'replay-speed', 'replay-at']
        .map((id) => [id.replace(/^replay-?/, '') || 'section', document.getElementById(`opened-${id}`)]));

// The replay of the opened puzzle: the solution judged, its steps, and the
// timer of a replay under way.
let replay = null;

// The solution's steps the game has taken so far, or -1 when the game has
// gone its own way (the player stepped).
function replayPosition() {
    const { done } = opened.game;
    if (done.length > replay.steps.length) return -1;
    for (let i = 0; i < done.length; ++i) {
        const [direction, pushed] = done[i];
        if (direction !== replay.steps[i].direction || pushed !== replay.steps[i].push) return -1;
    }
    return done.length;
}

// The replay's place, and which of its buttons can be used there.
function showReplay() {
    if (!replay || !replay.steps) return;
    const at = replayPosition();
    const last = replay.judged.failsAt ? replay.judged.failsAt - 1 : replay.steps.length;
    const stuck = at === last;
    replayView.at.textContent = at < 0
        ? 'Your own moves are on the board: Play or Step forward replays the solution from the start.'
        : `Step ${at.toLocaleString('en-US')} of ${replay.steps.length.toLocaleString('en-US')}` +
          (stuck && replay.judged.failsAt ? `: step ${replay.judged.failsAt} cannot be taken, it ${replay.judged.why}.` : '.');
    replayView.back.setAttribute('aria-disabled', String(at <= 0));
    replayView.forward.setAttribute('aria-disabled', String(stuck));
    replayView.play.textContent = replay.timer ? 'Pause' : 'Play';
    replayView.play.setAttribute('aria-pressed', String(Boolean(replay.timer)));
    replayView.play.setAttribute('aria-disabled', String(stuck && !replay.timer));
}

// Sets the opened puzzle's replay up, or hides it when the puzzle has no
// solution or no game.
function setUpReplay(text) {
    stopReplay();
    replay = null;
    replayView.section.hidden = true;
    if (!text || !opened || !opened.game) return;
    const judged = judgeSolution(opened.game.start, {
        player: opened.text.player, players: opened.text.players, boxes: opened.text.boxes, trioban: opened.trioban,
    }, opened.hex, text);
    replay = { judged, steps: judged.steps ?? null, timer: 0 };
    replayView.section.hidden = false;
    replayView.verdict.textContent = verdictText(judged);
    replayView.section.dataset.verdict = judged.error ? 'unreadable' : judged.solves ? 'solves' : 'fails';
    for (const id of ['back', 'play', 'forward', 'speed']) replayView[id].hidden = !replay.steps;
    replayView.speed.previousElementSibling.hidden = !replay.steps;
    replayView.at.hidden = !replay.steps;
    showReplay();
}

// One step of the solution forward; false when there is none to take.
function replayForward() {
    let at = replayPosition();
    if (at < 0) {
        gameReset(opened.game);
        opened.game.undone = [];
        at = 0;
    }
    const last = replay.judged.failsAt ? replay.judged.failsAt - 1 : replay.steps.length;
    if (at >= last) return false;
    opened.replaying = true;
    gameStep(opened.game, replay.steps[at].direction);
    showPosition();
    opened.replaying = false;
    return true;
}

function replayBack() {
    if (replayPosition() <= 0) return;
    opened.replaying = true;
    gameUndo(opened.game);
    showPosition();
    opened.replaying = false;
}

function stopReplay() {
    if (replay && replay.timer) {
        clearTimeout(replay.timer);
        replay.timer = 0;
    }
}

function playReplay() {
    const tick = () => {
        if (!replay || !opened) return;
        replay.timer = 0;
        if (replayForward()) replay.timer = setTimeout(tick, 1000 / Number(replayView.speed.value));
        showReplay();
    };
    if (replayPosition() === (replay.judged.failsAt ? replay.judged.failsAt - 1 : replay.steps.length)) return;
    replay.timer = setTimeout(tick, 0);
    showReplay();
}

// The buttons of the replay: what each does, when the replay is set up.
function replayCommand(button) {
    if (!replay || !replay.steps || button.getAttribute('aria-disabled') === 'true') return false;
    if (button === replayView.play) {
        if (replay.timer) stopReplay();
        else playReplay();
    } else if (button === replayView.forward) {
        stopReplay();
        replayForward();
    } else if (button === replayView.back) {
        stopReplay();
        replayBack();
    } else {
        return false;
    }
    showReplay();
    return true;
}

// A step of the player's own stops a replay under way.
function playerStepped() {
    if (!replay) return;
    stopReplay();
    showReplay();
}
