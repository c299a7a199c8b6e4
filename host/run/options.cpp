// host/run/options.cpp -- the command line every program gets: the host's options
// read out of argv by their table (host/run/options_table.cpp), the program's own
// arguments left in place; the files the options name, help and version (the
// key scripts' escapes are host/run/key_script.cpp's).
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <tesseline/version.h>

#include "host/run/run.h"

namespace tesseline {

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
    return program_file_name(argv[0]);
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
    return usage + host_options_help();
}

static int bad(const host_options& options, const std::string& what, bool with_usage)
{
    std::fprintf(stderr, "%s: %s\n", options.program_name.c_str(), what.c_str());
    if (with_usage)
        std::fputs(usage_of(options).c_str(), stderr);
    return 2;
}

// The whole of a file's bytes; false with the reason (a directory, say, opens
// but cannot be read).  More than limit bytes is refused: a device such as
// /dev/zero would otherwise be read until memory runs out.
static bool read_file(const std::string& path, std::string& bytes, std::string& error, std::size_t limit)
{
    const int fd = file_open_read(path);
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

// A choice by its name among those the table gives for the option
// ("pc|fast|instant"): values holds what each stands for, in that order.
template <typename T, std::size_t n>
static bool choose(const option_entry& option, const std::string& given, const T (&values)[n], T& value,
                   std::string& error)
{
    const std::string_view names = option.value;
    std::size_t k = 0;
    for (std::size_t from = 0; from <= names.size(); ++k) {
        const std::size_t bar = std::min(names.find('|', from), names.size());
        if (given == names.substr(from, bar - from) && k < n) {
            value = values[k];
            return true;
        }
        from = bar + 1;
    }
    error = std::string(option.name) + ": '" + message_text(given) + "' is not one of " + option.value;
    return false;
}

static const host_speed speeds[] = {host_speed::pc, host_speed::fast, host_speed::instant};
static const host_adapter adapters[] = {host_adapter::cga, host_adapter::mda};
static const host_colors colour_depths[] = {host_colors::automatic, host_colors::ansi16, host_colors::ansi256,
                                            host_colors::truecolor};
static const host_charset charsets[] = {host_charset::automatic, host_charset::utf8, host_charset::ascii};
static const host_blink blinks[] = {host_blink::blink, host_blink::bright, host_blink::host};
static const host_sync syncs[] = {host_sync::automatic, host_sync::on, host_sync::off};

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

bool parse_row_list(std::string_view text, std::uint32_t& rows)
{
    if (text == "none") {
        rows = 0;
        return true;
    }
    // Items parted by commas, each a row or a range of rows (first-last).
    std::uint32_t listed = 0;
    std::size_t at = 0;
    auto number = [&](int& n) {
        const std::size_t from = at;
        n = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - from < 3)
            n = n * 10 + (text[at++] - '0');
        return at > from && n >= 1 && n <= screen_rows;
    };
    for (;;) {
        int first = 0, last = 0;
        if (!number(first))
            return false;
        last = first;
        if (at < text.size() && text[at] == '-') {
            ++at;
            if (!number(last) || last < first)
                return false;
        }
        for (int r = first; r <= last; ++r)
            listed |= 1u << (r - 1);
        if (at == text.size())
            break;
        if (text[at++] != ',')
            return false;
    }
    rows = listed;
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

// What the command line gives that is read or checked only once all of it is
// known: two key scripts are refused whichever comes first, and a file is
// read only when every option is good.
struct given_later {
    std::string keys_text, keys_file, initial_page;
    bool have_keys = false, have_keys_file = false, show = false;
};

// The file an option names, where its kind names one (else null).
static const std::string* named_file(option_kind kind, const host_options& options, const given_later& given)
{
    switch (kind) {
    case option_kind::keys_file: return &given.keys_file;
    case option_kind::initial_page: return &given.initial_page;
    case option_kind::dump_pages: return &options.dump_pages;
    case option_kind::dump_frames: return &options.dump_frames;
    case option_kind::record: return &options.record;
    default: return nullptr;
    }
}

std::optional<int> host_parse_options(int& argc, char** argv, host_options& options)
{
    options.program_name = name_of(options, argc, argv);
    options.from_command_line = true;
    given_later given;
    std::string error;
    std::vector<char*> kept; // the program's own arguments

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
        // -h is --help's short name, alone ("-h=1" is no option of the host's).
        const option_entry* option = find_option(name == "-h" ? "--help" : name);
        if (option == nullptr) {
            if (!options.takes_arguments)
                return bad(options, "unknown option '" + message_text(argv[i]) + "'", true);
            kept.push_back(argv[i]);
            continue;
        }
        const bool flag = option->value == nullptr;
        if (flag && has_value)
            return bad(options, name + " takes no value", true);
        if (!flag && !has_value) {
            if (i + 1 >= argc)
                return bad(options, name + " needs a value", true);
            value = argv[++i];
        }
        bool ok = true;
        switch (option->kind) {
        case option_kind::help: return print_text(options, usage_of(options));
        case option_kind::version: {
            const std::string version = options.version.empty()
                                            ? options.program_name + " (tesseline " TESSELINE_VERSION_STRING ")\n"
                                            : whole_lines(options.version);
            return print_text(options, version);
        }
        case option_kind::show: given.show = true; break;
        case option_kind::top_left: options.top_left = true; break;
        case option_kind::keys:
            given.keys_text = value;
            given.have_keys = true;
            break;
        case option_kind::keys_file:
            given.keys_file = value;
            given.have_keys_file = true;
            break;
        case option_kind::initial_page: given.initial_page = value; break;
        case option_kind::dump_pages: options.dump_pages = value; break;
        case option_kind::dump_frames: options.dump_frames = value; break;
        case option_kind::record: options.record = value; break;
        case option_kind::key_delay: ok = parse_seconds(value, options.key_delay, error); break;
        case option_kind::speed: ok = choose(*option, value, speeds, options.speed, error); break;
        case option_kind::adapter: ok = choose(*option, value, adapters, options.adapter, error); break;
        case option_kind::colors: ok = choose(*option, value, colour_depths, options.colors, error); break;
        case option_kind::charset: ok = choose(*option, value, charsets, options.charset, error); break;
        case option_kind::blink: ok = choose(*option, value, blinks, options.blink, error); break;
        case option_kind::sync: ok = choose(*option, value, syncs, options.sync, error); break;
        case option_kind::keep_rows:
            ok = parse_row_list(value, options.keep_rows);
            if (!ok)
                error = "--keep-rows: '" + message_text(value) + "' is not a list of rows from 1 to 25 (25, 1,24-25, none)";
            break;
        }
        if (!ok)
            return bad(options, error, true);
        // An empty key script is a script all the same; an empty file name is none.
        if (!flag && value.empty() && option->kind != option_kind::keys)
            return bad(options, name + " needs a value", true);
    }

    if (given.have_keys && given.have_keys_file)
        return bad(options, "--keys and --keys-file cannot both be given", true);
    if (const char* why = terminal_files_refused()) {
        for (const option_entry& option : option_table())
            if (const std::string* file = named_file(option.kind, options, given); file && !file->empty())
                return bad(options, std::string(option.name) + ": " + why, false);
    }
    if (given.have_keys && !unescape_keys(given.keys_text, options.key_script, error))
        return bad(options, error, false);
    if (given.have_keys_file && !read_file(given.keys_file, options.key_script, error, max_script_bytes))
        return bad(options, "--keys-file: " + error, false);
    options.has_key_script = given.have_keys || given.have_keys_file;
    // A key script runs headless unless it is to be shown.
    options.use_terminal = !options.has_key_script || given.show;

    if (!given.initial_page.empty()) {
        if (!read_file(given.initial_page, options.initial_page, error, max_page_file_bytes))
            return bad(options, "--initial-page: " + error, false);
        const std::size_t size = options.initial_page.size();
        if (size != 4000 && size != 4002)
            return bad(options,
                       "--initial-page: " + message_text(given.initial_page) + " is " + std::to_string(size) +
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
