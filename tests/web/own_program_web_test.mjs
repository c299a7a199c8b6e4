// tests/web/own_program_web_test.mjs -- a program of one's own for the web, as
// the README tells it: the browser build installed into a prefix, a small
// program built against that package with emcmake and tesseline_web_page(),
// and its page run in headless Chromium, from the keyboard and from the URL.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { at_key_wait, missing, read_screen, start_browser, until_ended, web_build } from './support.mjs';

const reason = missing();
const skip = reason !== null && process.env.CI !== 'true' ? reason : false;
if (reason !== null && !skip)
    test('the browser tests can run (CI=true)', () => assert.fail(reason));

const program = `#include <tesseline/host.h>
#include <tesseline/tesseline.h>

int main(int argc, char** argv)
{
    if (auto end = tesseline::host_start(argc, argv))
        return *end;
    tesseline::host_guard guard;
    tesseline::color(14, 1);
    const auto id = tesseline::open_window(8, 20, 14, 60);
    tesseline::print_window(id, "Hello from a page of my own.");
    tesseline::read_key();
    tesseline::close_window(id);
    // Arguments of its own (the host leaves "--" and what follows) end it with 3.
    return argc > 1 ? 3 : 0;
}
`;
const cmake_lists = `cmake_minimum_required(VERSION 3.25)
project(hello_web CXX)
find_package(tesseline REQUIRED)
add_executable(hello hello.cpp)
target_link_libraries(hello PRIVATE tesseline::tesseline)
tesseline_web_page(hello index)
`;

let folder, session, served;
before(async () => {
    if (reason !== null)
        return;
    folder = mkdtempSync(join(tmpdir(), 'tesseline-own-web-'));
    const prefix = join(folder, 'prefix'), source = join(folder, 'hello'), build = join(folder, 'build');
    const env = { ...process.env, NODE_PATH: '/usr/share/nodejs' };
    const run = (command, args) => execFileSync(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    run('cmake', ['--install', web_build, '--prefix', prefix]);
    mkdirSync(source);
    writeFileSync(join(source, 'hello.cpp'), program);
    writeFileSync(join(source, 'CMakeLists.txt'), cmake_lists);
    run('emcmake', ['cmake', '-S', source, '-B', build, `-DCMAKE_FIND_ROOT_PATH=${prefix}`, '-DCMAKE_BUILD_TYPE=Release']);
    run('cmake', ['--build', build]);
    session = await start_browser({ folder: build });
});
after(async () => {
    if (session)
        await session.close();
    if (folder)
        rmSync(folder, { recursive: true, force: true });
});

test('a program built against the installed browser package runs in its own page', { skip }, async () => {
    const page = await session.open();
    await at_key_wait(page, 1);
    const screen = await read_screen(page);
    const row = screen.cells.slice(8 * 80, 9 * 80).map(cell => cell.glyph).join('');
    assert.match(row, /Hello from a page of my own\./);
    assert.equal(screen.cells[8 * 80 + 20].fg, 0xffff55);
    assert.equal(screen.cells[8 * 80 + 20].bg, 0x0000aa);
    await page.keyboard.press('Enter');
    assert.equal((await until_ended(page)).status, 0);
    await page.close();
});

test("the page's URL gives the program the host's options and its own arguments", { skip }, async () => {
    // A key script from the query, and an argument of the program's own after --.
    const page = await session.open('', '?keys=x&speed=instant&--&mine');
    const end = await until_ended(page);
    assert.equal(end.status, 3, end.output.join('\n'));
    await page.close();
});
