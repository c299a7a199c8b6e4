// tests/web/page_web_test.mjs -- the page around the picture, in headless
// Chromium: at every whole scale, in both renderers and at two device pixel
// ratios, cells of exactly 8 n x 16 n device pixels and every pixel of the PC
// font n x n; the keyboard's focus kept on the terminal when the margin is
// clicked; a window narrower than the picture scrolls to both its edges.
// SPDX-License-Identifier: MIT

import assert from 'node:assert/strict';
import { after, test } from 'node:test';

import { at_key_wait, skip_unless_ready, start_browser } from './support.mjs';

const skip = skip_unless_ready();

// One browser for each renderer and device pixel ratio, started when a test
// first needs it.
const sessions = new Map();
function session_for(renderer, ratio) {
    const key = `${renderer} ${ratio}`;
    if (!sessions.has(key))
        sessions.set(key, start_browser({ webgl: renderer === 'webgl', device_pixel_ratio: ratio }));
    return sessions.get(key);
}
after(async () => {
    for (const session of sessions.values())
        await (await session).close();
});

// The tour's first question, at the quickest pace.
async function open_tour(renderer, ratio, width, height) {
    const page = await (await session_for(renderer, ratio)).open('', '?speed=fast', { width, height });
    await at_key_wait(page, 1);
    return page;
}

// What the renderer makes of the cells and where the picture stands, in
// device pixels: the cell xterm.js lays out (its CSS cell, which the DOM
// renderer draws by), the picture's box, and the cursor's cell.
function layout(page) {
    return page.evaluate(() => {
        const terminal = tesseline.terminal;
        const ratio = window.devicePixelRatio;
        const cell = terminal._core._renderService.dimensions.css.cell;
        const box = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
        return {
            renderer: tesseline.renderer,
            ratio,
            cell: [cell.width * ratio, cell.height * ratio],
            box: [box.left * ratio, box.top * ratio, box.width * ratio, box.height * ratio],
            cursor: [terminal.buffer.active.cursorY, terminal.buffer.active.cursorX],
        };
    });
}

// The picture in a screenshot, read back at n device pixels to the font's
// pixel: a string of 400 lines of 640, '#' where the pixel is lit, and the
// font pixels whose n x n device pixels are not all alike (the cursor's
// cell, which blinks, is left out of both).  A squeezed or shifted grid
// shows as pixels torn between two colours.
async function font_pixels(page, n, at) {
    const shot = await page.screenshot({ encoding: 'base64' });
    return page.evaluate(async (shot, n, at) => {
        const image = new Image();
        image.src = 'data:image/png;base64,' + shot;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const width = 640 * n, height = 400 * n;
        const data = context.getImageData(at.box[0], at.box[1], width, height).data;
        const lines = [];
        const torn = [];
        for (let y = 0; y < 400; ++y) {
            let line = '';
            for (let x = 0; x < 640; ++x) {
                if (Math.floor(y / 16) === at.cursor[0] && Math.floor(x / 8) === at.cursor[1]) {
                    line += '.';
                    continue;
                }
                const first = (y * n * width + x * n) * 4;
                let alike = true;
                for (let dy = 0; dy < n && alike; ++dy)
                    for (let dx = 0; dx < n && alike; ++dx) {
                        const p = ((y * n + dy) * width + x * n + dx) * 4;
                        alike = data[p] === data[first] && data[p + 1] === data[first + 1] && data[p + 2] === data[first + 2];
                    }
                if (!alike)
                    torn.push(`row ${Math.floor(y / 16) + 1} col ${Math.floor(x / 8) + 1} pixel ${y % 16},${x % 8}`);
                line += data[first] + data[first + 1] + data[first + 2] > 3 * 64 ? '#' : '.';
            }
            lines.push(line);
        }
        return { picture: lines.join('\n'), torn: torn.length, first_torn: torn.slice(0, 3) };
    }, shot, n, at);
}

