// tests/web/keys_web_test.mjs -- the keys example in its web page: keys typed
// on the page reach the program through the keyboard decoder as DOS codes,
// and the blinking cells blink by the host's hand (xterm.js shows blink
// steady), as the terminal build's records of the same keys have them.
// SPDX-License-Identifier: MIT

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import { at_key_wait, differences, native_build, native_records, read_screen, shared_browser, skip_unless_ready,
         until_ended } from './support.mjs';

const skip = skip_unless_ready();
const session = shared_browser();

// The cells of a record that blink.
function blinking(record) {
    const cells = [];
    for (let i = 0; i < 2000; ++i)
        if (record[2 * i + 1] & 0x80)
            cells.push(i);
    return cells;
}

// Screens read over a little more than one blink period (32 retraces): one in
// each phase is among them.
// Screens read for a blink period (700 ms), and on for up to 5 s more while
// seen(screens) is false: on a loaded machine a read can take longer than a
// phase.
async function screens_over_a_blink_period(page, seen) {
    const screens = [];
    const start = performance.now();
    while (performance.now() < start + 700 || (!seen(screens) && performance.now() < start + 5700)) {
        screens.push(await read_screen(page));
        await new Promise(next => setTimeout(next, 40));
    }
    return screens;
}

test('keys typed on the page come as DOS codes, and blinking cells blink in both phases',
     { skip, timeout: 60000 }, async () => {
    // Up is 0 then 72; q ends the example.
    const native = native_records('\\0Hq', join(native_build, 'examples', 'example-keys'));
    assert.equal(native.status, 0, native.stderr);
    assert.equal(native.records.length, 4);
    const page = await session.open('example-keys.html');
    await at_key_wait(page, 1);

    const record = native.records[0];
    const blinks = blinking(record);
    assert.ok(blinks.length > 0, 'the page has blinking cells');
    // The off phase: each blinking cell shows its background alone (a blank,
    // whatever blank the cell holds), every other cell as the record has it.
    const hidden = Uint8Array.from(record);
    for (const i of blinks)
        hidden[2 * i] = 0x20;
    const shows = wanted => screen => differences(screen, wanted).length === 0;
    const screens = await screens_over_a_blink_period(
        page, seen => seen.some(shows(record)) && seen.some(shows(hidden)));
    const on = screens.filter(shows(record));
    const off = screens.filter(shows(hidden));
    assert.ok(on.length > 0, `no screen in the on phase: ${differences(screens[0], record).slice(0, 3)}`);
    assert.ok(off.length > 0, 'no screen in the off phase');

    // Up arrives as two codes, read one after the other with no wait between.
    await page.keyboard.press('ArrowUp');
    await at_key_wait(page, 3);
    const after_up = native.records[2];
    let found = [];
    for (let tries = 0; tries < 10; ++tries) {
        found = differences(await read_screen(page), after_up);
        if (found.length === 0)
            break;
        await new Promise(next => setTimeout(next, 100));
    }
    assert.deepEqual(found, []);
    await page.keyboard.type('q');
    assert.equal((await until_ended(page)).status, 0);
    await page.close();
});
