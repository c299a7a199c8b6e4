// tests/web/support.mjs -- what the browser tests share: headless Chromium
// (or the reason it cannot be had), the web build served on 127.0.0.1, pages
// opened with a query, the screen read back from xterm.js's buffer, and the
// native tour's page records to hold it against.
// SPDX-License-Identifier: MIT
//
// The code page and the palette are written out here on their own, so that
// the check is a second opinion on the presenter's.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../../web/serve.mjs';

export const native_build = resolve(process.env.BUILD || 'build');
export const web_build = resolve(process.env.WEB_BUILD || 'build-web');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// Why the browser tests cannot run here, or null when they can.
export function missing() {
    if (!existsSync(join(web_build, 'web', 'index.html')))
        return `no web build in ${web_build} (make web needs emscripten)`;
    if (!existsSync(chromium))
        return `no Chromium at ${chromium}`;
    if (!existsSync(join(web_build, 'npm', 'node_modules', 'puppeteer-core')))
        return `puppeteer-core is not installed in ${web_build}/npm (npm ci there)`;
    if (!existsSync(join(native_build, 'tesseline-demo')))
        return `no native tour in ${native_build}`;
    return null;
}

// A test file's skip: false when its tests can run, else the reason, which is
// also printed.  With CI=true nothing is skipped: a test that fails with the
// reason stands in for them.
export function skip_unless_ready() {
    const reason = missing();
    if (reason === null)
        return false;
    console.log(`# browser tests skipped: ${reason}`);
    if (process.env.CI !== 'true')
        return reason;
    test('the browser tests can run (CI=true)', () => assert.fail(reason));
    return false;
}

// ---- The browser -------------------------------------------------------------------

// Chromium headless with a folder of pages served (the web build's, unless
// told); close() ends both.  Without webgl, the page has no WebGL and xterm.js
// draws with its DOM renderer.  A device pixel ratio other than 1 is the
// screen's own, not an emulated one, whose WebGL canvases come out black in
// screenshots; pages are opened with it.
export async function start_browser({ webgl = true, folder = join(web_build, 'web'), device_pixel_ratio = 1 } = {}) {
    const puppeteer = createRequire(join(web_build, 'npm', 'package.json'))('puppeteer-core');
    const server = await serve(folder);
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        // WebGL from the CPU (SwiftShader): the renderer people get where the
        // machine has a GPU.
        args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
               ...(webgl ? [] : ['--disable-webgl', '--disable-3d-apis']),
               ...(device_pixel_ratio === 1 ? [] : [`--force-device-scale-factor=${device_pixel_ratio}`])],
    });
    const base = `http://127.0.0.1:${server.address().port}/`;
    return {
        browser,
        base,
        async open(page_name = '', query = '', { width = 1400, height = 900 } = {}) {
            const page = await browser.newPage();
            await page.setViewport({ width, height, deviceScaleFactor: device_pixel_ratio });
            const errors = [];
            page.on('pageerror', error => errors.push(error.message));
            page.errors = errors;
            await page.goto(base + page_name + query);
            await page.waitForFunction(() => window.tesseline && window.tesseline.terminal, { timeout: 20000 });
            return page;
        },
        async close() {
            await browser.close();
            server.close();
        },
    };
}

// One browser for all the tests of a file, started before them (where they
// can run at all) and closed after them; open() as start_browser's.
export function shared_browser() {
    let session = null;
    before(async () => {
        if (missing() === null)
            session = await start_browser();
    });
    after(async () => {
        if (session)
            await session.close();
    });
    return { open: (...args) => session.open(...args) };
}

// Wait until the program waits in key read n (1-based, as records are
// counted), with every byte sent drawn into the buffer.
export async function at_key_wait(page, n, timeout = 60000) {
    await page.waitForFunction(n => tesseline.key_reads >= n && tesseline.idle() || tesseline.ended !== null,
                               { timeout, polling: 10 }, n);
    const state = await page.evaluate(() => ({ read: tesseline.key_reads, ended: tesseline.ended }));
    if (state.ended !== null || state.read !== n)
        throw new Error(`expected the program to wait in key read ${n}, found ${JSON.stringify(state)}`);
}

export async function until_ended(page, timeout = 60000) {
    await page.waitForFunction(() => tesseline.ended !== null && tesseline.terminal, { timeout, polling: 10 });
    // Whatever was written before the end is drawn into the buffer too.
    await page.waitForFunction(() => tesseline.writes_pending === 0, { timeout: 5000, polling: 10 });
    return page.evaluate(() => ({ status: tesseline.ended.status, output: tesseline.output }));
}

