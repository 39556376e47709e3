#include "app/ConfigCipher.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "app/SharedSecret.h"
#include "ofLog.h"
#include "utils/Aes.h"
#include "utils/Base64.h"

namespace {
bool usableKeyLength(std::size_t length) { return length == 16 || length == 24 || length == 32; }
}  // namespace

std::string decipherConfigValueWithKey(const std::string& base64Text, const std::string& key) {
    if (!usableKeyLength(key.size())) return std::string();
    AesContext schedule;
    if (aesSetKey(int(key.size() * 8), reinterpret_cast<const unsigned char*>(key.data()),
                  &schedule) != 0)
        return std::string();

    std::size_t n = base64Text.size() * 3 / 4;
    std::vector<unsigned char> buffer(n + 1, 0);
    base64DecodeBuffer(base64Text, buffer.data());
    const unsigned char zeroVector[16] = {};
    aesCbcDecrypt(&schedule, zeroVector, buffer.data(), buffer.data(), n);
    schedule = AesContext();  // the round keys are not left behind

    const char* text = reinterpret_cast<const char*>(buffer.data());
    return std::string(text, strnlen(text, buffer.size()));
}

std::string decipherConfigValue(const std::string& base64Text) {
    std::string key = sharedSecret();
    if (!usableKeyLength(key.size())) {
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
            ofLog(OF_ERROR, "Config: the shared secret setting (%s) is missing or not 16 characters",
                  kSharedSecretVariable);
        return std::string();
    }
    return decipherConfigValueWithKey(base64Text, key);
}
