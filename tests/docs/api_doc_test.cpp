// tests/docs/api_doc_test.cpp -- the references name what the code has:
// docs/api.md every function the public headers declare (read from the
// headers), docs/host.md and the manual page every option of the host's table;
// docs/api.md's table of every key's bytes in a key script is keys.h's.
// SPDX-License-Identifier: MIT

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <tesseline/keys.h>

#include "host/run/run.h"

namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The header without its comments, string and character literals and
// preprocessor lines.
std::string code_of(const std::string& text)
{
    std::string code = std::regex_replace(text, std::regex(R"(//[^\n]*)"), "");
    code = std::regex_replace(code, std::regex(R"(/\*[\s\S]*?\*/)"), "");
    // Strings and characters in one pass, so that a quote inside either is
    // not taken for the start of the other.
    code = std::regex_replace(code, std::regex(R"("(\\.|[^"\\\n])*"|'(\\.|[^'\\\n])+')"), "0");
    return std::regex_replace(code, std::regex(R"((^|\n)[ \t]*#[^\n]*)"), "$1");
}

// The functions a header declares or defines: a name right before "(" that
// follows a type (or "operator"), at the start of a declaration.  Calls
// inside inline bodies are not declarations: only what follows the start of
// a statement at brace depth 0 or 1 (a namespace, or a struct inside one) counts.
std::set<std::string> functions_of(const std::string& code)
{
    std::set<std::string> names;
    static const std::set<std::string> not_names = {"if",      "for",      "while",         "switch",
                                                    "return",  "sizeof",   "static_assert", "decltype",
                                                    "alignas", "noexcept", "__attribute__"};
    int depth = 0;
    std::string statement;
    auto finish = [&] {
        static const std::regex declaration(
            R"(^\s*(?:template\s*<[^>]*>\s*)?(?:\[\[[^\]]*\]\]\s*)?(?:(?:inline|constexpr|static|extern|virtual|explicit|friend|const|unsigned|signed)\s+)*[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([a-z_][a-z0-9_]*)\s*\()");
        std::smatch m;
        if (std::regex_search(statement, m, declaration) && !not_names.count(m[1].str()))
            names.insert(m[1].str());
        statement.clear();
    };
    for (const char c : code) {
        if (c == '{') {
            if (depth <= 1)
                finish();
            ++depth;
        } else if (c == '}') {
            --depth;
            statement.clear();
        } else if (c == ';') {
            if (depth <= 1)
                finish();
            statement.clear();
        } else if (depth <= 1) {
            statement += c;
        }
    }
    // The namespace itself opens the first brace: functions sit at depth 1,
    // a struct's members at depth 2 are its own and documented with it.
    return names;
}

TEST(ApiReference, NamesEveryFunctionOfThePublicHeaders)
{
    const fs::path root = TESSELINE_SOURCE_DIR;
    const std::string reference = file_text(root / "docs" / "api.md");
    ASSERT_FALSE(reference.empty()) << "docs/api.md is missing";
    std::set<std::string> all;
    for (const auto& entry : fs::directory_iterator(root / "include" / "tesseline")) {
        if (entry.path().extension() != ".h")
            continue;
        const std::set<std::string> names = functions_of(code_of(file_text(entry.path())));
        for (const std::string& name : names) {
            all.insert(name);
            EXPECT_NE(reference.find("`" + name + "("), std::string::npos)
                << name << " (" << entry.path().filename().string() << ") is not in docs/api.md";
        }
    }
    // The lister itself works: it finds the calls every program makes.
    for (const char* name : {"open_window", "print_window", "printf", "host_start", "video_page", "save_restore"})
        EXPECT_TRUE(all.count(name)) << "the header reader missed " << name;
}

// Each field of host_options is a setting a program may fill in: the
// reference names every one, as `name`.
TEST(ApiReference, NamesEveryFieldOfTheHostOptions)
{
    const fs::path root = TESSELINE_SOURCE_DIR;
    const std::string reference = file_text(root / "docs" / "api.md");
    const std::string code = code_of(file_text(root / "include" / "tesseline" / "host.h"));
    std::smatch body;
    ASSERT_TRUE(std::regex_search(code, body, std::regex(R"(struct host_options \{([^}]*)\};)")));
    const std::string fields = body[1].str();
    static const std::regex field(R"(([a-z_][a-z0-9_]*)\s*(=[^;]*)?;)");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(fields.begin(), fields.end(), field); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1].str();
        found.insert(name);
        EXPECT_NE(reference.find("`" + name + "`"), std::string::npos) << name << " is not in docs/api.md";
    }
    for (const char* name : {"use_terminal", "key_delay", "takes_arguments"})
        EXPECT_TRUE(found.count(name)) << "the header reader missed " << name;
}

