// fuzz/decoder_fuzz.cpp -- the keyboard decoder on any bytes: decoded whole,
// cut into pieces anywhere, or a byte at a time, a stream gives the same key
// codes and mouse reports in the same places, every 0 among the codes is
// followed by its scan code, and dropping the reports changes no code.
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "host/host.h"

namespace tesseline::fuzzing {
namespace {

std::string printable(const std::string& bytes)
{
    std::string out;
    for (const unsigned char c : bytes) {
        char hex[8];
        std::snprintf(hex, sizeof hex, c >= 0x21 && c < 0x7F ? "%c" : "<%02X>", c);
        out += hex;
    }
    return out;
}

// A report as one line of text, with its place among all the codes.
std::string described(const mouse_report& r)
{
    check(r.kind <= mouse_report::wheel_down, "a report is of a known kind");
    check(r.button >= -1 && r.button <= 2, "a report names a button of the three, or none");
    check(r.column >= 1 && r.row >= 1, "a report is at a cell from 1");
    check(r.modifiers >= 0 && r.modifiers <= 7, "a report's modifiers are Shift, Ctrl and Alt");
    return " [" + std::to_string(r.kind) + " " + std::to_string(r.button) + " " + std::to_string(r.modifiers) + " " +
           std::to_string(r.column) + "," + std::to_string(r.row) + " @" + std::to_string(r.at) + "]";
}

// What the reads gave: the codes, and the reports as text (empty where
// reports is false).
struct decoded {
    std::string codes, reports;
    bool operator==(const decoded&) const = default;
    std::string text() const { return printable(codes) + reports; }
};

// The reads, then the timeout that settles whatever is held at the end.
decoded decode(const std::vector<std::string>& reads, bool mouse, bool reports = true)
{
    key_decoder decoder;
    decoder.mouse = mouse;
    input_queue queue;
    for (const std::string& r : reads)
        decode_into(decoder, r.data(), r.size(), queue, reports);
    std::string& codes = queue.codes;
    if (decoder_waiting(decoder)) {
        check(decoder_wait_ms(decoder) > 0, "a waiting decoder has a time to wait");
        decode_timeout(decoder, codes);
    }
    check(!decoder_waiting(decoder) && decoder_wait_ms(decoder) == -1, "the decoder is empty after the timeout");
    check(decoder.pending.empty() && !decoder.swallowing && decoder.in_string == 0,
          "nothing is held after the timeout");
    decoded out{codes, ""};
    for (const mouse_report& r : queue.reports) {
        check(r.at <= codes.size(), "a report stands among the codes");
        out.reports += described(r);
    }
    return out;
}

} // namespace
} // namespace tesseline::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tesseline::fuzzing;
    if (size < 1)
        return 0;
    // The first byte chooses where the stream is cut, and (its second bit)
    // whether reporting is on; the rest is the stream.
    unsigned seed = data[0] | 1u;
    const bool mouse = (data[0] & 2) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const decoded whole = decode({bytes}, mouse);

    std::vector<std::string> pieces, single;
    for (std::size_t at = 0; at < bytes.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t n = 1 + (seed >> 16) % 9;
        pieces.push_back(bytes.substr(at, n));
        at += n;
    }
    for (const char b : bytes)
        single.emplace_back(1, b);
    if (const decoded cut = decode(pieces, mouse); cut != whole)
        fail("cut in pieces: " + cut.text() + " against " + whole.text());
    if (const decoded bytewise = decode(single, mouse); bytewise != whole)
        fail("a byte at a time: " + bytewise.text() + " against " + whole.text());
    if (const decoded dropped = decode({bytes}, mouse, false); dropped.codes != whole.codes)
        fail("reports dropped: " + dropped.text() + " against " + whole.text());

    const std::string& codes = whole.codes;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == '\0') {
            if (i + 1 >= codes.size())
                fail("a 0 is followed by its scan code: " + printable(codes));
            ++i;
        }
    return 0;
}
