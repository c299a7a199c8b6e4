// host/hooks.cpp -- the calls the library makes into the host, for a host that
// is headless (keys from a script) or not started at all.

#include <cstdio>
#include <cstdlib>

#include <tesseline/host.h>

#include "screen/screen.h"
#include "sys/sys.h"

namespace tesseline {

static bool started = false;
static std::string keys;
static std::size_t next_key = 0;
static long key_reads = 0;

int host_start(const host_options& options)
{
    started = true;
    keys = options.has_key_script ? options.key_script : std::string();
    next_key = 0;
    key_reads = 0;
    return 0;
}

void host_stop() { started = false; }

void host_video_service(int, int) {}
void host_retrace_wait() {}
void host_display_switched(bool) {}

int host_read_key()
{
    ++key_reads;
    if (!started) {
        std::fputs("tesseline: a key was read, but no host is started: there is no keyboard\n", stderr);
        std::exit(1);
    }
    if (next_key >= keys.size()) {
        std::fprintf(stderr, "key script exhausted at key read %ld\n", key_reads);
        std::exit(2);
    }
    return static_cast<unsigned char>(keys[next_key++]);
}

// The console's teletype: the character goes into the cell at the cursor,
// which keeps its attribute; carriage return, line feed, backspace and bell act.
void host_console_char(std::uint8_t ch)
{
    std::uint8_t* page = video_page();
    int row, col;
    read_cursor(row, col);
    const auto line_feed = [&] {
        if (row < screen_rows - 1) {
            ++row;
            return;
        }
        const std::uint8_t attribute = page[(row * screen_cols + col % screen_cols) * 2 + 1];
        video_scroll_up(1, attribute, 0, 0, screen_rows - 1, screen_cols - 1);
    };
    switch (ch) {
    case '\r': col = 0; break;
    case '\n': col = 0; line_feed(); break;  // out as carriage return, then line feed
    case '\b': if (col > 0) --col; break;
    case 0x07: break;                         // the bell makes no sound here
    default:
        if (row < screen_rows && col < screen_cols)
            page[(row * screen_cols + col) * 2] = ch;
        if (++col >= screen_cols) {
            col = 0;
            line_feed();
        }
    }
    write_cursor(row, col);
}

} // namespace tesseline
