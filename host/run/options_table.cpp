// host/run/options_table.cpp -- the host's options as one table: each option's
// name, its value, its lines in --help and what it sets; --help is made from it
// here, the parser (host/run/options.cpp) reads the command line by it.
// SPDX-License-Identifier: MIT

#include <string>
#include <string_view>

#include "host/run/run.h"

namespace tesseline {

// The order is --help's.  A choice's names are the ones the parser takes, in
// the order of its values there (host/run/options.cpp).
static const option_entry options[] = {
    {"--keys", "STRING",
     "take keys from STRING instead of the keyboard\n"
     "(escapes: \\n \\r \\t \\e \\\\ \\0 \\xHH; \\0H is the Up key;\n"
     "\\m{EVENT ROW,COL} a mouse input, as \\m{click 3,10})",
     option_kind::keys},
    {"--keys-file", "FILE", "take keys from the bytes of FILE, as they stand (no escapes)", option_kind::keys_file},
    {"--show", nullptr, "with a key script, present the run in the terminal as well", option_kind::show},
    {"--dump-pages", "FILE", "write a 4002-byte record at every key read and at the end", option_kind::dump_pages},
    {"--dump-frames", "FILE", "write a 4002-byte record for every picture presented", option_kind::dump_frames},
    {"--initial-page", "FILE", "start from this screen: a 4002-byte record, or 4000 bytes with cursor 0,0",
     option_kind::initial_page},
    {"--speed", "pc|fast|instant", "", option_kind::speed},
    {"--record", "FILE.cast", "write an asciicast v2 recording of everything sent to the terminal",
     option_kind::record},
    {"--key-delay", "SECONDS",
     "adapter time spent at each key wait of a headless run (default 2):\n"
     "digits with a decimal point if need be (0.5, 2, 30.25), 0 to 86400",
     option_kind::key_delay},
    {"--adapter", "cga|mda", "colour adapter (video mode 3, the default) or monochrome (mode 7)", option_kind::adapter},
    {"--colors", "auto|16|256|truecolor", "", option_kind::colors},
    {"--charset", "auto|utf8|ascii", "", option_kind::charset},
    {"--blink", "blink|bright|host", "bit 7 blinking, a bright background, or blinking by the program's hand",
     option_kind::blink},
    {"--sync", "auto|on|off", "", option_kind::sync},
    {"--top-left", nullptr, "the page at the top left of a larger terminal, not centred", option_kind::top_left},
    {"--keep-rows", "ROWS",
     "page rows a terminal of 20 to 24 rows keeps in view beside its band\n"
     "(1 to 25: 25, 1,24-25; none for no row)",
     option_kind::keep_rows},
    {"--help", nullptr, "", option_kind::help},
    {"--version", nullptr, nullptr, option_kind::version},
};

std::span<const option_entry> option_table() { return options; }

const option_entry* find_option(std::string_view name)
{
    for (const option_entry& option : options)
        if (name == option.name)
            return &option;
    return nullptr;
}

// ---- --help ------------------------------------------------------------------------

// Two spaces, the option and its value, then what it does from column 23 on:
// on the same line where the option leaves two spaces before that column,
// else from the next line, as each further line of it.
static std::string help_of_table()
{
    constexpr std::size_t column = 23;
    std::string text;
    for (std::size_t i = 0; i < std::size(options); ++i) {
        const option_entry& option = options[i];
        std::string line = std::string("  ") + option.name;
        if (option.value)
            line += std::string(" ") + option.value;
        for (; i + 1 < std::size(options) && options[i + 1].help == nullptr; ++i)
            line += std::string(", ") + options[i + 1].name;
        std::string_view help = option.help ? option.help : "";
        bool first = line.size() + 2 <= column;
        while (!help.empty()) {
            const std::size_t end = help.find('\n');
            if (!first) {
                text += line + '\n';
                line.clear();
            }
            line.resize(column, ' ');
            line += help.substr(0, end);
            help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
            first = false;
        }
        text += line + '\n';
    }
    return text;
}

const char* host_options_help()
{
    static const std::string text = help_of_table();
    return text.c_str();
}

} // namespace tesseline
