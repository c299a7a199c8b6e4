// tests/web/own_program_web_test.mjs -- a program of one's own for the web, as
// the README tells it: the browser build installed into a prefix, the
// tutorial configured against that package with emcmake, built for size, and its first
// program built and run in its own page in headless Chromium, where it shows what the
// terminal build's records of it hold, weighs what the project's own page of it
// weighs, and ends with no word of emscripten's in the page.
// SPDX-License-Identifier: MIT

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';

import { at_key_wait, differences, missing, native_build, native_records, read_screen, skip_unless_ready,
         start_browser, until_ended, web_build } from './support.mjs';

const skip = skip_unless_ready();

let folder, build, session;
before(async () => {
    if (missing() !== null)
        return;
    folder = mkdtempSync(join(tmpdir(), 'tesseline-own-web-'));
    const prefix = join(folder, 'prefix');
    build = join(folder, 'tutorial-web');
    const env = { ...process.env, NODE_PATH: '/usr/share/nodejs' };
    const run = (command, args) => execFileSync(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    run('cmake', ['--install', web_build, '--prefix', prefix]);
    run('emcmake', ['cmake', '-S', resolve('docs/tutorial'), '-B', build, '-DCMAKE_BUILD_TYPE=MinSizeRel',
                    `-DCMAKE_FIND_ROOT_PATH=${prefix}`]);
    // The first program is the one tried; the others build the same way.
    run('cmake', ['--build', build, '--target', 'hello']);
    session = await start_browser({ folder: build });
});
after(async () => {
    if (session)
        await session.close();
    if (folder)
        rmSync(folder, { recursive: true, force: true });
});

test("the tutorial's first program, built against the installed browser package, runs in its page " +
     'as in a terminal', { skip }, async () => {
    const native = native_records('x', join(native_build, 'tutorial', 'hello'));
    assert.equal(native.status, 0, native.stderr);
    const page = await session.open('hello.html');
    await at_key_wait(page, 1);
    assert.deepEqual(differences(await read_screen(page), native.records[0]), []);
    await page.keyboard.press('Enter');
    const end = await until_ended(page);
    assert.equal(end.status, 0, end.output.join('\n'));
    assert.deepEqual(differences(await read_screen(page), native.records[1]), []);
    await page.close();
});

test('built for size, its page weighs what the project\'s page of it weighs and ends with no warning',
     { skip }, async () => {
    // The same program and library: the script and the WebAssembly within a
    // few per cent of the project's own hello page (a build of no type, with
    // emscripten's checks in it, is about four times as heavy).
    for (const file of ['hello.js', 'hello.wasm']) {
        const own = statSync(join(build, file)).size, project = statSync(join(web_build, 'web', file)).size;
        assert.ok(own <= project * 1.05, `${file}: ${own} bytes, the project's ${project}`);
    }
    // Ctrl-C ends it through exit(), where emscripten's checks would say
    // their piece into the page's output.
    const page = await session.open('hello.html');
    await at_key_wait(page, 1);
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    const end = await until_ended(page);
    assert.equal(end.status, 130);
    assert.deepEqual(end.output, []);
    await page.close();
});
