// host/run/options.cpp -- the command line every program gets: the host's options
// read out of argv (the program's own arguments left in place), key script
// escapes, the files the options name (key scripts, initial pages), help and version.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <tesseline/version.h>

#include "host/run/run.h"

namespace tesseline {

static const char help_text[] =
    "  --keys STRING        take keys from STRING instead of the keyboard\n"
    "                       (escapes: \\n \\r \\t \\e \\\\ \\0 \\xHH; \\0H is the Up key)\n"
    "  --keys-file FILE     take keys from the bytes of FILE, as they stand (no escapes)\n"
    "  --show               with a key script, present the run in the terminal as well\n"
    "  --dump-pages FILE    write a 4002-byte record at every key read and at the end\n"
    "  --dump-frames FILE   write a 4002-byte record for every picture presented\n"
    "  --initial-page FILE  start from this screen: a 4002-byte record, or 4000 bytes with cursor 0,0\n"
    "  --speed pc|fast|instant\n"
    "  --record FILE.cast   write an asciicast v2 recording of everything sent to the terminal\n"
    "  --key-delay SECONDS  adapter time spent at each key wait of a headless run (default 2):\n"
    "                       digits with a decimal point if need be (0.5, 2, 30.25), 0 to 86400\n"
    "  --adapter cga|mda    colour adapter (video mode 3, the default) or monochrome (mode 7)\n"
    "  --colors auto|16|256|truecolor\n"
    "  --charset auto|utf8|ascii\n"
    "  --blink blink|bright|host\n"
    "                       bit 7 blinking, a bright background, or blinking by the program's hand\n"
    "  --sync auto|on|off\n"
    "  --top-left           the page at the top left of a larger terminal, not centred\n"
    "  --help, --version\n";

const char* host_options_help() { return help_text; }

constexpr std::size_t max_script_bytes = 16u << 20;
constexpr std::size_t max_page_file_bytes = 1u << 20;

// ---- Messages ----------------------------------------------------------------------

// The program's name as messages give it: the one asked for, else argv[0]
// without its folders.
static std::string name_of(const host_options& options, int argc, char** argv)
{
    if (!options.program_name.empty())
        return options.program_name;
    if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0')
        return "tesseline";
    const char* slash = std::strrchr(argv[0], '/');
    return slash && slash[1] != '\0' ? slash + 1 : argv[0];
}

// A program's own text as its line or lines: a text that does not end its
// last line gets a line end, so that what follows starts on a line of its own.
static std::string whole_lines(std::string text)
{
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

static std::string usage_of(const host_options& options)
{
    const std::string usage =
        options.usage.empty() ? "usage: " + options.program_name + " [options]\n" : whole_lines(options.usage);
    return usage + help_text;
}

static int bad(const host_options& options, const std::string& what, bool with_usage)
{
    std::fprintf(stderr, "%s: %s\n", options.program_name.c_str(), what.c_str());
    if (with_usage)
        std::fputs(usage_of(options).c_str(), stderr);
    return 2;
}

// ---- Key scripts ---------------------------------------------------------------------

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool unescape_keys(const std::string& text, std::string& keys, std::string& error)
{
    keys.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            keys += text[i];
            continue;
        }
        const std::size_t at = i;
        if (++i == text.size()) {
            error = "--keys: a backslash at the end of the keys";
            return false;
        }
        switch (text[i]) {
        case 'n': keys += '\n'; break;
        case 'r': keys += '\r'; break;
        case 't': keys += '\t'; break;
        case 'e': keys += '\x1b'; break;
        case '\\': keys += '\\'; break;
        case '0': keys += '\0'; break;
        case 'x': {
            const int high = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "--keys: \\x needs exactly two hex digits (at byte " + std::to_string(at + 1) + ")";
                return false;
            }
            keys += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            error = "--keys: unknown escape \\" + message_text(std::string(1, text[i])) + " (at byte " +
                    std::to_string(at + 1) + ")";
            return false;
        }
    }
    return true;
}

