// web/serve.mjs -- serves the build's web folder on 127.0.0.1 (this machine
// alone), for a person to open (make web-serve) and for the browser tests.
// SPDX-License-Identifier: MIT
//
//   node web/serve.mjs [FOLDER] [PORT]     default build-web/web, port 8037 (0: any free one)
//
// Answers: 200 with the file; 400 for a request whose path cannot be read
// (not valid percent-encoding or UTF-8 once decoded, a NUL in it); 404 for
// every path that names no regular file inside the folder, which includes a
// `..` that climbs out of it and a symbolic link whose target lies outside
// it (by its real path).  Those get 404 rather than 403 on purpose: a 403
// would tell that something exists out there, and the folder is all this
// server knows.  A link within the folder is served.  No request, however
// malformed, stops the server.

import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.ttf': 'font/ttf',
    '.png': 'image/png',
};

// The request's path decoded, or null when it cannot be: the URL parser and
// decodeURIComponent both throw on what they cannot read.
function request_path(url) {
    try {
        const path = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
        return path.includes('\0') ? null : path;
    } catch {
        return null;
    }
}

function inside(folder, file) {
    return file === folder || file.startsWith(folder + sep);
}

// The real path of the regular file name names inside root, or null.
// The path is checked as written first, then by where its links lead: the
// folder's own real path is taken afresh, so that a folder reached through a
// link (or made again since the start) is still the one served.
async function file_for(root, name) {
    const file = normalize(join(root, name));
    if (!inside(root, file))
        return null;
    try {
        const [folder, real] = await Promise.all([realpath(root), realpath(file)]);
        if (!inside(folder, real) || !(await stat(real)).isFile())
            return null;
        return real;
    } catch {
        return null;  // missing, unreadable, a broken link: not a file of ours
    }
}

async function answer(root, request, response) {
    const path = request_path(request.url);
    if (path === null) {
        response.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad request\n');
        return;
    }
    const name = path.endsWith('/') ? path + 'index.html' : path;
    const real = await file_for(root, name);
    let body = null;
    if (real !== null) {
        try {
            body = await readFile(real);
        } catch {
            // Gone or unreadable between the check and the read: not found.
        }
    }
    if (body === null) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
    }
    // The type goes by the name asked for, not by a link's target.
    response.writeHead(200, {
        'Content-Type': types[extname(name)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
    });
    response.end(body);
}

// Start serving folder; resolves to the server, listening (server.address().port).
export function serve(folder, port = 0) {
    const root = resolve(folder);
    const server = createServer((request, response) => {
        answer(root, request, response).catch(() => {
            // Nothing above is meant to throw; should something, this one
            // request fails and the server goes on.
            if (!response.headersSent)
                response.writeHead(500).end();
            else
                response.destroy();
        });
    });
    return new Promise((done, failed) => {
        server.once('error', failed);
        server.listen(port, '127.0.0.1', () => done(server));
    });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const folder = process.argv[2] || 'build-web/web';
    const server = await serve(folder, Number(process.argv[3] ?? 8037));
    console.log(`Serving ${folder} at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}