// ---- The host's options ------------------------------------------------------------

// Each option as the documents give it: the name, and its value after a space
// ("--speed pc|fast|instant").
std::string option_shown(const tesseline::option_entry& option)
{
    return std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
}

// The options a reference lists must be the table's: each of the table's is
// there, and none the table has not.
void expect_options_listed(const std::set<std::string>& listed, const std::string& where)
{
    std::set<std::string> table;
    for (const tesseline::option_entry& option : tesseline::option_table()) {
        table.insert(option_shown(option));
        EXPECT_TRUE(listed.count(option_shown(option))) << option_shown(option) << " is not in " << where;
    }
    for (const std::string& option : listed)
        EXPECT_TRUE(table.count(option)) << where << " lists " << option << ", which the host does not take";
}

// docs/host.md: the first cell of each row of its table of options, each
// option in it in backquotes ("| `--help`, `--version` | ...").
TEST(HostGuide, ListsEveryOptionOfTheHost)
{
    std::istringstream guide(file_text(fs::path(TESSELINE_SOURCE_DIR) / "docs" / "host.md"));
    std::set<std::string> listed;
    for (std::string line; std::getline(guide, line);) {
        if (line.rfind("| `--", 0) != 0)
            continue;
        const std::string cell = line.substr(0, line.find(" | "));
        static const std::regex quoted("`([^`]*)`");
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), quoted); it != std::sregex_iterator(); ++it)
            listed.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\\|)"), "|"));
    }
    ASSERT_FALSE(listed.empty()) << "docs/host.md has no table of options";
    expect_options_listed(listed, "docs/host.md");
}