// The whole of a file's bytes; false with the reason (a directory, say, opens
// but cannot be read).  More than limit bytes is refused: a device such as
// /dev/zero would otherwise be read until memory runs out.
static bool read_file(const std::string& path, std::string& bytes, std::string& error, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + message_text(path) + ": " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "cannot read " + message_text(path) + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > limit) {
            error = message_text(path) + " is larger than " + std::to_string(limit) + " bytes";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

// ---- Choices -----------------------------------------------------------------------

template <typename T>
struct choice {
    const char* name;
    T value;
};

template <typename T, std::size_t n>
static bool choose(const char* option, const std::string& given, const choice<T> (&choices)[n], T& value,
                   std::string& error)
{
    std::string names;
    for (const auto& c : choices) {
        if (given == c.name) {
            value = c.value;
            return true;
        }
        names += names.empty() ? "" : "|";
        names += c.name;
    }
    error = std::string(option) + ": '" + message_text(given) + "' is not one of " + names;
    return false;
}

static const choice<host_speed> speeds[] = {
    {"pc", host_speed::pc}, {"fast", host_speed::fast}, {"instant", host_speed::instant}};
static const choice<host_adapter> adapters[] = {{"cga", host_adapter::cga}, {"mda", host_adapter::mda}};
static const choice<host_colors> colour_depths[] = {{"auto", host_colors::automatic},
                                                    {"16", host_colors::ansi16},
                                                    {"256", host_colors::ansi256},
                                                    {"truecolor", host_colors::truecolor}};
static const choice<host_charset> charsets[] = {
    {"auto", host_charset::automatic}, {"utf8", host_charset::utf8}, {"ascii", host_charset::ascii}};
static const choice<host_blink> blinks[] = {
    {"blink", host_blink::blink}, {"bright", host_blink::bright}, {"host", host_blink::host}};
static const choice<host_sync> syncs[] = {
    {"auto", host_sync::automatic}, {"on", host_sync::on}, {"off", host_sync::off}};

// Seconds as digits, with a decimal point and more digits if need be: no
// sign, spaces, exponent, hexadecimal or names, so what is accepted is what
// --help says.
static bool parse_seconds(const std::string& given, double& seconds, std::string& error)
{
    std::size_t digits = 0, points = 0;
    bool other = false;
    for (const char c : given) {
        digits += c >= '0' && c <= '9';
        points += c == '.';
        other = other || ((c < '0' || c > '9') && c != '.');
    }
    double value = -1;
    if (digits > 0 && points <= 1 && !other) {
        // Read here, not by strtod (which follows the locale's decimal point)
        // nor by from_chars (which not every standard library has for double:
        // the browser build's has not).  Digits past the ninth decimal are
        // below the nanosecond the delay is kept in.
        double whole = 0, fraction = 0, scale = 1;
        bool after_point = false;
        for (const char c : given) {
            if (c == '.')
                after_point = true;
            else if (!after_point)
                whole = whole * 10 + (c - '0');
            else if (scale < 1e9) {
                scale *= 10;
                fraction = fraction * 10 + (c - '0');
            }
        }
        value = whole + fraction / scale;
    }
    if (!(value >= 0 && value <= 86400)) {
        error = "--key-delay: '" + message_text(given) + "' is not a number of seconds from 0 to 86400";
        return false;
    }
    seconds = value;
    return true;
}

// Help and version go to standard output; a text that cannot be written
// there (a full disk, a closed pipe) is a failure like any file's.
static int print_text(const host_options& options, const std::string& text)
{
    errno = 0;
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::clearerr(stdout);
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", options.program_name.c_str(),
                     std::strerror(error));
        return 1;
    }
    return 0;
}

// ---- The command line ------------------------------------------------------------------

