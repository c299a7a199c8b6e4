// fuzz/options_fuzz.cpp -- the command line every program gets, on any
// arguments: it ends or goes on as its contract says, a message is one line
// that starts with the program's name, the program's own arguments are left
// in order, and key-script escapes read back what they stand for.  Files are
// named without folders, so only the few made here can be read.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <tesseline/host.h>

#include "fuzz/fuzz.h"
#include "host/host.h"

namespace tesseline::fuzzing {
namespace {

// The key script's bytes as --keys writes them: every byte that is not a
// plain printable character as an escape.
std::string escaped(const std::string& keys)
{
    std::string text;
    for (const unsigned char c : keys) {
        if (c == '\\')
            text += "\\\\";
        else if (c >= 0x20 && c < 0x7F && (c % 3 != 0))
            text += static_cast<char>(c);
        else {
            static const char hex[] = "0123456789abcdefABCDEF";
            text += "\\x";
            text += hex[c >> 4];
            text += c % 2 ? hex[c & 15] : hex[(c & 15) < 10 ? c & 15 : (c & 15) + 6];
        }
    }
    return text;
}

bool has_control(const std::string& line)
{
    for (const unsigned char c : line)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// Standard output and standard error, caught for one parse.
struct caught {
    char* out_text = nullptr;
    char* err_text = nullptr;
    std::size_t out_size = 0, err_size = 0;
    FILE* saved_out = stdout;
    FILE* saved_err = stderr;

    caught()
    {
        stdout = open_memstream(&out_text, &out_size);
        stderr = open_memstream(&err_text, &err_size);
    }
    void finish(std::string& out, std::string& err)
    {
        std::fclose(stdout);
        std::fclose(stderr);
        stdout = saved_out;
        stderr = saved_err;
        out.assign(out_text, out_size);
        err.assign(err_text, err_size);
        std::free(out_text);
        std::free(err_text);
    }
};

} // namespace
} // namespace tesseline::fuzzing

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A folder of our own with a key script, two pages (4002 and 4000
    // bytes), a page of the wrong size and a folder.
    static char folder[] = "/tmp/tesseline-options-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0)
        std::abort();
    std::atexit([] {
        for (const char* name : {"k", "p", "q", "w"})
            ::unlink(name);
        ::rmdir("d");
        ::rmdir(folder);
    });
    const auto write = [](const char* name, const std::string& bytes) {
        FILE* f = std::fopen(name, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    write("k", std::string("ab\0H\x03q", 6));
    write("p", std::string(4002, '\x07'));
    write("q", std::string(4000, ' '));
    write("w", std::string(3999, ' '));
    ::mkdir("d", 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tesseline;
    using namespace tesseline::fuzzing;
    if (size < 1)
        return 0;
    // The first byte: whether the program takes arguments of its own; the
    // rest: the arguments, split at NUL bytes, with no '/' in them.
    std::vector<std::string> args{"fuzz"};
    std::string arg;
    for (std::size_t i = 1; i < size && args.size() < 32; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else if (data[i] != '/') {
            arg += static_cast<char>(data[i]);
        }
    }
    if (args.size() < 32)
        args.push_back(arg);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::vector<char*> given = argv;
    int argc = static_cast<int>(args.size());

    host_options options;
    options.takes_arguments = data[0] & 1;
    caught streams;
    const std::optional<int> end = host_parse_options(argc, argv.data(), options);
    std::string out, err;
    streams.finish(out, err);

    check(options.program_name == "fuzz", "the program's name is argv[0]'s");
    if (end) {
        check(*end == 0 || *end == 2, "the parse ends with 0 or 2");
        if (*end == 0)
            check(err.empty() && !out.empty() && out.back() == '\n', "help or version: on standard output alone");
        else {
            const std::string first = err.substr(0, err.find('\n'));
            if (first.rfind("fuzz: ", 0) != 0 || has_control(first) || err.back() != '\n' || !out.empty())
                fail("a message is one line that starts with the program's name: " + message_text(err));
        }
        return 0;
    }
    check(err.empty() && out.empty(), "a parse that goes on says nothing");
    check(argc >= 1 && argc <= static_cast<int>(args.size()) && argv[static_cast<std::size_t>(argc)] == nullptr,
          "argv keeps its end");
    check(argv[0] == given[0], "argv[0] stays");
    // The program's own arguments are some of the given, in their order.
    std::size_t from = 1;
    for (int i = 1; i < argc; ++i) {
        while (from < given.size() && given[from] != argv[static_cast<std::size_t>(i)])
            ++from;
        check(from < given.size(), "the program's arguments are its own, in order");
        ++from;
    }
    check(options.takes_arguments || argc == 1, "a program without arguments of its own is left none");
    check(options.key_delay >= 0 && options.key_delay <= 86400, "the key delay is from 0 to 86400");
    check(options.initial_page.empty() || options.initial_page.size() == 4000 || options.initial_page.size() == 4002,
          "an initial page is 4000 or 4002 bytes");
    check(options.has_key_script || options.key_script.empty(), "no script, no keys");

    // Any bytes, written with escapes, read back as themselves.
    const std::string keys(reinterpret_cast<const char*>(data), size);
    std::string back, error;
    check(unescape_keys(escaped(keys), back, error) && back == keys, "escaped keys read back as they were");
    return 0;
}
