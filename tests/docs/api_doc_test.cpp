// tests/docs/api_doc_test.cpp -- the references name what the code has:
// docs/api.md every function the public headers declare (read from the
// headers), docs/host.md and the manual page every option of the host's table.
// SPDX-License-Identifier: MIT

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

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

} // namespace