std::optional<int> host_parse_options(int& argc, char** argv, host_options& options)
{
    options.program_name = name_of(options, argc, argv);
    options.from_command_line = true;
    std::string keys_text, keys_file, initial_page_file;
    bool have_keys = false, have_keys_file = false, show = false;
    std::string error;
    std::vector<char*> kept;  // the program's own arguments

    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--") {
            // The rest is the program's, however it looks.
            if (!options.takes_arguments)
                return bad(options, "unknown option '--'", true);
            kept.insert(kept.end(), argv + i, argv + argc);
            break;
        }
        std::string value;
        bool has_value = false;
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            has_value = true;
        }
        const bool flag =
            name == "--help" || name == "-h" || name == "--version" || name == "--show" || name == "--top-left";
        if (flag && has_value)
            return bad(options, name + " takes no value", true);
        if (name == "--help" || name == "-h")
            return print_text(options, usage_of(options));
        if (name == "--version") {
            const std::string version = options.version.empty()
                                            ? options.program_name + " (tesseline " TESSELINE_VERSION_STRING ")\n"
                                            : whole_lines(options.version);
            return print_text(options, version);
        }
        if (name == "--show") {
            show = true;
            continue;
        }
        if (name == "--top-left") {
            options.top_left = true;
            continue;
        }
        static const std::string_view with_value[] = {
            "--keys",   "--keys-file", "--dump-pages", "--dump-frames", "--initial-page", "--speed", "--record",
            "--key-delay", "--adapter", "--colors", "--charset", "--blink", "--sync"};
        bool known = false;
        for (const auto option : with_value)
            known = known || name == option;
        if (!known) {
            if (!options.takes_arguments)
                return bad(options, "unknown option '" + message_text(argv[i]) + "'", true);
            kept.push_back(argv[i]);
            continue;
        }
        if (!has_value) {
            if (i + 1 >= argc)
                return bad(options, name + " needs a value", true);
            value = argv[++i];
        }
        bool ok = true;
        if (name == "--keys") {
            keys_text = value;
            have_keys = true;
        } else if (name == "--keys-file") {
            keys_file = value;
            have_keys_file = true;
        } else if (name == "--dump-pages") {
            options.dump_pages = value;
        } else if (name == "--dump-frames") {
            options.dump_frames = value;
        } else if (name == "--initial-page") {
            initial_page_file = value;
        } else if (name == "--record") {
            options.record = value;
        } else if (name == "--speed") {
            ok = choose("--speed", value, speeds, options.speed, error);
        } else if (name == "--key-delay") {
            ok = parse_seconds(value, options.key_delay, error);
        } else if (name == "--adapter") {
            ok = choose("--adapter", value, adapters, options.adapter, error);
        } else if (name == "--colors") {
            ok = choose("--colors", value, colour_depths, options.colors, error);
        } else if (name == "--charset") {
            ok = choose("--charset", value, charsets, options.charset, error);
        } else if (name == "--blink") {
            ok = choose("--blink", value, blinks, options.blink, error);
        } else if (name == "--sync") {
            ok = choose("--sync", value, syncs, options.sync, error);
        }
        if (!ok)
            return bad(options, error, true);
        if (value.empty() && name != "--keys")
            return bad(options, name + " needs a value", true);
    }

    if (have_keys && have_keys_file)
        return bad(options, "--keys and --keys-file cannot both be given", true);
    if (const char* why = terminal_files_refused()) {
        const std::pair<const char*, const std::string*> files[] = {
            {"--keys-file", &keys_file},         {"--dump-pages", &options.dump_pages},
            {"--dump-frames", &options.dump_frames}, {"--initial-page", &initial_page_file},
            {"--record", &options.record}};
        for (const auto& [option, file] : files)
            if (!file->empty())
                return bad(options, std::string(option) + ": " + why, false);
    }
    if (have_keys && !unescape_keys(keys_text, options.key_script, error))
        return bad(options, error, false);
    if (have_keys_file && !read_file(keys_file, options.key_script, error, max_script_bytes))
        return bad(options, "--keys-file: " + error, false);
    options.has_key_script = have_keys || have_keys_file;
    // A key script runs headless unless it is to be shown.
    options.use_terminal = !options.has_key_script || show;

    if (!initial_page_file.empty()) {
        if (!read_file(initial_page_file, options.initial_page, error, max_page_file_bytes))
            return bad(options, "--initial-page: " + error, false);
        const std::size_t size = options.initial_page.size();
        if (size != 4000 && size != 4002)
            return bad(options, "--initial-page: " + message_text(initial_page_file) + " is " + std::to_string(size) +
                           " bytes; a page is 4002 bytes (4000 and the cursor) or 4000",
                       false);
    }

    argc = 1 + static_cast<int>(kept.size());
    std::copy(kept.begin(), kept.end(), argv + 1);
    argv[argc] = nullptr;
    return std::nullopt;
}

std::optional<int> host_start(int& argc, char** argv, const host_options& defaults)
{
    host_options options = defaults;
    if (const auto end = host_parse_options(argc, argv, options))
        return end;
    if (const int status = host_start(options); status != 0)
        return status;
    return std::nullopt;
}

} // namespace tesseline
