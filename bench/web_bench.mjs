// bench/web_bench.mjs -- the tour as a web page, in headless Chromium: what the
// page weighs (raw and gzip), how long it takes from the load to the first
// picture, and the CPU each picture costs there against the terminal build's.
// SPDX-License-Identifier: MIT
//
//   make bench BENCH=web      (builds the native and the web builds first)
//
// CPU per picture: the tour from a key script at the fast pace, so both builds
// present the same pictures in the same time.  In the browser, the page's main
// thread (the program, xterm.js's parser and renderer) and all of Chromium's
// processes (with WebGL drawn by the CPU here: SwiftShader); in the terminal,
// tesseline-demo itself in a pseudo-terminal whose output is thrown away.

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { missing, native_build, start_browser, web_build } from '../tests/web/support.mjs';

const reason = missing();
if (reason !== null) {
    console.error(`web benchmark: ${reason}`);
    process.exit(1);
}

const keys = 'y' + ' '.repeat(38);
const loads = 10;
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = bytes => (bytes / 1024).toFixed(1).padStart(8);

// CPU seconds of a process and all its descendants, from /proc.
function tree_cpu_seconds(root) {
    const children = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry))
            continue;
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            children.set(Number(entry), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
        } catch {
            // gone meanwhile
        }
    }
    let ticks = 0;
    const visit = pid => {
        ticks += children.get(pid)?.ticks ?? 0;
        for (const [child, info] of children)
            if (info.parent === pid)
                visit(child);
    };
    visit(root);
    const hertz = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
    return ticks / hertz;
}

const session = await start_browser();
try {
    // ---- What the page loads ---------------------------------------------------------
    const page = await session.open('', '?speed=instant');
    await page.waitForFunction(() => tesseline.idle(), { timeout: 30000 });
    const loaded = await page.evaluate(() =>
        [location.pathname, ...performance.getEntriesByType('resource').map(entry => new URL(entry.name).pathname)]);
    await page.close();
    let raw = 0, packed = 0;
    console.log('The page, file by file (KiB raw, gzip -6):');
    for (const path of [...new Set(loaded)]) {
        const file = join(web_build, 'web', path === '/' ? 'index.html' : path.slice(1));
        const bytes = readFileSync(file);
        const gzipped = gzipSync(bytes).length;
        raw += bytes.length;
        packed += gzipped;
        console.log(`  ${basename(file).padEnd(22)} ${kib(bytes.length)} ${kib(gzipped)}`);
    }
    console.log(`  ${'all'.padEnd(22)} ${kib(raw)} ${kib(packed)}`);

    // ---- From the load to the first picture ---------------------------------------------
    const firsts = [];
    for (let i = 0; i < loads; ++i) {
        const page = await session.open();
        await page.waitForFunction(() => tesseline.first_picture_ms !== null, { timeout: 30000 });
        firsts.push(await page.evaluate(() => tesseline.first_picture_ms));
        await page.close();
    }
    console.log(`\nFrom the load to the frame of the first picture, ${loads} loads (ms): ` +
                `median ${median(firsts).toFixed(1)}, least ${Math.min(...firsts).toFixed(1)}, ` +
                `most ${Math.max(...firsts).toFixed(1)}`);

    // ---- CPU per picture ------------------------------------------------------------------
    const query = `?keys=${encodeURIComponent(keys)}&speed=fast&key-delay=0`;
    const browser_runs = [];
    for (const webgl of [true, false]) {
        const own = webgl ? session : await start_browser({ webgl });
        try {
            const tour = await own.open('', query);
            const main_before = (await tour.metrics()).TaskDuration;
            const chromium_before = tree_cpu_seconds(own.browser.process().pid);
            const started = performance.now();
            await tour.waitForFunction(() => tesseline.ended !== null, { timeout: 120000, polling: 50 });
            const wall = (performance.now() - started) / 1000;
            const main_cpu = (await tour.metrics()).TaskDuration - main_before;
            const chromium_cpu = tree_cpu_seconds(own.browser.process().pid) - chromium_before;
            const found = await tour.evaluate(() => ({ pictures: tesseline.pictures, status: tesseline.ended.status,
                                                       renderer: tesseline.renderer }));
            await tour.close();
            if (found.status !== 0)
                throw new Error(`the tour in the page ended with ${found.status}`);
            browser_runs.push({ ...found, wall, main_cpu, chromium_cpu });
        } finally {
            if (own !== session)
                await own.close();
        }
    }

    // The terminal build: the same run in a pseudo-terminal (script(1)),
    // timed by time(1) around tesseline-demo alone.
    const folder = mkdtempSync(join(tmpdir(), 'tesseline-web-bench-'));
    let native;
    try {
        const frames = join(folder, 'frames.bin'), times = join(folder, 'times');
        const demo = join(native_build, 'tesseline-demo');
        const quoted = [demo, '--keys', keys, '--show', '--speed', 'fast', '--key-delay', '0', '--dump-frames', frames]
            .map(arg => `'${arg}'`).join(' ');
        const run = spawnSync('script', ['-qec', `/usr/bin/time -f '%e %U %S' -o '${times}' ${quoted}`, '/dev/null'],
                              { stdio: ['ignore', 'ignore', 'inherit'], timeout: 120000,
                                env: { ...process.env, TERM: 'xterm-256color', COLORTERM: 'truecolor' } });
        if (run.status !== 0)
            throw new Error(`the terminal build's tour ended with ${run.status}`);
        const [elapsed, user, system] = readFileSync(times, 'utf8').trim().split(/\s+/).slice(-3).map(Number);
        native = { wall: elapsed, cpu: user + system, pictures: statSync(frames).size / 4002 };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }

    const per = (seconds, pictures) => `${(seconds * 1e6 / pictures).toFixed(0).padStart(6)} us`;
    console.log(`\nThe tour from a key script at the fast pace:`);
    for (const run of browser_runs)
        console.log(`  browser (${run.renderer.padEnd(5)}): ${run.pictures} pictures in ${run.wall.toFixed(2)} s; ` +
                    `CPU per picture: main thread ${per(run.main_cpu, run.pictures)}, ` +
                    `all of Chromium ${per(run.chromium_cpu, run.pictures)}`);
    console.log(`  terminal:       ${native.pictures} pictures in ${native.wall.toFixed(2)} s; CPU per picture: ` +
                `tesseline-demo ${per(native.cpu, native.pictures)}`);
} finally {
    await session.close();
}
