// host/keyboard.cpp -- the keyboard decoder: raw terminal bytes to DOS key codes.

#include "host/host.h"

namespace tesseline {

void decode_bytes(key_decoder& decoder, const char* bytes, std::size_t n, std::string& codes)
{
    decoder.pending.append(bytes, n);
    codes += decoder.pending;
    decoder.pending.clear();
}

bool decoder_waiting(const key_decoder& decoder) { return !decoder.pending.empty(); }

int decoder_wait_ms(const key_decoder& decoder) { return decoder.pending.empty() ? -1 : escape_timeout_ms; }

void decode_timeout(key_decoder& decoder, std::string& codes)
{
    codes += decoder.pending;
    decoder.pending.clear();
}

} // namespace tesseline
