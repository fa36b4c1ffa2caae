// SPDX-License-Identifier: MIT
// The page as a library of many sets: several files chosen at once, each
// set a section with its name, count and header; a level that stands in
// three sets, as itself, mirrored and turned, found by the library's
// identity and told of on its cards and in the view of the groups, as the
// tool's --duplicates finds it; one zip of each set's files in a folder of
// its own, the tool's files; the filter, the sort and "go to" across the
// sets; and no accessibility violation, nor sideways scroll at 320 px.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { describe, test } from 'node:test';
import { axeViolations, compareFolders, join, mkdirSync, nextFrames, pageTests, readdirSync, runTool, scrollOnePage,
         settled, tool as cratewise, unzip, unzipTest, webBuild, writtenFile } from '../../testing/javascript/harness.mjs';

const { dir, withPage, written } = pageTests('library');
const TIMEOUT = { timeout: 120_000 };

// One level three ways: as it is in the first set, mirrored left to right
// in the second, turned a quarter clockwise in the third, each beside a
// level of its own; a fourth set with two boxes and no player.
const SETS = {
    'first.txt': 'First set\n\n; Origin\n######\n#@ $.#\n# #  #\n#    #\n######\n\n; Other\n#####\n#@$.#\n#####\n',
    'second.txt': '; Mirror\n######\n#.$ @#\n#  # #\n#    #\n######\n\n; Two\n#######\n#@ $ .#\n#######\n',
    'third.sok': 'Title: Third\n\n; Turned\n#####\n#  @#\n# # #\n#  $#\n#  .#\n#####\n\n' +
                 '; Three\n########\n#@  $ .#\n########\n',
    'fourth.txt': '; Twin\n#######\n#@$$..#\n#######\nAuthor: Someone\n\n; No player\n#####\n# $.#\n#####\n',
};

function writeSets(names = Object.keys(SETS)) {
    return names.map((name) => written(name, SETS[name]));
}

async function chooseFiles(page, paths) {
    const input = await page.$('input#collection-file');
    await input.uploadFile(...paths);
}

// Once the worker has grouped the levels.
function grouped(page) {
    return page.waitForFunction(() => document.querySelector('#duplicates-section').dataset.state === 'found',
                                { timeout: 60_000, polling: 20 });
}

// Every card of the grid, read by scrolling it from top to bottom, in the
// order they stand (row by row): what each tells outside checks and says
// of its level's other places.
async function readEveryCard(page) {
    const cards = new Map();
    await page.evaluate(() => window.scrollTo(0, 0));
    for (let step = 0; step < 1000; ++step) {
        await page.waitForFunction(() => [...document.querySelectorAll('.card')].every((card) => card.dataset.drawn === 'true'),
                                   { timeout: 30_000, polling: 10 });
        for (const card of await page.$$eval('.card', (elements) => elements.map((card) => ({
            index: Number(card.dataset.index), set: card.dataset.set, puzzle: Number(card.dataset.puzzle),
            top: card.getBoundingClientRect().top + window.scrollY, left: card.getBoundingClientRect().left,
            identity: card.dataset.identity ?? null, duplicates: card.dataset.duplicates ?? null,
            title: card.querySelector('.title')?.textContent ?? null,
            also: card.querySelector('.also')?.textContent ?? null,
        })))) cards.set(card.index, card);
        const atEnd = await scrollOnePage(page);
        if (atEnd) break;
        await nextFrames(page);
    }
    return [...cards.values()].sort((a, b) => a.top - b.top || a.left - b.left);
}

// The groups as the native tool finds them: identity, then each member as
// [file, puzzle number].
function toolGroups(paths) {
    const run = spawnSync(cratewise, ['--duplicates', ...paths], { encoding: 'utf8', cwd: dir });
    return run.stdout.trim().split('\n\n').filter(Boolean).map((paragraph) => {
        const [identity, ...members] = paragraph.split('\n');
        return { identity, members: members.map((line) => {
            const [, file, number] = /^(?:.*\/)?([^/:]+):\d+: puzzle (\d+)/.exec(line);
            return [file, Number(number)];
        }) };
    });
}

