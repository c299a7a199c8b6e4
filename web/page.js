// web/page.js -- the page around a program built for the browser: an 80 x 25
// xterm.js terminal on black, the program's options from the page's URL, and
// below the terminal what the program wrote and how it ended.
// SPDX-License-Identifier: MIT
//
// The program is named by this script's data-program attribute; its
// emscripten script (PROGRAM.js) is loaded once the terminal stands.  The host's
// browser transport reaches the page through Module.page (see host/transport/browser.cpp).
// Scripts (tests, benchmarks) read window.tesseline:
//   key_reads   the key read the program waits in, or last waited in (counted
//               from 1, as the page records of a --dump-pages run are)
//   idle()      the program waits for a key and the terminal has taken every byte sent
//   ended       null while the program runs, then { status }
//   output      the lines the program wrote to its standard output and error
//   cursor_shown  whether the program's last word on the cursor was to show it
//   renderer    'webgl' or 'dom'
//   pictures    pictures the program has sent to the terminal
//   first_picture_ms  when the frame that draws the program's first picture began (page time), or null
//   terminal    the xterm.js Terminal
'use strict';

(() => {
    const program = document.currentScript.dataset.program;

    // The adapter's 16 colours, by attribute number, and the terminal's ANSI
    // colours set to the same, so even a 16-colour picture is exact.
    const palette = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
                     '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
    const ansi_names = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
    const ansi_to_attribute = [0, 4, 2, 6, 1, 5, 3, 7];
    const theme = { background: '#000000', foreground: palette[7], cursor: palette[7], cursorAccent: '#000000' };
    ansi_names.forEach((name, i) => {
        theme[name] = palette[ansi_to_attribute[i]];
        theme['bright' + name[0].toUpperCase() + name.slice(1)] = palette[ansi_to_attribute[i] + 8];
    });

    const state = {
        key_reads: 0,
        waiting: false,
        writes_pending: 0,
        pictures: 0,
        first_picture_ms: null,
        ended: null,
        output: [],
        cursor_shown: true,
        renderer: 'dom',
        terminal: null,
        idle() { return this.waiting && this.writes_pending === 0; },
    };
    window.tesseline = state;

    const status_line = document.getElementById('status');
    const messages = document.getElementById('messages');

    function show_output(line) {
        state.output.push(line);
        messages.textContent += line + '\n';
    }

    // ---- The options, from the URL ---------------------------------------------
    // ?keys=y%20%20&speed=fast is --keys 'y  ' --speed fast; a name alone
    // (?show) is an option without a value.  After a part that is -- alone,
    // every part is an argument of the program's own, as it stands
    // (?speed=fast&--&notes.txt).  A run from a key script is shown on the
    // page: here there is nothing else to show it on.
    function options_from_query(query) {
        const args = [];
        const decode = text => decodeURIComponent(text.replace(/\+/g, ' '));
        let own = false;
        for (const part of query.replace(/^\?/, '').split('&')) {
            if (part === '')
                continue;
            if (own || part === '--') {
                own = true;
                args.push(decode(part));
                continue;
            }
            const at = part.indexOf('=');
            args.push('--' + decode(at < 0 ? part : part.slice(0, at)));
            if (at >= 0)
                args.push(decode(part.slice(at + 1)));
        }
        const host_part = own ? args.slice(0, args.indexOf('--')) : args;
        if (host_part.includes('--keys') && !host_part.includes('--show'))
            args.splice(host_part.length, 0, '--show');
        return args;
    }

    // ---- The terminal ------------------------------------------------------------

    // The PC's own font (fonts-pc's Px IBM VGA8), when the build found it and
    // served it with the page; else the browser's monospace.
    async function pc_font() {
        try {
            const face = new FontFace('Px IBM VGA8', 'url(Px_IBM_VGA8.ttf)');
            document.fonts.add(await face.load());
            return true;
        } catch (error) {
            return false;
        }
    }

    // The PC font is 8 x 16 pixels: the largest whole multiple of that, in
    // the screen's own pixels, which fits the window keeps every pixel of it
    // square and every box line joined to the next cell's.
    function font_size() {
        const ratio = window.devicePixelRatio || 1;
        const room = Math.min(window.innerWidth * ratio / 640, (window.innerHeight - 64) * ratio / 400);
        return 16 * Math.max(1, Math.floor(room)) / ratio;
    }

    function open_terminal(with_pc_font) {
        const terminal = new Terminal({
            cols: 80,
            rows: 25,
            fontFamily: with_pc_font ? '"Px IBM VGA8", monospace' : 'monospace',
            fontSize: font_size(),
            lineHeight: 1,
            letterSpacing: 0,
            // The PC font's box lines, blocks and shades fill its cell as on
            // the old screen and join as they are; a browser's monospace does
            // not, so xterm.js draws those glyphs itself there.
            customGlyphs: !with_pc_font,
            cursorStyle: 'underline',
            cursorInactiveStyle: 'underline',
            cursorBlink: true,
            scrollback: 0,
            allowProposedApi: true,
            theme,
        });
        terminal.open(document.getElementById('terminal'));
        // The WebGL renderer: the quickest, and the one that draws box lines
        // and blocks itself where the font has none fit to join.  Where WebGL
        // is missing or its context is lost, xterm.js's DOM renderer draws
        // every glyph from the font: the same picture, its lines joined with
        // the PC font, and only as well as that font draws them without it.
        try {
            const webgl = new WebglAddon.WebglAddon();
            webgl.onContextLoss(() => {
                webgl.dispose();
                state.renderer = 'dom';
            });
            terminal.loadAddon(webgl);
            state.renderer = 'webgl';
        } catch (error) {
            state.renderer = 'dom';
        }
        // Whether the cursor is shown is not part of the buffer: follow the
        // program's CSI ? 25 h / l as it is parsed (the handlers pass it on).
        const cursor_mode = shown => params => {
            if (params.includes(25))
                state.cursor_shown = shown;
            return false;
        };
        terminal.parser.registerCsiHandler({ prefix: '?', final: 'h' }, cursor_mode(true));
        terminal.parser.registerCsiHandler({ prefix: '?', final: 'l' }, cursor_mode(false));
        window.addEventListener('resize', () => { terminal.options.fontSize = font_size(); });
        terminal.focus();
        return terminal;
    }

    // ---- The page's side of the host ------------------------------------------------

    function page_for(terminal) {
        const encoder = new TextEncoder();
        let input = [];
        let wake = null;
        const channel = new MessageChannel();
        let yields = [];
        channel.port1.onmessage = () => yields.shift()();

        terminal.onData(data => {
            for (const byte of encoder.encode(data))
                input.push(byte);
            if (wake)
                wake();
        });
        terminal.onBinary(data => {
            for (let i = 0; i < data.length; ++i)
                input.push(data.charCodeAt(i) & 255);
            if (wake)
                wake();
        });

        return {
            write(bytes, picture) {
                ++state.writes_pending;
                const first_picture = picture && ++state.pictures === 1;
                terminal.write(bytes, () => {
                    --state.writes_pending;
                    if (first_picture)
                        requestAnimationFrame(now => { state.first_picture_ms = now; });
                });
            },
            take_input(size) {
                const bytes = Uint8Array.from(input.slice(0, size));
                input = input.slice(size);
                return bytes;
            },
            // A wait of 0 only lets the page run once (a message comes back
            // sooner than a timer); -1 waits for input alone.
            wait(ms) {
                if (input.length > 0)
                    ms = 0;
                return new Promise(resolve => {
                    if (ms === 0) {
                        yields.push(resolve);
                        channel.port2.postMessage(0);
                        return;
                    }
                    let timer = null;
                    const done = () => {
                        if (timer !== null)
                            clearTimeout(timer);
                        wake = null;
                        resolve();
                    };
                    if (ms > 0)
                        timer = setTimeout(done, ms);
                    wake = done;
                });
            },
            key_wait(read) {
                if (read > 0)
                    state.key_reads = read;
                state.waiting = read > 0;
            },
            columns: () => terminal.cols,
            rows: () => terminal.rows,
        };
    }

    // ---- Running the program -----------------------------------------------------------

    function ended(status) {
        if (state.ended)
            return;
        state.waiting = false;
        state.ended = { status };
        const how = status === 0 ? 'ended' : status === 130 ? 'was interrupted (Ctrl-C)' : 'ended with an error';
        status_line.textContent = `${program} ${how}: exit status ${status}. Reload the page to run it again.`;
        status_line.className = status === 0 ? 'ended' : 'failed';
    }

    function run_main(module) {
        const args = [program, ...options_from_query(location.search)];
        const argv = module._malloc(4 * (args.length + 1));
        args.forEach((arg, i) => {
            const size = module.lengthBytesUTF8(arg) + 1;
            const text = module._malloc(size);
            module.stringToUTF8(arg, text, size);
            module.HEAP32[(argv >> 2) + i] = text;
        });
        module.HEAP32[(argv >> 2) + args.length] = 0;
        status_line.textContent = `${program} is running. Ctrl-C ends it.`;
        // main runs as an asynchronous call: it gives the page back its event
        // loop at every wait, and its promise is kept when it returns.  exit()
        // arrives as an ExitStatus thrown on the way out.
        const exit_status = error => {
            if (error && error.name === 'ExitStatus')
                return error.status;
            show_output(`${program}: ${error}`);
            return 1;
        };
        let result;
        try {
            result = module.ccall('main', 'number', ['number', 'number'], [args.length, argv], { async: true });
        } catch (error) {
            result = Promise.reject(error);
        }
        Promise.resolve(result).then(ended, error => ended(exit_status(error)));
    }

    // The program's script and WebAssembly load and compile while the font
    // loads and the terminal opens; main starts once both are ready.
    async function start() {
        let runtime_ready;
        const runtime = new Promise(ready => { runtime_ready = ready; });
        window.Module = {
            print: show_output,
            printErr: show_output,
            preRun: [() => {
                // What the host reads to choose its style: this terminal
                // shows truecolor and every glyph of the code page, and shows
                // blinking cells steady, so the host blinks them itself.
                Object.assign(Module.ENV, { TERM: 'xterm-256color', COLORTERM: 'truecolor', LANG: 'C.UTF-8',
                                            TESSELINE_BLINK: 'host' });
            }],
            onRuntimeInitialized: () => runtime_ready(),
            onAbort: what => ended(exit_status_of_abort(what)),
        };
        const script = document.createElement('script');
        script.src = program + '.js';
        script.onerror = () => {
            status_line.textContent = `${program}.js could not be loaded.`;
            status_line.className = 'failed';
        };
        document.body.append(script);

        const terminal = open_terminal(await pc_font());
        state.terminal = terminal;
        window.Module.page = page_for(terminal);
        await runtime;
        run_main(window.Module);
    }

    function exit_status_of_abort(what) {
        show_output(`${program}: aborted: ${what}`);
        return 134;
    }

    start();
})();
