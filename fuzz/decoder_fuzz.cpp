// fuzz/decoder_fuzz.cpp -- the keyboard decoder on any bytes: decoded whole,
// cut into pieces anywhere, or a byte at a time, a stream gives the same key
// codes, and every 0 among them is followed by its scan code.
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "host/host.h"

namespace tesseline::fuzzing {
namespace {

// The reads, then the timeout that settles whatever is held at the end.
std::string decode(const std::vector<std::string>& reads)
{
    key_decoder decoder;
    std::string codes;
    for (const std::string& r : reads)
        decode_bytes(decoder, r.data(), r.size(), codes);
    if (decoder_waiting(decoder)) {
        check(decoder_wait_ms(decoder) > 0, "a waiting decoder has a time to wait");
        decode_timeout(decoder, codes);
    }
    check(!decoder_waiting(decoder) && decoder_wait_ms(decoder) == -1, "the decoder is empty after the timeout");
    check(decoder.pending.empty() && !decoder.swallowing && decoder.in_string == 0,
          "nothing is held after the timeout");
    return codes;
}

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

} // namespace
} // namespace tesseline::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tesseline::fuzzing;
    if (size < 1)
        return 0;
    // The first byte chooses where the stream is cut; the rest is the stream.
    unsigned seed = data[0] | 1u;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string whole = decode({bytes});

    std::vector<std::string> pieces, single;
    for (std::size_t at = 0; at < bytes.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t n = 1 + (seed >> 16) % 9;
        pieces.push_back(bytes.substr(at, n));
        at += n;
    }
    for (const char b : bytes)
        single.emplace_back(1, b);
    if (const std::string cut = decode(pieces); cut != whole)
        fail("cut in pieces: " + printable(cut) + " against " + printable(whole));
    if (const std::string bytewise = decode(single); bytewise != whole)
        fail("a byte at a time: " + printable(bytewise) + " against " + printable(whole));

    for (std::size_t i = 0; i < whole.size(); ++i)
        if (whole[i] == '\0') {
            if (i + 1 >= whole.size())
                fail("a 0 is followed by its scan code: " + printable(whole));
            ++i;
        }
    return 0;
}
