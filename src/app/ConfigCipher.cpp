#include "app/ConfigCipher.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "app/SharedSecret.h"
#include "ofLog.h"

namespace {

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes into buffer (which holds at least text length * 3 / 4 + 1 bytes); stops at "="
// or at the first byte outside the alphabet; a trailing partial group gives its whole bytes.
void decodeBase64Into(const std::string& text, unsigned char* buffer) {
    uint32_t bits = 0;
    int count = 0;
    std::size_t out = 0;
    for (unsigned char c : text) {
        int v = base64Value(c);
        if (v < 0) break;
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            buffer[out++] = static_cast<unsigned char>((bits >> count) & 0xFF);
        }
    }
}

bool decipherCbcZeroIv(const std::string& key, unsigned char* data, std::size_t length);

}  // namespace

std::string decipherConfigValueWithKey(const std::string& base64Text, const std::string& key) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) return std::string();
    std::size_t n = base64Text.size() * 3 / 4;
    std::vector<unsigned char> buffer(n + 1, 0);
    decodeBase64Into(base64Text, buffer.data());
    if (!decipherCbcZeroIv(key, buffer.data(), n)) return std::string();
    const char* text = reinterpret_cast<const char*>(buffer.data());
    return std::string(text, strnlen(text, buffer.size()));
}

std::string decipherConfigValue(const std::string& base64Text) {
    std::string key = sharedSecret();
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
            ofLog(OF_ERROR, "Config: the shared secret setting (%s) is missing or not 16 characters",
                  kSharedSecretVariable);
        return std::string();
    }
    return decipherConfigValueWithKey(base64Text, key);
}

namespace {
bool decipherCbcZeroIv(const std::string& key, unsigned char* data, std::size_t length) {
    (void)key; (void)data; (void)length;
    return false;  // PENDING: codecs
}
}  // namespace
