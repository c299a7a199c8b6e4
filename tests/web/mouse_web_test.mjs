// tests/web/mouse_web_test.mjs -- the mouse on the desktop example's web page:
// puppeteer's clicks, drags and wheel turns on the centred picture reach the
// program as the page's cells, and bring up, scroll, drag and close its
// windows exactly as the same mouse input in a native key script does; the
// picture shows that page with the pointer's cell turned over.  Whether the
// program ends by q or by Ctrl-C, the page's mouse is its own again after.
// SPDX-License-Identifier: MIT

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import { at_key_wait, differences, native_build, native_records, read_screen, shared_browser, skip_unless_ready,
         until_ended } from './support.mjs';

const skip = skip_unless_ready();
const session = shared_browser();
const desktop = join(native_build, 'examples', 'example-desktop');

// The desktop's windows, bottom of the pile first: Notes (rows 2-12, columns
// 3-36), Colours (6-17, 28-62), Mouse (11-22, 10-44), Pile (14-23, 48-78).
// Each step is mouse input as the key script's escapes name it.
const steps = [
    ['click 3,5'],                             // Notes, at the bottom, comes up
    ['wheel-down 3,5', 'wheel-down 3,5'],      // and its text scrolls two lines
    ['press 6,45', 'drag 4,50', 'release 4,50'], // Colours, by its top edge, up and right
    ['click 14,75'],                           // the mark on Pile's top edge closes it
];

const cell_of = item => item.split(' ')[1].split(',').map(Number);

// The record with the pointer drawn at (row, col) as the host draws it: the
// cell's colours turned over.
function with_pointer(record, [row, col]) {
    const picture = Uint8Array.from(record);
    const at = ((row - 1) * 80 + col - 1) * 2 + 1;
    picture[at] = (picture[at] & 0x77) ^ 0x77;
    return picture;
}

// The middle of page cell (row, col) in the page's pixels, from where the
// terminal's cells stand now.
async function point_of(page, [row, col]) {
    const box = await page.evaluate(() => {
        const r = tesseline.terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const width = box.width / 80, height = box.height / 25;
    return { x: box.left + (col - 0.5) * width, y: box.top + (row - 0.5) * height, height };
}

// One mouse input as puppeteer gives it.
async function mouse(page, item) {
    const [event] = item.split(' ');
    const { x, y } = await point_of(page, cell_of(item));
    await page.mouse.move(x, y);
    if (event === 'click') {
        await page.mouse.down();
        await page.mouse.up();
    } else if (event === 'press') {
        await page.mouse.down();
    } else if (event === 'release') {
        await page.mouse.up();
    } else if (event === 'wheel-down' || event === 'wheel-up') {
        // One notch of a mouse's wheel, 100 pixels: xterm.js sends one
        // report for it (it takes a turn of less than 50 pixels for a
        // touchpad's, and sends nothing until they come to a line).
        await page.mouse.wheel({ deltaY: event === 'wheel-down' ? 100 : -100 });
    }
}

// Until the screen shows the picture (at most 10 s); what still differs.
async function until_shown(page, picture) {
    let found = [];
    for (const start = Date.now(); Date.now() < start + 10000;) {
        found = differences(await read_screen(page), picture);
        if (found.length === 0)
            break;
        await new Promise(next => setTimeout(next, 50));
    }
    return found;
}

test('clicks, drags and the wheel on the page do what the same mouse script does',
     { skip, timeout: 120000 }, async () => {
    // What each step must come to: the last record of a native run of the
    // steps so far (a script run out ends it, its record written).
    const wanted = [];
    let script = '';
    for (const step of steps) {
        script += step.map(item => `\\m{${item}}`).join('');
        const native = native_records(script, desktop);
        assert.equal(native.status, 2, native.stderr);
        wanted.push(native.records.at(-1));
    }
    const start = native_records('', desktop).records.at(-1);

    const page = await session.open('example-desktop.html');
    await at_key_wait(page, 1);
    // The pointer stands in the middle of the page until the mouse moves.
    assert.deepEqual(await until_shown(page, with_pointer(start, [13, 41])), []);
    for (const [i, step] of steps.entries()) {
        for (const item of step)
            await mouse(page, item);
        assert.deepEqual(await until_shown(page, with_pointer(wanted[i], cell_of(step.at(-1)))), [],
                         `after ${step.join(', ')}`);
    }
    // Clicks on the black margin round the picture are at no cell of the
    // page: they are dropped, and the pointer stays where it was, as the
    // picture after a Tab (which brings up the bottom window) shows.
    const after_tab = native_records(script + '\\t', desktop).records.at(-1);
    const corner = await point_of(page, [1, 1]), far = await point_of(page, [25, 80]);
    await page.mouse.click(corner.x - corner.height, corner.y - corner.height);
    await page.mouse.click(far.x + far.height, far.y);
    await page.keyboard.press('Tab');
    assert.deepEqual(await until_shown(page, with_pointer(after_tab, [14, 75])), [], 'after the margin and a Tab');
    await page.keyboard.type('q');
    assert.equal((await until_ended(page)).status, 0);
    // The page's own mouse is back: a press there selects text again.
    assert.equal(await page.evaluate(() => tesseline.terminal.modes.mouseTrackingMode), 'none');
    assert.deepEqual(page.errors, []);
    await page.close();
});

test('Ctrl-C gives the page its own mouse back', { skip, timeout: 60000 }, async () => {
    const page = await session.open('example-desktop.html');
    await at_key_wait(page, 1);
    assert.equal(await page.evaluate(() => tesseline.terminal.modes.mouseTrackingMode), 'any');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    assert.equal((await until_ended(page)).status, 130);
    assert.equal(await page.evaluate(() => tesseline.terminal.modes.mouseTrackingMode), 'none');
    await page.close();
});
