/*
 * Turns a PIN into salted, repeatedly hashed text for the settings and checks entered PINs against
 * it. A stored value is first tried as a plain number and only then as a hash, and matches, hasPin
 * and upgradeStoredPin share that reading. To check a hash, the salt is taken out of the stored
 * text and the digest computed again.
 */
#include "app/PinCodeHash.h"

#include <Poco/SHA2Engine.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "app/Config.h"

namespace pincode {

const char* const kConfigKey = "options_pin_code";

namespace {

const char* const kPrefix = "pin1$";
// The number of rounds is not part of the stored text, so changing it would make every PIN hashed
// before stop matching.
constexpr int kRounds = 4096;
constexpr std::size_t kSaltBytes = 16;

std::string toHex(const std::string& bytes) {
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Reading the bytes as unsigned keeps c >> 4 within 0 to 15; a negative char would index
    // outside the digits.
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Takes lower-case digits only, the form toHex writes. After a failure, out may hold the bytes
// decoded so far.
bool fromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
    }
    return true;
}

std::string digest(const std::string& data) {
    Poco::SHA2Engine engine(Poco::SHA2Engine::SHA_256);
    engine.update(data);
    const Poco::DigestEngine::Digest& d = engine.digest();
    return std::string(d.begin(), d.end());
}

std::string pinDigest(int pin, const std::string& salt) {
    char digits[8];
    // Padding makes 7 hash as "0007", so leading zeros typed by the user make no difference.
    std::snprintf(digits, sizeof digits, "%04d", pin);
    std::string value = digest(salt + digits);
    for (int i = 1; i < kRounds; ++i) value = digest(value + salt);
    return value;
}

// Compares without stopping at the first difference.
bool sameBytes(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

// The first digit is the units place: {4, 3, 2, 1} gives 4 + 30 + 200 + 1000 = 1234.
int pinValue(const int digits[4]) { return digits[0] + 10 * digits[1] + 100 * digits[2] + 1000 * digits[3]; }

std::string hashPinWithSalt(int pin, const std::string& salt) {
    return kPrefix + toHex(salt) + "$" + toHex(pinDigest(pin, salt));
}

std::string hashPin(int pin) {
    std::random_device device;
    std::string salt;
    while (salt.size() < kSaltBytes) {
        const unsigned int word = device();
        for (int i = 0; i < 4 && salt.size() < kSaltBytes; ++i) salt += static_cast<char>((word >> (8 * i)) & 0xFF);
    }
    return hashPinWithSalt(pin, salt);
}

bool isHashed(const std::string& stored) {
    // The lengths add up to 5 + 32 + 1 + 64 = 102, with the second "$" at index 37. Whether the
    // rest is hexadecimal shows only when matches decodes it.
    return stored.size() == 5 + 2 * kSaltBytes + 1 + 64 && stored.compare(0, 5, kPrefix) == 0 &&
           stored[5 + 2 * kSaltBytes] == '$';
}

bool isPlainNumber(const std::string& stored, long& value) {
    if (stored.empty() || stored.size() > 11) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(stored.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || end == stored.c_str()) return false;
    // strtol by itself would accept " 12" and "+12"; a minus sign stays allowed because "-1" is a
    // valid stored value.
    for (char c : stored)
        if (c == ' ' || c == '\t' || c == '+') return false;
    value = parsed;
    return true;
}

bool matches(const std::string& stored, int pin) {
    if (pin < 0 || pin > 9999) return false;
    long plain = 0;
    if (isPlainNumber(stored, plain)) return plain >= 0 && plain <= 9999 && plain == pin;
    if (!isHashed(stored)) return false;
    std::string salt;
    std::string expected;
    if (!fromHex(stored.substr(5, 2 * kSaltBytes), salt)) return false;
    if (!fromHex(stored.substr(5 + 2 * kSaltBytes + 1), expected)) return false;
    return sameBytes(pinDigest(pin, salt), expected);
}

bool hasPin(const Config& config) {
    const std::string stored = config.getString(kConfigKey);
    long plain = 0;
    if (isPlainNumber(stored, plain)) return plain >= 0 && plain <= 9999;
    return isHashed(stored);
}

bool upgradeStoredPin(Config& config) {
    long plain = 0;
    // "-1" and hashed values are left alone, so calling this again changes nothing.
    if (!isPlainNumber(config.getString(kConfigKey), plain) || plain < 0 || plain > 9999) return false;
    storePin(config, static_cast<int>(plain));
    return true;
}

void storePin(Config& config, int pin) { config.setString(kConfigKey, hashPin(pin)); }

}  // namespace pincode
