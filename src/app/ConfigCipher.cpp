/*
 * Turns configuration values into enciphered Base64 text and back with AES in CBC mode. Each
 * direction has a form that takes the key and a form that fetches the shared secret, checks its
 * length and hands over to the first. Failures come back as the empty text, so a caller cannot
 * tell them from an empty value.
 */
#include "app/ConfigCipher.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include <openssl/evp.h>

#include "app/SharedSecret.h"
#include "ofLog.h"
#include "utils/Aes.h"
#include "utils/Base64.h"

namespace {
// The three AES key sizes in bytes; aesSetKey wants bits, so 16 becomes 128.
bool usableKeyLength(std::size_t length) { return length == 16 || length == 24 || length == 32; }
}  // namespace

std::string decipherConfigValueWithKey(const std::string& base64Text, const std::string& key) {
    if (!usableKeyLength(key.size())) return std::string();
    AesContext schedule;
    if (aesSetKey(int(key.size() * 8), reinterpret_cast<const unsigned char*>(key.data()),
                  &schedule) != 0)
        return std::string();

    // An upper bound on the decoded size: 24 characters give n = 18, of which 16 bytes are one
    // cipher block. The extra zero byte in the buffer ends the text even when the last block is
    // full.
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
        // Logged once per process for this direction; encipherConfigValue has its own flag.
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
            ofLog(OF_ERROR, "Config: the shared secret setting (%s) is missing or not 16 characters",
                  kSharedSecretVariable);
        return std::string();
    }
    return decipherConfigValueWithKey(base64Text, key);
}

std::string encipherConfigValueWithKey(const std::string& text, const std::string& key) {
    if (!usableKeyLength(key.size())) return std::string();
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                                                  : EVP_aes_256_cbc();
    std::vector<unsigned char> plain(text.begin(), text.end());
    // There is at least one zero byte after the text: 3 bytes grow to 16, and 16 grow to 32.
    plain.resize((plain.size() / 16 + 1) * 16, 0);
    std::vector<unsigned char> out(plain.size() + 16);
    const unsigned char zeroVector[16] = {};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!context) return std::string();
    int written = 0;
    int tail = 0;
    // Padding is switched off because the text already fills whole blocks; otherwise OpenSSL would
    // append a block of its own.
    bool ok = EVP_EncryptInit_ex(context, cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                 zeroVector) == 1 &&
              EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
              EVP_EncryptUpdate(context, out.data(), &written, plain.data(), static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(context, out.data() + written, &tail) == 1;
    EVP_CIPHER_CTX_free(context);
    std::fill(plain.begin(), plain.end(), 0);
    if (!ok) return std::string();
    return base64Encode(out.data(), static_cast<std::size_t>(written) + static_cast<std::size_t>(tail));
}

std::string encipherConfigValue(const std::string& text) {
    std::string key = sharedSecret();
    if (!usableKeyLength(key.size())) {
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
            ofLog(OF_ERROR, "Config: the shared secret setting (%s) is missing or not 16 characters",
                  kSharedSecretVariable);
        return std::string();
    }
    return encipherConfigValueWithKey(text, key);
}