// n is device pixels to the font's pixel; the window's size gives it (the
// odd sizes centre the picture on a half pixel, unless the page rounds).
const sizes = [
    { renderer: 'webgl', ratio: 1, width: 800, height: 600, n: 1 },
    { renderer: 'webgl', ratio: 1, width: 1401, height: 901, n: 2 },
    { renderer: 'webgl', ratio: 1, width: 2000, height: 1300, n: 3 },
    { renderer: 'webgl', ratio: 2, width: 1401, height: 901, n: 4 },
    { renderer: 'dom', ratio: 1, width: 800, height: 600, n: 1 },
    { renderer: 'dom', ratio: 1, width: 1401, height: 901, n: 2 },
    { renderer: 'dom', ratio: 1, width: 2000, height: 1300, n: 3 },
    { renderer: 'dom', ratio: 2, width: 1401, height: 901, n: 4 },
];

test('at every whole scale, in both renderers, cells are 8 n x 16 n device pixels and the picture is the 1 x one, ' +
     'each pixel n x n', { skip, timeout: 120000 }, async () => {
    let first = null;
    for (const size of sizes) {
        const what = JSON.stringify(size);
        const page = await open_tour(size.renderer, size.ratio, size.width, size.height);
        const at = await layout(page);
        assert.equal(at.renderer, size.renderer, what);
        assert.deepEqual(at.cell, [8 * size.n, 16 * size.n], `${what}: the renderer's cell`);
        assert.deepEqual(at.box.slice(2), [640 * size.n, 400 * size.n], `${what}: the picture's size`);
        assert.deepEqual(at.box.slice(0, 2).map(Number.isInteger), [true, true],
                         `${what}: the picture at ${at.box.slice(0, 2)}, between device pixels`);
        const found = await font_pixels(page, size.n, at);
        assert.equal(found.torn, 0, `${what}: font pixels torn, first ${found.first_torn.join('; ')}`);
        first ??= found.picture;
        assert.ok(found.picture.includes('#'), `${what}: nothing drawn`);
        assert.ok(found.picture === first, `${what}: not the picture drawn at 1 x`);
        await page.close();
    }
});

test('a click on the margin keeps the keys going to the program; where they go elsewhere, the status line says so',
     { skip, timeout: 60000 }, async () => {
    const page = await open_tour('webgl', 1, 1400, 900);
    await page.bringToFront();
    const status = () => page.$eval('#status', line => line.textContent);
    const running = await status();

    await page.mouse.click(10, 10);
    await page.keyboard.type('y');
    await at_key_wait(page, 2, 5000);

    // Focus taken away by other means: the status line tells it, and a click
    // on the margin gives the keys back.
    await page.evaluate(() => document.activeElement.blur());
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('click the picture'),
                               { timeout: 5000, polling: 20 });
    await page.mouse.click(1390, 890);
    await page.waitForFunction(text => document.getElementById('status').textContent === text,
                               { timeout: 5000, polling: 20 }, running);
    await page.keyboard.type(' ');
    await at_key_wait(page, 3, 5000);
    assert.deepEqual(page.errors, []);
    await page.close();
});

test('a window narrower than the picture scrolls to both its edges, the cells whole pixels',
     { skip, timeout: 60000 }, async () => {
    const page = await open_tour('webgl', 1, 500, 700);
    const edges = () => page.evaluate(() => {
        const box = tesseline.terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
        const root = document.documentElement;
        return { left: box.left, right: box.right, width: box.width, client: root.clientWidth, scroll: root.scrollWidth };
    });
    await page.evaluate(() => window.scrollTo(0, 0));
    const start = await edges();
    assert.equal(start.width, 640);
    assert.ok(start.scroll > start.client, JSON.stringify(start));
    assert.equal(start.left, 0);
    await page.evaluate(() => window.scrollTo(document.documentElement.scrollWidth, 0));
    const end = await edges();
    assert.ok(end.right <= end.client, `scrolled to the end: ${JSON.stringify(end)}`);
    assert.deepEqual((await layout(page)).cell, [8, 16]);
    await page.close();
});
