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

    // The status line: how the program runs or ended, and while it runs,
    // whether keys typed now reach it.
    let status_text = status_line.textContent;
    let status_how = '';
    let keys_elsewhere = false;
    function show_status(text = status_text, how = status_how) {
        [status_text, status_how] = [text, how];
        const elsewhere = keys_elsewhere && !state.ended;
        status_line.textContent = elsewhere ? `${text} Keys go elsewhere now: click the picture to type.` : text;
        status_line.className = elsewhere ? 'elsewhere' : how;
    }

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
    const pc_font_name = 'Px IBM VGA8';
    async function pc_font() {
        try {
            const face = new FontFace(pc_font_name, 'url(Px_IBM_VGA8.ttf)');
            document.fonts.add(await face.load());
            return true;
        } catch (error) {
            return false;
        }
    }

    // The PC font is 8 x 16 pixels: the largest whole multiple of that, in
    // the screen's own pixels, which fits the window keeps every pixel of it
    // square and every box line joined to the next cell's.  The window may be
    // narrower than the picture at 1 x: the page scrolls then.
    function scale() {
        const ratio = window.devicePixelRatio || 1;
        const room = Math.min(window.innerWidth * ratio / 640, (window.innerHeight - 64) * ratio / 400);
        return Math.max(1, Math.floor(room));
    }

    // The browser measures the PC font's advance a hair short of half its
    // size (15.99998 px at 32 px, its text sizes being fixed point), and the
    // WebGL renderer floors a cell's width to whole device pixels: every
    // cell would lose a pixel column at 2 x and above, and the picture be
    // squeezed.  A font size a hair larger does not help: sizes are
    // quantized, and the next one up measures so wide that the DOM renderer,
    // which keeps the measure as it is, rounds its 80 columns a pixel wider.
    // So the font keeps its size and the lost column comes back as letter
    // spacing, which the WebGL renderer adds in whole device pixels beside
    // the glyph (drawn whole, at its own size); the DOM renderer needs none.
    // The measure is the one xterm.js takes: the width of a W.
    const measure = (typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(1, 1)
                                                           : document.createElement('canvas')).getContext('2d');
    function lost_width(font_size, family) {
        if (state.renderer !== 'webgl' || !family.includes(pc_font_name))
            return 0;
        measure.font = `${font_size}px ${family}`;
        const width = measure.measureText('W').width * (window.devicePixelRatio || 1);
        return Math.max(0, Math.round(width) - Math.floor(width));
    }

    const font_size = () => 16 * scale() / (window.devicePixelRatio || 1);

    // The status line's margin and line below the picture (page.css).
    const status_height = 29;

    // Where the picture stands: centred in the window, at whole device
    // pixels (the DOM renderer blurs a glyph that falls between two), and
    // at the window's left and top edges where the window is smaller, so
    // that the page scrolls to every part of it.  Centring by the page's
    // layout would put it half a pixel off as often as not, and a picture
    // wider than the window as far out of reach on the left as on the right.
    function place() {
        const ratio = window.devicePixelRatio || 1;
        const snap = css => Math.max(0, Math.floor(css * ratio) / ratio);
        const root = document.documentElement;
        const holder = document.getElementById('terminal');
        holder.style.marginLeft = `${snap((root.clientWidth - 640 * scale() / ratio) / 2)}px`;
        holder.style.marginTop = `${snap((root.clientHeight - 400 * scale() / ratio - status_height) / 2)}px`;
    }

    // Sizes the terminal's font for the window as it is now, and its cells
    // for the renderer in use, and places the picture.
    function fit(terminal) {
        terminal.options.fontSize = font_size();
        terminal.options.letterSpacing = lost_width(terminal.options.fontSize, terminal.options.fontFamily);
        place();
    }

    // Fits the terminal again whenever the window's size or its device
    // pixel ratio changes (a zoom, or the window moved to another screen,
    // which need not resize it).
    function follow_window(terminal) {
        window.addEventListener('resize', () => fit(terminal));
        const watch_ratio = () => {
            matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
                .addEventListener('change', () => { fit(terminal); watch_ratio(); }, { once: true });
        };
        watch_ratio();
    }

    // Keys reach the program only while the terminal has the focus.  A press
    // on the black margin round the picture would give it to the page's
    // body, where keys reach nobody, with nothing to show it: the press
    // keeps it on the terminal instead.  The lines below the picture can
    // still be selected, to copy what the program wrote; a press there that
    // selects nothing gives the focus back.  Where it goes elsewhere all the
    // same, the status line says so until the terminal has it again.
    function keep_focus(terminal) {
        const text_below = target => target instanceof Element && target.closest('#status, #messages') !== null;
        document.addEventListener('mousedown', event => {
            if (terminal.element.contains(event.target) || text_below(event.target))
                return;
            event.preventDefault();
            terminal.focus();
        });
        document.addEventListener('mouseup', event => {
            if (text_below(event.target) && document.getSelection().isCollapsed)
                terminal.focus();
        });
        // Looked at once the focus has settled; the window itself losing it
        // is no news: the terminal has it again when the window is back.
        const look = () => setTimeout(() => {
            keys_elsewhere = document.hasFocus() && document.activeElement !== terminal.textarea;
            show_status();
        });
        terminal.textarea.addEventListener('blur', look);
        terminal.textarea.addEventListener('focus', look);
    }

    function open_terminal(with_pc_font) {
        const terminal = new Terminal({
            cols: 80,
            rows: 25,
            fontFamily: with_pc_font ? `"${pc_font_name}", monospace` : 'monospace',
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
                fit(terminal);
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
        fit(terminal);
        follow_window(terminal);
        keep_focus(terminal);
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
        show_status(`${program} ${how}: exit status ${status}. Reload the page to run it again.`,
                    status === 0 ? 'ended' : 'failed');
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
        show_status(`${program} is running. Ctrl-C ends it.`);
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
            show_status(`${program}.js could not be loaded.`, 'failed');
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