describe('several sets at once', () => {
    test('three sets with a level as itself, mirrored and turned: the cards say where else it stands, and ' +
         'the view of the groups lists it', TIMEOUT, () => withPage(async (session, page) => {
        assert.equal(await page.$eval('input#collection-file', (input) => input.multiple), true);
        const paths = writeSets(['first.txt', 'second.txt', 'third.sok']);
        await chooseFiles(page, paths);
        assert.deepEqual(await settled(page), { state: 'done', text: '3 sets, 6 puzzles.' });
        await grouped(page);
        const groups = toolGroups(paths);
        assert.equal(groups.length, 1, 'the tool finds one group');
        assert.deepEqual(groups[0].members, [['first.txt', 1], ['second.txt', 1], ['third.sok', 1]]);
        const cards = await readEveryCard(page);
        const { identity } = groups[0];
        assert.deepEqual(cards.map(({ set, puzzle, duplicates, also }) => [set, puzzle, duplicates, also]), [
            ['first.txt', 1, '3', 'Also puzzle 1 of second, puzzle 1 of third'],
            ['first.txt', 2, null, null],
            ['second.txt', 1, '3', 'Also puzzle 1 of first, puzzle 1 of third'],
            ['second.txt', 2, null, null],
            ['third.sok', 1, '3', 'Also puzzle 1 of first, puzzle 1 of second'],
            ['third.sok', 2, null, null],
        ]);
        for (const card of cards) {
            if (card.duplicates) assert.equal(card.identity, identity, `${card.set} ${card.puzzle}`);
            else assert.match(card.identity, /^[0-9a-f]{16}$/);
            if (!card.duplicates) assert.notEqual(card.identity, identity);
        }
        // Each set's section: its name, count and header, folded.
        const heads = await page.$$eval('.set-head', (elements) => elements.map((head) => ({
            name: head.querySelector('.set-name').textContent, count: head.querySelector('.set-count').textContent,
            header: head.querySelector('details pre')?.textContent ?? null,
            open: head.querySelector('details')?.open ?? null })));
        await page.evaluate(() => window.scrollTo(0, 0));
        assert.deepEqual(heads.slice(0, 1), [{ name: 'first', count: '2 puzzles', header: 'First set\n', open: false }]);
        assert.equal(await page.$eval('#duplicates-summary', (element) => element.textContent),
                     '1 level stands more than once among the sets, 3 puzzles in all: the same level, perhaps ' +
                     'turned or mirrored.');
        await page.click('#duplicates-view summary');
        await page.waitForSelector('#duplicates-list li button');
        assert.deepEqual(await page.$$eval('#duplicates-list > li', (items) => items.map((item) =>
            [item.querySelector('code').textContent, ...[...item.querySelectorAll('li')].map((entry) => entry.textContent)])),
        [[identity, 'Puzzle 1 of first: Origin', 'Puzzle 1 of second: Mirror', 'Puzzle 1 of third: Turned']]);
        // A member of the group goes to its card.
        await page.click('#duplicates-list li:nth-child(3) button');
        assert.deepEqual(await page.evaluate(() => [document.activeElement.dataset.set, document.activeElement.dataset.puzzle]),
                         ['third.sok', '1']);
        assert.deepEqual(session.errors, []);
    }));

    test('several files dropped together are read as one library, in the order of their names', TIMEOUT,
         () => withPage(async (session, page) => {
        await page.evaluate((sets) => {
            const transfer = new DataTransfer();
            for (const name of ['third.sok', 'first.txt', 'second.txt']) transfer.items.add(new File([sets[name]], name));
            document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        }, SETS);
        assert.deepEqual(await settled(page), { state: 'done', text: '3 sets, 6 puzzles.' });
        assert.deepEqual(await page.$$eval('.set-head', (heads) => heads.map((head) => head.dataset.set)),
                         ['first.txt', 'second.txt', 'third.sok']);
        assert.deepEqual(await page.$$eval('#go-to-set option', (options) => options.map((option) => option.textContent)),
                         ['first (2)', 'second (2)', 'third (2)']);
    }));

    test('the zip of several sets holds each set\'s files, the tool\'s, in a folder of its own', TIMEOUT,
         () => withPage(async (session, page) => {
        // Two sets of one file name, from two folders, and a set of one
        // puzzle, which the tool writes no file for.
        const other = join(dir, 'elsewhere');
        mkdirSync(other, { recursive: true });
        const paths = [written('levels.txt', SETS['first.txt']), writtenFile(other, 'levels.txt', SETS['second.txt']),
                       written('more.sok', SETS['third.sok']),
                       written('single.txt', '; Alone\n#####\n#@$.#\n#####\n')];
        await chooseFiles(page, paths);
        const state = await settled(page);
        assert.equal(state.text, '4 sets, 7 puzzles.');
        const zip = session.download('collections.zip');
        await page.click('#download-all');
        const zipPath = await zip;
        assert.equal(unzipTest(zipPath).status, 0);
        const unzipped = unzip(zipPath);
        // The page reads the files in the order of their names; the second
        // levels.txt is the one of the folder further down.
        const folders = readdirSync(unzipped).sort();
        assert.deepEqual(folders, ['levels', 'levels (2)', 'more']);
        const expected = { levels: [paths[0], 'levels.txt'], 'levels (2)': [paths[1], 'levels.txt'], more: [paths[2], 'more.sok'] };
        const chosenOrder = await page.$$eval('.set-head', (heads) => heads.map((head) => head.dataset.set));
        assert.deepEqual(chosenOrder.slice(0, 2), ['levels.txt', 'levels.txt']);
        // Which levels.txt came first is settled by the cards' own titles.
        await page.evaluate(() => window.scrollTo(0, 0));
        const firstTitle = await page.$eval('.card .title', (element) => element.textContent);
        if (firstTitle === 'Mirror') [expected.levels, expected['levels (2)']] = [expected['levels (2)'], expected.levels];
        for (const folder of folders) {
            const tool = runTool(...expected[folder]);
            assert.deepEqual(compareFolders(tool.dir, join(unzipped, folder)), [], folder);
        }
        assert.deepEqual(session.errors, []);
    }));

    // [what is asked, the puzzles shown as "file number", in order]: the
    // sets' facts as written above, by hand. The page takes the files in
    // the order of their names: first, fourth, second, third.
    const QUERIES = [
        [{ boxesMin: '2' }, ['fourth.txt 1']],
        [{ boxesMax: '1', sizeMax: '5' }, ['first.txt 2', 'fourth.txt 2']],
        [{ problem: 'no-player' }, ['fourth.txt 2']],
        [{ problem: 'some' }, ['fourth.txt 2']],
        [{ text: 'SOMEONE' }, ['fourth.txt 1']],
        [{ text: 'turned' }, ['third.sok 1']],
        [{ text: 'o', problem: 'none' }, ['first.txt 1', 'first.txt 2', 'fourth.txt 1', 'second.txt 1',
                                          'second.txt 2']],
        [{ sort: 'boxes', sizeMax: '6' }, ['first.txt 1', 'first.txt 2', 'fourth.txt 2', 'second.txt 1',
                                           'third.sok 1']],
        [{ sort: 'title' }, ['second.txt 1', 'fourth.txt 2', 'first.txt 1', 'first.txt 2', 'third.sok 2',
                             'third.sok 1', 'fourth.txt 1', 'second.txt 2']],
        [{ sort: 'size', boxesMax: '1' }, ['first.txt 2', 'fourth.txt 2', 'second.txt 2', 'third.sok 2',
                                           'first.txt 1', 'second.txt 1', 'third.sok 1']],
    ];
    const FIELDS = { text: '#filter', boxesMin: '#boxes-min', boxesMax: '#boxes-max', sizeMax: '#size-max',
                     problem: '#problem-filter', sort: '#sort' };
    const CLEARED = { text: '', boxesMin: '', boxesMax: '', sizeMax: '', problem: 'any', sort: 'set' };

    test('the filter, its bounds and the sort work across all the sets', TIMEOUT, () => withPage(async (session, page) => {
        await chooseFiles(page, writeSets());
        await settled(page);
        await grouped(page);
        const whole = `8 puzzles in 4 sets, ${Object.values(SETS).join('').length} bytes.`;
        const ask = (values) => page.evaluate((fields, given) => {
            for (const [key, selector] of Object.entries(fields)) {
                const field = document.querySelector(selector);
                field.value = given[key];
                field.dispatchEvent(new Event(field.tagName === 'SELECT' ? 'change' : 'input', { bubbles: true }));
            }
        }, FIELDS, values);
        const summaryIs = (text, is) => page.waitForFunction((wanted, same) =>
            (document.querySelector('#summary').textContent === wanted) === same, { timeout: 10_000, polling: 20 }, text, is);
        for (const [asked, expected] of QUERIES) {
            // From the whole list each time: a query narrows, sorts or both,
            // so the summary says so once it is answered.
            await ask(CLEARED);
            await summaryIs(whole, true);
            await ask({ ...CLEARED, ...asked });
            await summaryIs(whole, false);
            const shown = (await readEveryCard(page)).map((card) => `${card.set} ${card.puzzle}`);
            assert.deepEqual(shown, expected, JSON.stringify(asked));
            const sorted = (asked.sort ?? 'set') !== 'set';
            assert.equal(await page.$$eval('.set-head', (heads) => heads.length) === 0, sorted,
                         'sections stand only in the sets\' order');
        }
    }));

    test('"go to" reaches a set\'s section and a puzzle of a set, by keyboard', TIMEOUT, () => withPage(async (session, page) => {
        await chooseFiles(page, writeSets());
        await settled(page);
        // The sets stand in the order of their names: first, fourth, second, third.
        await page.select('#go-to-set', '3');
        await page.focus('#go-to-number');
        await page.keyboard.type('2');
        await page.keyboard.press('Enter');
        assert.deepEqual(await page.evaluate(() => [document.activeElement.dataset.set, document.activeElement.dataset.puzzle]),
                         ['third.sok', '2']);
        await page.keyboard.press('Enter');
        await page.waitForSelector('#opened[open]');
        await page.keyboard.press('Escape');
        await page.$eval('#go-to-number', (input) => { input.value = ''; });
        await page.select('#go-to-set', '1');
        await page.click('#go-to-button');
        assert.equal(await page.evaluate(() => document.activeElement.closest('.set-head')?.dataset.set), 'fourth.txt');
        await page.$eval('#go-to-number', (input) => { input.value = '3'; });
        await page.click('#go-to-button');
        assert.equal(await page.$eval('#notice', (element) => element.textContent),
                     'There is no puzzle 3 in fourth: the puzzles are numbered 1 to 2.');
        // A set's header unfolds by keyboard, and its cards make room for it.
        await page.evaluate(() => window.scrollTo(0, 0));
        await nextFrames(page);
        const cardTop = () => page.$eval('.card[data-set="first.txt"]', (card) => card.getBoundingClientRect().top);
        const folded = await cardTop();
        await page.focus('.set-head[data-set="first.txt"] summary');
        await page.keyboard.press('Enter');
        await page.waitForFunction((top) =>
            document.querySelector('.card[data-set="first.txt"]')?.getBoundingClientRect().top > top,
        { timeout: 10_000, polling: 20 }, folded);
        const header = await page.$eval('.set-head[data-set="first.txt"] pre', (pre) => ({
            text: pre.textContent,
            clear: pre.getBoundingClientRect().bottom <= document.querySelector('.card[data-set="first.txt"]').getBoundingClientRect().top,
        }));
        assert.deepEqual(header, { text: 'First set\n', clear: true });
        assert.deepEqual(session.errors, []);
    }));
});

