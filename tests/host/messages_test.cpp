// tests/host/messages_test.cpp -- the host's messages: outside text shown on
// one line, what is not UTF-8 byte by byte as \xHH.
// SPDX-License-Identifier: MIT

#include <string>

#include <gtest/gtest.h>

#include "host/host.h"

namespace tesseline {
namespace {

// Runs a table of texts through message_text and compares each result with the exact string
// expected: valid UTF-8 comes back unchanged, control characters become escapes, and malformed
// sequences are spelled out one byte at a time.
TEST(MessageText, ShowsEveryByteThatIsNotACharacter)
{
    struct text_case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // The row with a NUL passes its length, 3, since a string built from the bare literal would
    // end at the NUL. The last row splits its literal before the a, which would otherwise be read
    // as one more hex digit after \x94.
    const text_case cases[] = {
        {"plain text as it is", "a b/c.cast", "a b/c.cast"},
        {"controls by name, a backslash doubled", "\n\r\t\x1b\\", "\\n\\r\\t\\e\\\\"},
        {"other controls and DEL", std::string("\x01\0\x7f", 3), "\\x01\\x00\\x7f"},
        {"characters as they are", "\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80\xc2\xa0\xf4\x8f\xbf\xbf",
         "\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80\xc2\xa0\xf4\x8f\xbf\xbf"},
        {"C1 controls", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
        {"stray bytes", "\x80\xfe\xff", "\\x80\\xfe\\xff"},
        {"overlong forms", "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf\\xf0\\x80\\x80\\xaf"},
        {"surrogates", "\xed\xa0\x80\xed\xbf\xbf", "\\xed\\xa0\\x80\\xed\\xbf\\xbf"},
        {"past U+10FFFF", "\xf4\x90\x80\x80\xf5\x80", "\\xf4\\x90\\x80\\x80\\xf5\\x80"},
        {"broken off, then cut off at the end",
         "\xe2\x94"
         "a\xf0\x9f\x98",
         "\\xe2\\x94a\\xf0\\x9f\\x98"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(message_text(c.text), c.shown);
    }
}

} // namespace
} // namespace tesseline