// ---- The screen ---------------------------------------------------------------------

// Every cell of the terminal (glyph, foreground and background as 0xRRGGBB)
// and the cursor, read from xterm.js's buffer.
export function read_screen(page) {
    return page.evaluate(() => {
        const terminal = tesseline.terminal;
        const buffer = terminal.buffer.active;
        const theme = terminal.options.theme;
        const ansi = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
        const named = index => theme[index < 8 ? ansi[index] : 'bright' + ansi[index - 8][0].toUpperCase() + ansi[index - 8].slice(1)];
        const rgb = text => parseInt(text.slice(1), 16);
        const colour = (is_rgb, is_palette, is_default, value, fallback) =>
            is_rgb ? value : is_palette ? (value < 16 ? rgb(named(value)) : -value) : rgb(fallback);
        const cells = [];
        const cell = buffer.getNullCell();
        for (let row = 0; row < terminal.rows; ++row) {
            const line = buffer.getLine(buffer.viewportY + row);
            for (let col = 0; col < terminal.cols; ++col) {
                line.getCell(col, cell);
                const inverse = cell.isInverse();
                let fg = colour(cell.isFgRGB(), cell.isFgPalette(), cell.isFgDefault(), cell.getFgColor(), theme.foreground);
                let bg = colour(cell.isBgRGB(), cell.isBgPalette(), cell.isBgDefault(), cell.getBgColor(), theme.background);
                if (inverse)
                    [fg, bg] = [bg, fg];
                cells.push({ glyph: cell.getChars() || ' ', fg, bg });
            }
        }
        return { cells, row: buffer.cursorY, col: buffer.cursorX, shown: tesseline.cursor_shown };
    });
}

// The adapter's colours and code page 437's glyphs (0x00 a blank, 0xFF a no-break space).
const palette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                 0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
const code_page = [...
    ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼' +
    ' !"#$%&\'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂' +
    'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»' +
    '░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
    'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0'];
if (code_page.length !== 256)
    throw new Error(`the code page table has ${code_page.length} glyphs`);

// What differs between the screen and a 4002-byte page record (colour
// adapter, attributes without blink), one line per cell, first few only.
// Every cell is held to its glyph, its foreground and its background, blanks
// too: a blank's foreground shows once a glyph is written over it.
export function differences(screen, record, most = 12) {
    const found = [];
    for (let i = 0; i < 2000; ++i) {
        const code = record[2 * i], attribute = record[2 * i + 1];
        const want = { glyph: code_page[code], fg: palette[attribute & 15], bg: palette[(attribute >> 4) & 7] };
        const got = screen.cells[i];
        if (got.glyph !== want.glyph || got.fg !== want.fg || got.bg !== want.bg) {
            const show = c => `${JSON.stringify(c.glyph)} ${c.fg.toString(16)} on ${c.bg.toString(16)}`;
            found.push(`row ${Math.floor(i / 80) + 1} col ${i % 80 + 1}: ${show(got)}, record ${show(want)}`);
        }
    }
    const row = record[4000], col = record[4001];
    const on_screen = row < 25 && col < 80;
    if (on_screen !== screen.shown || (on_screen && (screen.row !== row || screen.col !== col)))
        found.push(`cursor ${screen.shown ? `at ${screen.row},${screen.col}` : 'hidden'}, ` +
                   `record ${on_screen ? `at ${row},${col}` : 'hidden'}`);
    return found.length > most ? [...found.slice(0, most), `... ${found.length - most} more`] : found;
}

// ---- The native tour ------------------------------------------------------------------

// The page records of a headless native run with these keys (--keys escapes):
// the tour, or another program of the native build.
export function native_records(keys, program = join(native_build, 'tesseline-demo')) {
    const folder = mkdtempSync(join(tmpdir(), 'tesseline-web-'));
    try {
        const file = join(folder, 'pages.bin');
        const run = spawnSync(program, ['--keys', keys, '--dump-pages', file],
                              { stdio: ['ignore', 'ignore', 'pipe'], timeout: 60000 });
        const bytes = readFileSync(file);
        const records = [];
        for (let at = 0; at + 4002 <= bytes.length; at += 4002)
            records.push(bytes.subarray(at, at + 4002));
        return { status: run.status, stderr: String(run.stderr), records };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}
