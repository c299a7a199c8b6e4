// tests/web/serve_test.mjs -- the small static server on its own, no browser:
// malformed paths answered 400 without stopping it, and nothing served from
// outside its folder, whether by `..` or by a symbolic link leading out.
// SPDX-License-Identifier: MIT

import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../../web/serve.mjs';

// The raw path is sent as written (the client does not re-encode it), with a
// connection of its own so that closing the server waits for nothing.  A
// server that never answers fails the request after a few seconds rather
// than leaving the test hanging.
function get(port, path) {
    return new Promise((done, failed) => {
        const sent = request({ host: '127.0.0.1', port, path, agent: false, timeout: 5000 }, (answer) => {
            const parts = [];
            answer.on('data', (part) => parts.push(part));
            answer.on('end', () =>
                done({ status: answer.statusCode, type: answer.headers['content-type'], body: Buffer.concat(parts).toString() }));
        });
        sent.on('timeout', () => sent.destroy(new Error(`no answer to ${path}`)));
        sent.on('error', failed);
        sent.end();
    });
}

// top/
//   secret.txt, away/secret.txt    outside the served folder
//   site/                          the folder
//     index.html, page.js, sub/inner.txt, sub/index.html
//     out.txt -> ../secret.txt, away -> ../away, in.js -> page.js
//   served -> site                 what the server is given: a link to the folder
let top;
let server;
let port;

before(async () => {
    top = mkdtempSync(join(tmpdir(), 'tesseline-serve-'));
    const site = join(top, 'site');
    mkdirSync(join(site, 'sub'), { recursive: true });
    mkdirSync(join(top, 'away'));
    writeFileSync(join(top, 'secret.txt'), 'SECRET');
    writeFileSync(join(top, 'away', 'secret.txt'), 'SECRET');
    writeFileSync(join(site, 'index.html'), '<p>index</p>');
    writeFileSync(join(site, 'page.js'), 'page()');
    writeFileSync(join(site, 'sub', 'inner.txt'), 'inner');
    writeFileSync(join(site, 'sub', 'index.html'), '<p>sub</p>');
    symlinkSync('../secret.txt', join(site, 'out.txt'));
    symlinkSync('../away', join(site, 'away'));
    symlinkSync('page.js', join(site, 'in.js'));
    // Served through a link, so that a check holding real paths against the
    // folder's name as given (not its real path) refuses everything.
    symlinkSync('site', join(top, 'served'));
    server = await serve(join(top, 'served'));
    port = server.address().port;
});

after(() => {
    server?.close();
    if (top)
        rmSync(top, { recursive: true, force: true });
});

test('files, links and index pages inside the folder are served', async () => {
    const cases = [
        ['/', 200, 'text/html; charset=utf-8', '<p>index</p>'],
        ['/page.js', 200, 'text/javascript; charset=utf-8', 'page()'],
        ['/sub/inner.txt', 200, 'application/octet-stream', 'inner'],
        ['/sub/', 200, 'text/html; charset=utf-8', '<p>sub</p>'],
        ['/su%62/inner.txt', 200, 'application/octet-stream', 'inner'],
        ['/in.js', 200, 'text/javascript; charset=utf-8', 'page()'],  // a link within
        ['/sub/../page.js', 200, 'text/javascript; charset=utf-8', 'page()'],
    ];
    for (const [path, status, type, body] of cases) {
        const got = await get(port, path);
        assert.deepEqual([got.status, got.type, got.body], [status, type, body], path);
    }
});

test('nothing outside the folder, and nothing but regular files, is served', async () => {
    const refused = [
        '/out.txt',                    // a link to a file outside
        '/away/secret.txt',            // through a link to a folder outside
        '/../secret.txt',
        '/..%2fsecret.txt',
        '/sub/..%2f..%2fsecret.txt',
        '/%2e%2e/secret.txt',
        '/..%5csecret.txt',
        '/sub',                        // a folder is not a file
        '/missing.html',
    ];
    for (const path of refused) {
        const got = await get(port, path);
        assert.equal(got.status, 404, path);
        assert.doesNotMatch(got.body, /SECRET/, path);
    }
});

test('a malformed path gets 400 and the server goes on', async () => {
    for (const path of ['/%E0%A4%A', '/%zz', '/%', '/%C0%AF', '/a%00b'])
        assert.equal((await get(port, path)).status, 400, path);
    assert.equal((await get(port, '/page.js')).body, 'page()');
});
