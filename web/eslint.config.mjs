// SPDX-License-Identifier: MIT
// ESLint's flat config for the project's JavaScript: the page, its tests and
// tools, the npm package's sources, tools and tests, the test support the
// two suites share (testing/), and the page's benchmark. Run from the
// repository's root, as `make lint` does:
//
//   web/node_modules/.bin/eslint --config web/eslint.config.mjs
//
// The recommended rules, and a few more that the code meets and that catch
// real mistakes; each file gets the globals of where it runs.
import js from '@eslint/js';
import globals from 'globals';

export default [
    {
        ignores: ['**/node_modules/**', 'build*/**', '**/build*/**'],
    },
    js.configs.recommended,
    {
        languageOptions: { ecmaVersion: 2024, sourceType: 'module' },
        linterOptions: { reportUnusedDisableDirectives: 'error' },
        rules: {
            'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none', ignoreRestSiblings: true }],
            eqeqeq: ['error', 'always', { null: 'ignore' }],
            'no-var': 'error',
            'prefer-const': 'error',
            'no-shadow-restricted-names': 'error',
            'no-implicit-globals': 'error',
            'no-new-wrappers': 'error',
            'no-throw-literal': 'error',
        },
    },
    // The package runs in Node, in browsers and in workers alike: only what
    // all of them have.
    {
        files: ['js/src/**/*.js'],
        languageOptions: { globals: { ...globals['shared-node-browser'] } },
    },
    // The page and its worker run in the browser.
    {
        files: ['web/page/**/*.js'],
        languageOptions: { globals: { ...globals.browser, ...globals.worker } },
    },
    // The page's own script is its files other than the worker's modules,
    // one after another in one script element (tools/bundle.mjs): what one
    // declares at its top the others use, each naming what it takes in a
    // /* global */ comment.
    {
        files: ['web/page/**/*.js'],
        ignores: ['web/page/worker.js', 'web/page/text.js'],
        languageOptions: { sourceType: 'script' },
        rules: {
            'no-implicit-globals': 'off',
            'no-unused-vars': ['error', { vars: 'local', args: 'after-used', caughtErrors: 'none' }],
        },
    },
    // Tests, tools and the benchmark run in Node, and hand functions to the
    // page through the browser (page.evaluate), which read its globals.
    {
        files: ['web/test/**/*.mjs', 'web/tools/**/*.mjs', 'js/test/**/*.mjs', 'js/tools/**/*.mjs',
                'js/consumer/**/*.mjs', 'bench/page/**/*.mjs', 'testing/**/*.mjs', 'web/eslint.config.mjs'],
        languageOptions: { globals: { ...globals.node, ...globals.browser } },
    },
];