// The manual page: the heading of each .TP item, as roff shows it (a font
// macro's arguments run together, \- a hyphen), split at ", ".
TEST(ManualPage, ListsEveryOptionOfTheHost)
{
    std::istringstream page(file_text(fs::path(TESSELINE_SOURCE_DIR) / "docs" / "man" / "tesseline-demo.1.in"));
    std::set<std::string> listed;
    bool heading = false;
    for (std::string line; std::getline(page, line); heading = line == ".TP") {
        if (!heading || line.rfind(".B", 0) != 0)
            continue;
        std::string shown;
        static const std::regex argument(R"re("([^"]*)"|(\S+))re");
        const std::string arguments = line.substr(line.find(' ') + 1);
        for (auto it = std::sregex_iterator(arguments.begin(), arguments.end(), argument); it != std::sregex_iterator();
             ++it)
            shown += (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        shown = std::regex_replace(shown, std::regex(R"(\\-)"), "-");
        for (std::size_t from = 0; from < shown.size();) {
            const std::size_t comma = std::min(shown.find(", ", from), shown.size());
            if (shown.compare(from, 2, "--") == 0)
                listed.insert(shown.substr(from, comma - from));
            from = comma + 2;
        }
    }
    ASSERT_FALSE(listed.empty()) << "the manual page has no options";
    expect_options_listed(listed, "docs/man/tesseline-demo.1.in");
}

// ---- The key table -----------------------------------------------------------------

std::string hex_code(int code)
{
    static const char hex[] = "0123456789ABCDEF";
    return std::string("\\x") + hex[code >> 4] + hex[code & 15];
}

// One code as --keys writes it: the escapes for the codes that have one, a
// plain character for the rest of printable ASCII but for the two that a
// table's code span cannot hold (| and `), \xHH for everything else.
std::string script_code(int code)
{
    switch (code) {
    case 0: return "\\0";
    case 9: return "\\t";
    case 10: return "\\n";
    case 13: return "\\r";
    case 27: return "\\e";
    case '\\': return "\\\\";
    default: break;
    }
    if (code > ' ' && code < 0x7F && code != '|' && code != '`')
        return std::string(1, static_cast<char>(code));
    return hex_code(code);
}

// A key value's bytes in a key script: a character one byte, a key without
// one a 0 and then its scan code, the two reads the key read gives.  A scan
// code that is a digit is written in hex, so that \0 and the digit are not
// read as one number by a person (\03 is 0 and then '3').
std::string script_bytes(int value)
{
    if (value < 256)
        return script_code(value);
    const int scan = value >> 8;
    return "\\0" + (scan >= '0' && scan <= '9' ? hex_code(scan) : script_code(scan));
}

// The table of every key's bytes, as docs/api.md must hold it: a row for each
// row of key_rows, the key script's form of each of its four values with the
// constant that names it, where keys.h has one (read from the header, whose
// constants each name a row by its place and a field).
std::string key_table(const std::string& keys_header)
{
    std::map<std::pair<int, std::string>, std::string> constants;
    static const std::regex constant(
        R"re(constexpr int (key_[a-z0-9_]+) = key_row_at\((\d+), "(?:[^"\\]|\\.)*"\)\.(plain|shift|ctrl|alt);)re");
    for (auto it = std::sregex_iterator(keys_header.begin(), keys_header.end(), constant);
         it != std::sregex_iterator(); ++it)
        constants[{std::stoi((*it)[2].str()), (*it)[3].str()}] = (*it)[1].str();
    std::string table = "| key | plain | Shift | Ctrl | Alt |\n|---|---|---|---|---|\n";
    int place = 0;
    for (const tesseline::key_row& row : tesseline::key_rows) {
        const std::string name = row.name;
        table += "| " + (name == "`" ? std::string("`` ` ``") : "`" + name + "`");
        const std::pair<const char*, int> values[] = {
            {"plain", row.plain}, {"shift", row.shift}, {"ctrl", row.ctrl}, {"alt", row.alt}};
        for (const auto& [field, value] : values) {
            table += " | ";
            if (value == 0) {
                table += "none";
                continue;
            }
            table += "`" + script_bytes(value) + "`";
            const auto named = constants.find({place, field});
            if (named != constants.end())
                table += " `" + named->second + "`";
        }
        table += " |\n";
        ++place;
    }
    return table;
}

// The table in docs/api.md is the one key_rows gives, so that it cannot
// drift from the keyboard; a mismatch prints the table to put there.  Each
// of its forms reads back through the key script's own unescaping as the
// bytes the key read gives.
TEST(ApiReference, KeyTableIsTheKeyboardsOwn)
{
    const fs::path root = TESSELINE_SOURCE_DIR;
    const std::string keys_header = file_text(root / "include" / "tesseline" / "keys.h");
    const std::string expected = key_table(keys_header);
    const std::string reference = file_text(root / "docs" / "api.md");
    const std::string begin = "<!-- the key table: made from key_rows -->\n", end = "<!-- end of the key table -->";
    const std::size_t from = reference.find(begin), to = reference.find(end);
    ASSERT_NE(from, std::string::npos) << "docs/api.md has no key table; put there:\n" << begin << expected << end;
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(reference.substr(from + begin.size(), to - from - begin.size()), expected)
        << "the key table to put in docs/api.md:\n" << expected;

    for (const tesseline::key_row& row : tesseline::key_rows)
        for (const int value : {row.plain, row.shift, row.ctrl, row.alt}) {
            if (value == 0)
                continue;
            std::string bytes, error;
            EXPECT_TRUE(tesseline::unescape_keys(script_bytes(value), bytes, error)) << row.name << ": " << error;
            const std::string reads = value < 256 ? std::string(1, static_cast<char>(value))
                                                  : std::string(1, '\0') + static_cast<char>(value >> 8);
            EXPECT_EQ(bytes, reads) << row.name << " " << script_bytes(value);
        }
    // The header reader finds the constants: those of a sample of rows.
    for (const char* name : {"`\\0H` `key_up`", "`\\x01` `key_ctrl_a`", "`\\0-` `key_alt_x`", "`\\e` `key_esc`"})
        EXPECT_NE(expected.find(name), std::string::npos) << name;
}

} // namespace
