// tests/web/tour_web_test.mjs -- the tour in a web page, in headless Chromium:
// typed key by key it shows at every key wait what the terminal build's
// --dump-pages records hold, stays responsive while it animates at the pc
// pace, takes its options from the URL and ends on Ctrl-C as in a terminal.
// SPDX-License-Identifier: MIT
//
// Skipped, with the reason, where emscripten or Chromium is missing; with
// CI=true that is a failure.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { join } from 'node:path';

import { at_key_wait, differences, native_records, read_screen, shared_browser, skip_unless_ready, until_ended,
         web_build } from './support.mjs';

const skip = skip_unless_ready();
const session = shared_browser();

const tour_keys = 'y' + ' '.repeat(38);

// The page at key wait n matches record n; a blinking cell may be caught in
// its off phase, so a mismatch is looked at again for up to a second.
async function expect_record(page, record, what) {
    let found;
    for (let tries = 0; tries < 10; ++tries) {
        found = differences(await read_screen(page), record);
        if (found.length === 0)
            return;
        await new Promise(done => setTimeout(done, 100));
    }
    assert.fail(`${what}:\n  ${found.join('\n  ')}`);
}

test('typed key by key at the pc pace, the tour shows all 40 records of the terminal build and stays responsive',
     { skip, timeout: 240000 }, async () => {
    const native = native_records(tour_keys);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(native.records.length, 40);

    const page = await session.open();
    let slowest = 0;
    for (let n = 1; n <= tour_keys.length; ++n) {
        if (n === 3) {
            // The cascade runs between the title's key and the next key wait:
            // the page must answer a script throughout.
            const done = at_key_wait(page, n);
            let waiting = true;
            done.then(() => { waiting = false; }, () => { waiting = false; });
            while (waiting) {
                const sent = performance.now();
                await page.evaluate(() => 0);
                slowest = Math.max(slowest, performance.now() - sent);
                await new Promise(next => setTimeout(next, 10));
            }
            await done;
        } else {
            await at_key_wait(page, n);
        }
        await expect_record(page, native.records[n - 1], `key wait ${n}`);
        if (n === 2) {
            // The title, drawn, for a person to look at.
            await page.evaluate(() => new Promise(drawn => requestAnimationFrame(() => requestAnimationFrame(drawn))));
            await page.screenshot({ path: join(web_build, 'tour-title.png') });
        }
        await page.keyboard.type(tour_keys[n - 1]);
    }
    const end = await until_ended(page);
    assert.equal(end.status, 0, end.output.join('\n'));
    await expect_record(page, native.records[39], 'the end');
    assert.ok(slowest < 100, `the page took ${slowest.toFixed(1)} ms to answer during the cascade`);
    console.log(`# slowest answer during the cascade: ${slowest.toFixed(1)} ms`);
    assert.deepEqual(page.errors, []);
    await page.close();
});

test('Ctrl-C ends the tour at once, at a key wait and in the middle of an animation', { skip }, async () => {
    for (const during_animation of [false, true]) {
        const page = await session.open();
        await at_key_wait(page, 1);
        if (during_animation) {
            await page.keyboard.type('y');
            await at_key_wait(page, 2);
            await page.keyboard.type(' ');
            await new Promise(done => setTimeout(done, 300));
            assert.equal(await page.evaluate(() => tesseline.ended), null, 'the cascade is still running');
        }
        const sent = performance.now();
        await page.keyboard.down('Control');
        await page.keyboard.press('c');
        await page.keyboard.up('Control');
        const end = await until_ended(page, 2000);
        assert.equal(end.status, 130);
        assert.ok(performance.now() - sent < 1000);
        assert.match(await page.$eval('#status', status => status.textContent), /exit status 130/);
        await page.close();
    }
});

test('the URL query gives the host its options: a key script runs the tour alone', { skip }, async () => {
    const keys = 'n' + ' '.repeat(38);
    const native = native_records(keys);
    const page = await session.open('', `?keys=${encodeURIComponent(keys)}&speed=instant`);
    const end = await until_ended(page);
    assert.equal(end.status, 0, end.output.join('\n'));
    await expect_record(page, native.records[39], 'the end of a scripted run');
    assert.match(await page.$eval('#status', status => status.textContent), /exit status 0/);
    await page.close();
});

test('a bad option, an option that names a file, or an exhausted script ends the page with its message and status', { skip }, async () => {
    const cases = [
        { query: '?speed=warp', status: 2, message: /speed/ },
        { query: '?keys=y&speed=fast', status: 2, message: /key script exhausted at key read 2/ },
        { query: '?speed=fast&--&notes.txt', status: 2, message: /unknown option '--'/ },
        { query: '?dump-pages=pages.bin', status: 2, message: /--dump-pages: a program in a web page reads and writes no files/ },
        { query: '?keys=y&record=run.cast', status: 2, message: /--record: a program in a web page reads and writes no files/ },
    ];
    for (const c of cases) {
        const page = await session.open('', c.query);
        const end = await until_ended(page);
        assert.equal(end.status, c.status, c.query);
        assert.match(end.output.join('\n'), c.message, c.query);
        assert.match(await page.$eval('#messages', messages => messages.textContent), c.message, c.query);
        await page.close();
    }
});
