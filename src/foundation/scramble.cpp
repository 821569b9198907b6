#include "foundation/scramble.h"

#include "foundation/base64.h"
#include "foundation/cassert.h"

#include <mutex>

#ifndef TWK_SCRAMBLE_KEY
#define TWK_SCRAMBLE_KEY "RoadTeamLobby24Qx"
#endif

namespace
{
constexpr std::string_view DEFAULT_KEY = TWK_SCRAMBLE_KEY;
static_assert(!DEFAULT_KEY.empty(), "the scramble key needs at least one character");

constexpr size_t SCRAMBLED_PREFIX = 3; // characters ignored before the Base64 text
constexpr size_t PAYLOAD_OFFSET = 7;   // decoded bytes dropped before the payload

struct KeySetting
{
    std::mutex oLock;
    std::string sKey{DEFAULT_KEY};
};

KeySetting& Setting()
{
    static KeySetting setting;
    return setting;
}
}

std::string_view Crypto_GetDefaultScrambleKey() { return DEFAULT_KEY; }

bool Crypto_SetScrambleKey(std::string_view key)
{
    if (key.empty())
        return false;
    KeySetting& setting = Setting();
    std::lock_guard<std::mutex> guard(setting.oLock);
    setting.sKey.assign(key);
    return true;
}

std::string Crypto_GetScrambleKey()
{
    KeySetting& setting = Setting();
    std::lock_guard<std::mutex> guard(setting.oLock);
    return setting.sKey;
}

void Crypto_ResetScrambleKey() { Crypto_SetScrambleKey(DEFAULT_KEY); }

void Crypto_Scramble(const uint8_t* input, size_t length, uint8_t* output)
{
    if (!input || !output)
    {
        TWK_ASSERT(2, false, "NULL pointer");
        return;
    }
    const std::string key = Crypto_GetScrambleKey();
    for (size_t i = 0; i < length; ++i)
        output[i] = static_cast<uint8_t>(static_cast<uint8_t>(key[i % key.size()]) ^ input[i]);
}

std::string Crypto_DecodeScrambled(std::string_view text)
{
    if (text.size() < SCRAMBLED_PREFIX)
        return std::string();
    std::optional<std::string> decoded = Base64_DecodeBuffer(text.substr(SCRAMBLED_PREFIX));
    if (!decoded || decoded->size() <= PAYLOAD_OFFSET)
        return std::string();
    std::string& bytes = *decoded;
    uint8_t* data = reinterpret_cast<uint8_t*>(bytes.data());
    Crypto_Scramble(data, bytes.size(), data);
    return bytes.substr(PAYLOAD_OFFSET);
}
