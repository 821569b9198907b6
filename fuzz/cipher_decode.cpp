// Feeds arbitrary bytes to the decoders of texts and buffers received from outside: Base64,
// scrambled lobby texts, enciphered buffers, path texts and the plain-name check.
#include "foundation/base64.h"
#include "foundation/blowfish.h"
#include "foundation/pathstring.h"
#include "foundation/scramble.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)Base64_DecodeBuffer(text);
    (void)Crypto_DecodeScrambled(text);

    static BlowfishContext context;
    static const bool initialised = [] {
        const uint8_t key[] = {'f', 'u', 'z', 'z', 'k', 'e', 'y'};
        return Blowfish_Init(&context, key, sizeof(key));
    }();
    if (initialised)
    {
        std::vector<uint8_t> plain;
        uint32_t length = 0;
        if (Blowfish_DecryptBuffer(&context, data, size, &plain, &length) && plain.size() < length)
            __builtin_trap();
    }

    const PathString native(text);
    const PathString unchecked(text, &PathString::NoCheck);
    (void)native.GetParent();
    (void)unchecked.GetParent();
    if (PathString_IsPlainFileName(text) && text.find_first_of("/\\") != std::string::npos)
        __builtin_trap();
    return 0;
}