describe('accessibility and looks of several sets', () => {
    for (const scheme of ['light', 'dark']) {
        test(`axe finds no violation in ${scheme} colours, with sections, an open header and the groups shown`,
             TIMEOUT, () => withPage(async (session, page) => {
            await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
            await chooseFiles(page, writeSets());
            await settled(page);
            await grouped(page);
            await page.click('#duplicates-view summary');
            await page.waitForSelector('#duplicates-list li button');
            await page.click('.set-head summary');
            await page.waitForFunction(() => [...document.querySelectorAll('.card')].every((card) => card.dataset.drawn === 'true'));
            assert.deepEqual(await axeViolations(page), []);
            await page.screenshot({ path: join(webBuild, `library-${scheme}.png`), fullPage: true });
        }));
    }

    for (const [width, height] of [[320, 700], [390, 740]]) {
        test(`at ${width} px nothing sticks out sideways; screenshots`, TIMEOUT, () => withPage(async (session, page) => {
            await page.setViewport({ width, height });
            // A set's name as long as names get, which its head cuts short.
            const long = written('a collection with a rather long file name of its very own.txt', SETS['first.txt']);
            await chooseFiles(page, [long, ...writeSets()]);
            await settled(page);
            await grouped(page);
            await page.click('#duplicates-view summary');
            await page.waitForFunction(() => [...document.querySelectorAll('.card')].every((card) => card.dataset.drawn === 'true'));
            const sticking = await page.evaluate(() => {
                const room = document.documentElement.clientWidth;
                const out = [...document.querySelectorAll('main *')].filter((element) => {
                    const box = element.getBoundingClientRect();
                    return box.width > 0 && (box.right > room + 0.5 || box.left < -0.5) && !element.closest('[hidden]');
                }).map((element) => element.id || element.className || element.tagName);
                return { scroll: document.documentElement.scrollWidth > room, out };
            });
            assert.deepEqual(sticking, { scroll: false, out: [] });
            await page.screenshot({ path: join(webBuild, `library-${width}.png`), fullPage: true });
        }));
    }
});
